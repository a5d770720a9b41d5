// tag_strip_fuzz.cc — the tag stripper against the one-flag loop.
#include "reference/tag_strip.h"
#include "transform/html/tag_strip.h"
#include "transform_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The reference is linear too: no cap needed beyond libFuzzer's own.
    ngscreen::fuzz::check_transform(data, size, ngscreen::strip_tags,
                                    [](const std::string& in) { return ngscreen::reference::reference_strip_tags(in); });
    return 0;
}

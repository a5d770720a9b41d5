// base64_fuzz.cc — the body base64 decoder against the plain one that ORs
// every sextet into a zero-filled area, in place and into a separate area.
#include "reference/base64.h"
#include "transform/transfer/base64.h"
#include "transform_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The reference is linear too: no cap needed beyond libFuzzer's own.
    ngscreen::fuzz::check_transform(data, size, ngscreen::decode_base64,
                                    [](const std::string& in) { return ngscreen::reference::reference_decode_base64(in); });
    return 0;
}

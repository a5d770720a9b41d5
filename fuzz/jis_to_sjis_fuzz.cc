// jis_to_sjis_fuzz.cc — the ISO-2022-JP converter against the step-by-step
// state machine, output bytes and the Japanese-text flag alike.
#include "reference/jis_to_sjis.h"
#include "transform/charsets/jis_to_sjis.h"
#include "transform_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The reference is linear too: no cap needed beyond libFuzzer's own.
    bool seen_core = false, seen_in_place = false, seen_reference = false;
    int call = 0;
    const auto core = [&](ngscreen::byte_view in, ngscreen::byte* out) {
        // The checker calls the core twice: separate area first, then in place.
        return ngscreen::convert_jis_to_sjis(in, out, call++ == 0 ? seen_core : seen_in_place);
    };
    ngscreen::fuzz::check_transform(data, size, core, [&](const std::string& in) {
        return ngscreen::reference::reference_convert_jis_to_sjis(in, seen_reference);
    });
    FUZZ_CHECK(seen_core == seen_in_place, "japanese_seen differs in place");
    FUZZ_CHECK(seen_core == seen_reference, "japanese_seen differs from the reference");
    return 0;
}

// iso2022jp_to_cp932_fuzz.cc — the ISO-2022-JP converter: bounds, in
// place and its plain reference; text without ESC, SO or SI comes out unchanged and sets nothing
// (SO and SI shift to half-width katakana and back, and vanish).
#include <cstring>

#include "converter_check.h"
#include "reference/iso2022jp_to_cp932.h"
#include "transform/charsets/iso2022jp_to_cp932.h"

using namespace ngscreen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::converted c = fuzz::check_converter(data, size, convert_iso2022jp_to_cp932);
    fuzz::check_against_reference(c, data, size, reference::reference_iso2022jp_to_cp932);
    const byte_view text = cut_at_zero(byte_view(data, size));
    const auto holds = [&](byte b) { return std::memchr(text.data(), b, text.size()) != nullptr; };
    if (!text.empty() && !holds(0x1B) && !holds(0x0E) && !holds(0x0F)) {
        FUZZ_CHECK(c.text == as_chars(text), "text without ESC, SO or SI changed");
        FUZZ_CHECK(!c.seen, "japanese_seen set without a designation");
    }
    return 0;
}

// utf8_to_cp932_fuzz.cc — the UTF-8 converter: bounds and in place on any
// input, and the same bytes as its plain reference; and the fuzz bytes read as CP932 characters, written out as UTF-8
// and converted back, give each character's Windows code again.
#include "converter_check.h"
#include "reference/utf8_to_cp932.h"
#include "transform/charsets/cp932_tables.h"
#include "transform/charsets/utf8_to_cp932.h"

using namespace ngscreen;

namespace {

void put_utf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One pass per run; the reference only up to fuzz::reference_cap.
    fuzz::check_against_reference(fuzz::check_converter(data, size, convert_utf8_to_cp932), data, size,
                                  reference::reference_utf8_to_cp932);

    std::string utf8, expected;
    for (std::size_t i = 0; i < size; ++i) {
        std::uint16_t code = data[i];
        if (i + 1 < size && ((data[i] >= 0x81 && data[i] <= 0x9F) || (data[i] >= 0xE0 && data[i] <= 0xFC))) {
            code = static_cast<std::uint16_t>(data[i] << 8 | data[i + 1]);
            ++i;
        }
        const char32_t c = unicode_from_cp932(code);
        if (c == 0) continue;
        put_utf8(c, utf8);
        const std::uint16_t back = cp932_from_unicode(c);
        if (back > 0xFF) expected += static_cast<char>(back >> 8);
        expected += static_cast<char>(back & 0xFF);
    }
    const fuzz::converted round = fuzz::check_converter(reinterpret_cast<const std::uint8_t*>(utf8.data()),
                                                        utf8.size(), convert_utf8_to_cp932);
    FUZZ_CHECK(round.text == expected, "CP932 text through UTF-8 does not come back");
    FUZZ_CHECK(round.seen == fuzz::holds_double_byte(expected), "japanese_seen differs from the text");
    return 0;
}

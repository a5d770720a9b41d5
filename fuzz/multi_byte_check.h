// multi_byte_check.h — what the Chinese and Korean converters to CP932
// promise on any input, beyond converter_check.h's bounds and in-place rules:
// text below 0x80 comes out unchanged; every byte written belongs to a CP932
// character (a two-byte code with a character, ASCII, or half-width
// katakana), since a bad sequence is dropped rather than copied;
// japanese_seen is set exactly when a two-byte code was written; and a line
// feed ends whatever sequence was open, so the text converts the same in two
// pieces cut after its first line feed.
#pragma once

#include "converter_check.h"
#include "transform/charsets/cp932_tables.h"

namespace ngscreen::fuzz {

template <typename convert_fn>
void check_multi_byte(const std::uint8_t* data, std::size_t size, convert_fn convert) {
    const converted c = check_converter(data, size, convert);
    const byte_view text = cut_at_zero(byte_view(data, size));
    bool ascii = true;
    for (const byte b : text) ascii = ascii && b < 0x80;
    if (ascii) FUZZ_CHECK(c.text == as_chars(text), "ASCII changed");

    bool two_byte = false;
    for (std::size_t i = 0; i < c.text.size(); ++i) {
        const auto b = static_cast<unsigned char>(c.text[i]);
        if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) continue;
        FUZZ_CHECK(i + 1 < c.text.size(), "a lead byte at the end");
        const auto code = static_cast<std::uint16_t>(b << 8 | static_cast<unsigned char>(c.text[i + 1]));
        FUZZ_CHECK(unicode_from_cp932(code) != 0, "a two-byte code with no character");
        two_byte = true;
        ++i;
    }
    FUZZ_CHECK(c.seen == two_byte, "japanese_seen unlike the text written");

    const std::size_t lf = find_bytes(text, "\n");
    if (lf != npos) {
        const converted head = check_converter(text.data(), lf + 1, convert);
        const converted tail = check_converter(text.data() + lf + 1, text.size() - lf - 1, convert);
        FUZZ_CHECK(head.text + tail.text == c.text, "a line feed did not end the open sequence");
    }
}

}  // namespace ngscreen::fuzz

// sjis_display.h — screening text and NG words, which are Shift_JIS bytes,
// shown readably in the terminal's encoding.
// In: any bytes, read as Shift_JIS from a character start: a lead byte
//   (0x81-0x9F, 0xE0-0xFC) takes the next byte with it.
// Out: one unit per character:
//   0x20-0x7E                  the ASCII character itself (0x5C is "\", not a yen sign)
//   0xA1-0xDF                  the half-width katakana, converted
//   a lead byte and its trail  the double-byte character, converted
//   anything else, and any sequence that does not convert (a control byte,
//   0x80, 0xA0, 0xFD-0xFF, a lead byte at the end, an unassigned pair)
//                              each of its bytes as "<85>": never dropped
// Conversion goes sequence by sequence through iconv, from CP932 where the
//   platform knows it, else from SHIFT_JIS, to UTF-8; a terminal whose
//   locale is Shift_JIS gets the bytes as they are. Without iconv every
//   non-ASCII byte is shown in hex.
// Each unit knows its width in terminal columns (a double-byte character 2,
//   a hex byte 4), so that a mark can be drawn under a word.
// Not thread-safe: one object per thread. Cost: one iconv call per
//   non-ASCII character.
// Example: 82 A0 41 85 -> "あ" "A" "<85>".
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/byte_span.h"

namespace ngscreen::explain {

enum class display_target { utf8, shift_jis };

// The encoding of the terminal, from the locale's character set: Shift_JIS
// when it names Shift_JIS, CP932 or Windows-31J, UTF-8 in every other case
// (a C locale included, where a modern terminal still shows UTF-8).
display_target terminal_target();

struct display_unit {
    std::size_t offset = 0;  // of its first byte in the text
    std::size_t length = 0;  // bytes
    std::string shown;
    int columns = 0;
};

class sjis_display {
public:
    explicit sjis_display(display_target target = display_target::utf8);
    ~sjis_display();
    sjis_display(const sjis_display&) = delete;
    sjis_display& operator=(const sjis_display&) = delete;

    // The units of text[from, to): `from` must be a character start; a
    // character that begins before `to` is taken whole.
    std::vector<display_unit> units(byte_view text, std::size_t from, std::size_t to);
    // The whole text as one string.
    std::string show(byte_view text);

private:
    std::string convert(byte_view sequence, bool& ok);
    display_target target_;
    void* converter_ = nullptr;  // an iconv descriptor, or null
};

}  // namespace ngscreen::explain

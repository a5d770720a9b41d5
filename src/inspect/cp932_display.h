// cp932_display.h — CP932 (Shift_JIS) text shown to people, one unit per
// character: what ngscreen-explain prints and what the milter logs of a
// matched word. The characters come from the core's CP932 table
// (transform/charsets/cp932_tables.h), the one the list check reads words with.
// In: any bytes, read from a character start: a lead byte (0x81-0x9F,
//   0xE0-0xFC) takes the next byte with it.
// Out: one unit per character:
//   0x20-0x7E                  the ASCII character itself (0x5C is "\", not a yen sign)
//   0xA1-0xDF                  the half-width katakana
//   a lead byte and its trail  the double-byte character; the user-defined
//                              rows 0xF040-0xF9FC as the private-use
//                              characters U+E000-U+E757 Windows gives them
//   anything else (a control byte, 0x80, 0xA0, 0xFD-0xFF, a lead byte at
//   the end, an unassigned pair)
//                              each of its bytes as "<85>": never dropped
// For a UTF-8 terminal a character is its UTF-8 bytes; for a Shift_JIS
//   terminal its own bytes, as they stand.
// Each unit knows its width in terminal columns (a double-byte character 2,
//   a hex byte 4), so that a mark can be drawn under a word.
// Thread-safe, no state. Cost: one table look-up per double-byte character.
// Example: 82 A0 41 85 -> "あ" "A" "<85>".
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/byte_span.h"

namespace ngscreen {

enum class display_target { utf8, shift_jis };

struct display_unit {
    std::size_t offset = 0;  // of its first byte in the text
    std::size_t length = 0;  // bytes
    std::string shown;
    int columns = 0;
};

// The units of text[from, to): `from` must be a character start; a
// character that begins before `to` is taken whole; `to` past the end is
// the end.
std::vector<display_unit> cp932_display_units(byte_view text, std::size_t from, std::size_t to,
                                              display_target target);
// The whole text as one string.
std::string cp932_display(byte_view text, display_target target = display_target::utf8);

// A word of the list as its line writes it (ng_words.h, list_word_origin):
// CP932 as above; a line read as UTF-8 (`utf8`) for a UTF-8 target as its
// own bytes, a control character as "<HH>", and for a Shift_JIS target in
// CP932 by the core's converter. So a log shows "カジノ" where the list
// says カジノ, never the canonical form searched ("ｶｼﾞﾉ").
std::string list_word_display(byte_view written, bool utf8, display_target target = display_target::utf8);

// "<85>": a byte that is no character, as the units show it.
void append_hex_mark(std::string& out, byte b);

}  // namespace ngscreen

// cp932_text.h — words as characters: CP932 (the list's encoding) and UTF-8
// (what people type and read) in both directions, for the list check, the
// list tool and the explain tool's --word.
// In: any bytes. Out: characters with the bytes they came from; UTF-8 text
//   for people; CP932 bytes for the list.
// Bad input: a byte that does not start a character of the encoding, or a
//   pair that has no character, becomes one `invalid` unit of one byte, and
//   decoding goes on at the next byte. Nothing throws except for memory.
// Showing a word (show_cp932, show_utf8): characters as UTF-8, with what a
//   terminal would not show made visible: "\\" for a backslash, "\"" for a
//   quote, "\t", "\r", "\xHH" for any other control byte and for every byte
//   that is not a character, "\u3000" for the ideographic space and
//   "\uFEFF" for a byte-order mark inside the text.
// Cost: one pass; a table look-up per double-byte character.
// Examples: 82 A0 41 85 -> "あA\x85";  "未承諾" -> 96 A2 8F B3 91 F8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_span.h"

namespace ngscreen::list {

struct text_char {
    char32_t code = 0;        // the character, when `valid`
    std::size_t offset = 0;   // of its first byte
    std::size_t length = 0;   // bytes
    bool valid = false;       // false: one byte that is not a character
};

// CP932: 0x00-0x7F and 0xA1-0xDF one byte; a lead byte 0x81-0x9F or
// 0xE0-0xFC with a trail byte 0x40-0x7E or 0x80-0xFC, when the pair has a
// character. 0x80, 0xA0 and 0xFD-0xFF are never characters.
std::vector<text_char> decode_cp932(byte_view bytes);
// UTF-8 as RFC 3629 has it: shortest forms only, no surrogates, at most
// U+10FFFF.
std::vector<text_char> decode_utf8(byte_view bytes);

bool all_valid(const std::vector<text_char>& chars);

std::string encode_utf8(char32_t c);
std::string show_chars(byte_view bytes, const std::vector<text_char>& chars);
inline std::string show_cp932(byte_view bytes) { return show_chars(bytes, decode_cp932(bytes)); }
inline std::string show_utf8(byte_view bytes) { return show_chars(bytes, decode_utf8(bytes)); }

// A UTF-8 text in CP932 (cp932_from_unicode: characters that the JIS tables
// and CP932 map apart, such as the wave dash U+301C, get the code that
// ISO-2022-JP mail converts to), or the first character that stops it, as
// the core's convert_utf8_to_cp932_exact reports it (decode_utf8 reads
// each character with the core's read_utf8_char).
struct cp932_conversion {
    std::vector<byte> bytes;
    // Set when the text could not be converted: the offset of the bad
    // character (or byte) in the input, and what it is.
    std::optional<text_char> stopped_at;
};
cp932_conversion utf8_to_cp932(byte_view utf8);

// "U+1F600 "😀"" for a character, "byte F5" for a byte that is not one.
std::string describe_char(byte_view bytes, const text_char& c);

// Bytes as "96 A2 8F B3".
std::string hex_bytes(byte_view bytes);

}  // namespace ngscreen::list

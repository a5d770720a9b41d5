// utf8_to_cp932.h — UTF-8 text to CP932, for full-MIME mode's text parts and
// header encoded words.
// In: any bytes; read up to the span's end or its first zero byte.
// Out: written from `out` on; returns the number of bytes written. `out` may
//   be `in.data()`: no write passes the read position. A well-formed sequence
//   of one byte gives at most one byte, of two bytes at most two, of three or
//   four bytes at most two (CP932 has no character above U+FFFF), so the
//   output is never longer than the input.
// Rules: each well-formed sequence (shortest form, no surrogate, at most
//   U+10FFFF) is one character, written as its CP932 code (cp932_tables.h).
//   Text between a right-to-left override (U+202E) and its pop (U+202C),
//   a paragraph separator (U+2029), a line feed or the text's end is
//   written in the order a reader sees it: reversed, character by
//   character ("\u202Eonisac\u202C" gives "casino"). The controls
//   themselves are not written; a second override inside one is dropped.
// Bad input: a character CP932 cannot hold is written as its fold
//   (unicode_fold.h: mathematical and enclosed letters, Unicode spaces,
//   combining dakuten) when it has one, and otherwise (emoji, zero-width
//   characters, most other scripts, a byte-order mark) dropped, so that it
//   cannot split a word; a byte that does not begin a well-formed sequence is
//   copied unchanged and reading goes on at the next byte. Never fails.
// Japanese text: every two-byte code written sets `japanese_seen`.
// Cost: one pass, two table reads per character, no allocation; on machines
//   with AVX2, ASCII thirty-two bytes and three-byte characters eight at a
//   time (utf8_to_cp932_paths.h).
// Example: E3 81 82 "A" -> 82 A0 "A";  F0 9F 98 80 -> nothing;  C3 28 -> C3 28.
//
// read_utf8_char: the character a well-formed sequence at the start of `at`
//   holds (shortest form, no surrogate, at most U+10FFFF: RFC 3629), and its
//   length in bytes; length 0 when `at` is empty or does not begin one.
//   Example: E3 81 82 -> {U+3042, 3};  C0 AF -> {0, 0}.
//
// convert_utf8_to_cp932_exact: for text that must convert whole or not at
//   all (a word of a list): each character written as its CP932 code, with
//   no fold, no drop and no reordering; stops at the first byte that begins
//   no well-formed sequence, or at the first character CP932 has no code
//   for (U+0000 included: the input's zero bytes are characters here).
//   Returns {used, written, stop} (transform_result.h): stop end (all
//   converted), error (the byte at `used` begins no well-formed sequence), or
//   unmapped (the character at `used`, read_utf8_char of the rest, has no
//   code). The characters before `used` are written; `out` may be
//   `in.data()`. Cost: one pass, a table read per character.
//   Example: "a" E3 81 82 -> 61 82 A0, {used 4, end};  "a" F0 9F 98 80 ->
//   61, {used 1, unmapped};  "a" C3 28 -> 61, {used 1, error}.
#pragma once

#include "base/byte_span.h"
#include "transform/transform_result.h"

namespace ngscreen {

std::size_t convert_utf8_to_cp932(byte_view in, byte* out, bool& japanese_seen);

struct utf8_char {
    char32_t value = 0;
    std::size_t length = 0;  // 0: no well-formed sequence
};

utf8_char read_utf8_char(byte_view at);

transform_result convert_utf8_to_cp932_exact(byte_view in, byte* out);

}  // namespace ngscreen

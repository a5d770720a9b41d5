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
#pragma once

#include "base/byte_span.h"

namespace ngscreen {

std::size_t convert_utf8_to_cp932(byte_view in, byte* out, bool& japanese_seen);

}  // namespace ngscreen

// sjis_to_cp932.h — Shift_JIS or CP932 text checked into CP932, for
// full-MIME mode: the text is already in the screening text's encoding, but
// its double-byte characters are found, counted and brought to one code.
// In: any bytes; read up to the span's end or its first zero byte.
// Out: written from `out` on; returns the number of bytes written. `out` may
//   be `in.data()`: a pair gives at most two bytes, any other byte one; the
//   output is never longer than the input.
// Rules: bytes below 0x80 and half-width katakana 0xA1-0xDF are copied. A
//   lead byte (0x81-0x9F, 0xE0-0xFC) and a trail byte (0x40-0x7E, 0x80-0xFC)
//   are one character, written as the code Windows uses for it (a duplicate
//   such as the NEC-selected 0xED40 becomes the IBM 0xFA5C; every other
//   character keeps its code).
// Bad input: a pair with no character (the user-defined area, where phones
//   keep their emoji, and empty cells) is dropped; a lead byte without a
//   trail byte after it, and 0x80, 0xA0, 0xFD-0xFF, are copied unchanged.
// Japanese text: every two-byte code written sets `japanese_seen`.
// Cost: one pass, no allocation.
// Example: 82 A0 -> 82 A0;  ED 40 -> FA 5C;  F8 9F -> nothing;  82 20 -> 82 20.
#pragma once

#include "base/byte_span.h"

namespace ngscreen {

std::size_t convert_sjis_to_cp932(byte_view in, byte* out, bool& japanese_seen);

}  // namespace ngscreen

// euc_jp_to_cp932.h — EUC-JP text to CP932, for full-MIME mode.
// In: any bytes; read up to the span's end or its first zero byte.
// Out: written from `out` on; returns the number of bytes written. `out` may
//   be `in.data()`: a two-byte character gives at most two bytes, 0x8E and a
//   half-width katakana byte give one, a three-byte JIS X 0212 character at
//   most two, any other byte one; the output is never longer than the input.
// Rules: bytes below 0x80 are copied. Two bytes 0xA1-0xFE are a JIS X 0208
//   position (rows 13 and 89-92 as CP932 fills them included), written as
//   the CP932 code Windows uses for that character. 0x8E and 0xA1-0xDF is
//   half-width katakana, written as its one byte. 0x8F and two bytes
//   0xA1-0xFE is JIS X 0212, written as its CP932 code where CP932 holds it;
//   eucJP-ms's IBM extensions in that plane (0x8F 0xF3-0xF4) are taken too.
// Bad input: a position with no character in CP932 (an empty cell, a JIS X
//   0212 character outside CP932, the user-defined rows) is dropped; a byte
//   that starts none of the forms above, or one whose following bytes do not
//   fit, is copied unchanged and reading goes on at the next byte.
// Japanese text: every two-byte code written sets `japanese_seen`.
// Cost: one pass, no allocation; a JIS X 0212 character costs a binary search.
// Example: A4 A2 -> 82 A0;  8E B1 -> B1;  8F B0 A9 -> FA 68;  A4 41 -> A4 41.
#pragma once

#include "base/byte_span.h"

namespace ngscreen {

std::size_t convert_euc_jp_to_cp932(byte_view in, byte* out, bool& japanese_seen);

}  // namespace ngscreen

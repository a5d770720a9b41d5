// cp932_tables.h — the CP932 code page: its codes and their characters.
// In: one character or one code. Out: the other, or 0 when there is none.
// Single bytes: 0x00-0x7F are ASCII, 0xA1-0xDF half-width katakana
//   (U+FF61-U+FF9F); 0x80, 0xA0 and 0xFD-0xFF have no character. A
//   double-byte code is lead << 8 | trail. A character with several codes
//   (the NEC and IBM extensions repeat some) gets the code page's preferred
//   one.
// Cost: a search by halving in a table of about 9,600 pairs.
// Example: U+3042 "あ" -> 0x82A0; 0x82A0 -> U+3042; U+1F600 -> 0.
#pragma once

#include <cstdint>

namespace ngscreen {

// CP932 code of a Unicode scalar value: 0x00-0x7F and 0xA1-0xDF are one
// byte, anything above 0xFF is two bytes (lead << 8 | trail); 0 when
// CP932 cannot hold the character (and for U+0000).
std::uint16_t cp932_from_unicode(char32_t c);
// Unicode scalar value of a CP932 code as above; 0 when the code has none.
char32_t unicode_from_cp932(std::uint16_t code);

}  // namespace ngscreen

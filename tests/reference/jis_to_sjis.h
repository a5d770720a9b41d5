// jis_to_sjis.h — the plain reference of ISO-2022-JP to Shift_JIS conversion
// (transform/charsets/jis_to_sjis.h).
// The input up to its first zero byte, from the ASCII state. A designation
// counts only where a step begins: ESC ( B ascii (bytes copied), ESC ( J
// roman (keeps bytes up to 0x7E and 0xA1-0xDF), ESC $ @ and ESC $ B
// double-byte: every pair by the arithmetic modulo 256, setting
// `japanese_seen`; a lone last byte of a pair is dropped. Any other ESC is
// data. Zero bytes in the result are kept.
// Cost: one pass. Tests only.
// Example: ESC $ B 24 22 ESC ( B -> 82 A0.
#pragma once

#include <string>
#include <string_view>

namespace ngscreen::reference {

std::string reference_convert_jis_to_sjis(std::string_view in, bool& japanese_seen);

}  // namespace ngscreen::reference

// reference_transforms.h — plain, byte-at-a-time versions of the body
// transforms that have fast paths (ISO-2022-JP conversion, base64), written
// from the rules alone: no tables, no memchr, no wide loads. Tests only: the
// filter never links them. Each takes the input up to its first zero byte
// and returns the output bytes (the caller's "up to the first zero byte" is
// not applied).
#pragma once

#include <string>
#include <string_view>

namespace ngscreen::testing {

// ESC ( B ascii, ESC ( J roman (keeps up to 0x7E and 0xA1-0xDF), ESC $ @ and
// ESC $ B double-byte: every pair by the arithmetic modulo 256; a designation
// counts only where a step begins; a lone last byte of a pair is dropped.
std::string reference_convert_jis_to_sjis(std::string_view in, bool& japanese_seen);

// Every byte of the 65-character table is one sextet ("=" is 0), any other
// byte is skipped; an incomplete last group keeps the bytes it began.
std::string reference_decode_base64(std::string_view in);

}  // namespace ngscreen::testing

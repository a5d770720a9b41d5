// iso2022jp_to_cp932.h — ISO-2022-JP text to CP932, for full-MIME mode's
// text parts and header encoded words (the ISO-2022-JP mode keeps jis_to_sjis.h).
// In: any bytes; read up to the span's end or its first zero byte. Every call
//   starts in the ASCII state.
// Out: written from `out` on; returns the number of bytes written. `out` may
//   be `in.data()`: a designation writes nothing, a pair at most two bytes,
//   any other byte one; the output is never longer than the input.
// States, chosen by a designation wherever it stands:
//   ESC ( B  ascii, ESC ( J / ESC ( H  roman   every byte is copied
//   ESC ( I  katakana   0x21-0x5F is half-width katakana (+0x80)
//   SO (0x0E) shifts to katakana and SI (0x0F) back to the state before it;
//            neither is written
//   ESC $ @, ESC $ B, ESC $ ( Q  jis0208   0x21-0x7E pairs are JIS X 0208
//            positions (NEC row 13 and rows 89-92 as CP932 fills them too),
//            written as the CP932 code Windows uses for the character
//   ESC $ ( D  jis0212   0x21-0x7E pairs are JIS X 0212, written where CP932
//            holds the character
// In a pair state, a byte outside 0x21-0x7E (a line end, a space) is copied
// and leaves the state as it is. Line ends do not reset the state.
// Bad input: a pair with no character in CP932 (the carriers' emoji codes,
//   empty cells) is dropped; an ESC that starts no designation above, a lone
//   first byte before a byte outside 0x21-0x7E or the end, and bytes of
//   0x80 and above are copied unchanged. Never fails.
// Japanese text: every two-byte code written sets `japanese_seen`.
// Cost: one pass, no allocation; on machines with AVX2, pairs sixteen at a
//   time by the Shift_JIS arithmetic where CP932 holds exactly its code, and
//   ASCII thirty-two bytes at a time (iso2022jp_to_cp932_paths.h).
// Example: ESC $ B 24 22 ESC ( B "A" -> 82 A0 "A";  ESC $ B 75 21 -> nothing.
#pragma once

#include "base/byte_span.h"

namespace ngscreen {

std::size_t convert_iso2022jp_to_cp932(byte_view in, byte* out, bool& japanese_seen);

}  // namespace ngscreen

// charset_detect.h — the charset of text without a usable label (no
// charset, an empty one, US-ASCII holding 8-bit bytes, a label no table
// knows, raw 8-bit header lines), as a mail program guesses it.
// In: the text's bytes, read up to the span's end or its first zero byte.
// Out: none when no byte is above 0x7F (ASCII: nothing to convert; the
//   caller has already looked for ISO-2022-JP escapes, which decide first);
//   utf8 when the bytes are well-formed UTF-8, or nearly so (at least four
//   well-formed multi-byte sequences for each broken one); otherwise shift_jis or
//   euc_jp, whichever reading has fewer invalid sequences (a tie goes to the
//   one reading fewer half-width katakana, which real text rarely holds, and
//   then to shift_jis), but only when that reading has more valid two-byte
//   characters than invalid sequences; otherwise none (the text is kept as it
//   stands, as a Latin-1 line is). A Shift_JIS pair of a lead byte 0xE0-0xFC
//   and an ASCII trail byte does not count as a character: it is what an
//   accented Latin-1 letter before an ASCII letter looks like.
// Valid: Shift_JIS: 0x00-0x7F, a half-width katakana byte 0xA1-0xDF, or a
//   lead byte 0x81-0x9F / 0xE0-0xFC followed by a trail byte 0x40-0x7E /
//   0x80-0xFC; EUC-JP: 0x00-0x7F, two bytes 0xA1-0xFE, 0x8E and a byte
//   0xA1-0xDF, or 0x8F and two bytes 0xA1-0xFE. Any other byte starts one
//   invalid sequence of one byte.
// Cost: one pass for UTF-8 and one for the two Japanese readings together,
//   run only on text that holds a byte above 0x7F.
// Example: "caf\xE9" -> none;  "\x82\xA0" -> shift_jis;  "\xA4\xA2" -> euc_jp.
#pragma once

#include "base/byte_span.h"
#include "transform/charsets/charset.h"

namespace ngscreen {

charset_kind detect_charset(byte_view text);

// Whether the text is well-formed UTF-8 (any bytes: true for ASCII).
bool is_well_formed_utf8(byte_view text);

}  // namespace ngscreen

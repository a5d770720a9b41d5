// utf16_to_cp932.h — UTF-16 to CP932.
// In: any bytes, the whole span (UTF-16 text is full of zero bytes: this
//   converter does not stop at one); the byte order when the text has no
//   byte-order mark.
// Out: a byte-order mark at the start (FE FF big-endian, FF FE little-endian)
//   decides the order and is not written; without one, `big_endian` does.
//   Each code unit's character in CP932, one byte or two. A character CP932
//   lacks is written as its fold (unicode_fold.h: circled, enclosed and
//   compatibility forms) when the fold takes at most two bytes, and a
//   surrogate pair (a character beyond U+FFFF: mathematical letters) as its
//   fold; other characters CP932 lacks, U+0000, lone surrogates and a last
//   odd byte are dropped. Two bytes read give at most two written and a pair
//   at most four, so the output is never longer than the input; `out` may
//   be `in.data()`. A two-byte character sets `japanese_seen`.
// Cost: one pass.
// Example: FE FF 30 42 00 41 -> 82 A0 41.
#pragma once

#include "base/byte_span.h"

namespace ngscreen {

std::size_t convert_utf16_to_cp932(byte_view in, byte* out, bool big_endian, bool& japanese_seen);

}  // namespace ngscreen

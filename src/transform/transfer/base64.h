// base64.h — base64 transfer decoding of a part's body.
// In: any bytes; read up to the span's end or its first zero byte.
// Out: written from `out` on; returns the number of bytes written. `out` may
//   be `in.data()` (decoding in place): no write ever passes the read position.
//   The caller keeps the result up to its first zero byte.
// Bad input: bytes outside the 65-character table (line ends, spaces, any
//   other byte) are skipped; "=" is a sextet of value 0 like any other, so a
//   pad group yields zero bytes, which end the body. An incomplete last group
//   keeps its bits where they fall (a lone last "Q" gives 0x40). Never fails.
// Cost: one pass; output at most 3/4 of the table characters read, plus 3.
// Example: "QUJD" -> "ABC";  "QR==" -> 0x41 0x10 0x00 (three bytes: each "="
//   is six zero bits);  "Q" -> 0x40.
//
// decode_base64_whole_groups: the same decoding, but a group the input
//   leaves unfinished (at its end or at a zero byte) is not written; the
//   result says where it begins, so a caller that feeds a body in pieces
//   hands those characters to the next piece. Returns {used, written, stop}
//   (transform_result.h): stop end (every byte used, no group open),
//   terminator (a zero byte at `used`, no group open), or open_group (the
//   unfinished group's first character at `used`; nothing of it written;
//   at most three table characters, and bytes outside the table, from
//   there to the input's end or zero byte). Output and in place as
//   decode_base64; the output ends at or before `used`.
//   Example: "QUJDQU" -> "ABC", {used 4, written 3, open_group};
//   "QUJD" LF "Q" -> "ABC", {used 5, written 3, open_group}.
#pragma once

#include "base/byte_span.h"
#include "transform/transform_result.h"

namespace ngscreen {

std::size_t decode_base64(byte_view in, byte* out);

transform_result decode_base64_whole_groups(byte_view in, byte* out);

}  // namespace ngscreen

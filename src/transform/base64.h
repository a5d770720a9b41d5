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
#pragma once

#include "base/byte_span.h"

namespace ngscreen {

std::size_t decode_base64(byte_view in, byte* out);

}  // namespace ngscreen

// mime_transfer.h — the transfer decodings of full-MIME mode, read the way
// mail programs read them: base64 ends a group at its pad, quoted-printable
// takes only real escapes and soft line breaks, and header words take "Q".
// (The ISO-2022-JP mode keeps base64.h and quoted_printable.h.)
// In: any bytes; read up to the span's end or its first zero byte.
// Out: written from `out` on; returns the number of bytes written. `out` may
//   be `in.data()`: base64 writes three bytes for four read, "Q" and
//   quoted-printable one byte for three read or one for one; the output is
//   never longer than the input. Decoded bytes may hold zero bytes; the
//   caller decides what they mean.
// Cost: one pass each, no allocation; base64 thirty-two characters at a time
//   on machines with AVX2 (mime_transfer_paths.h).
#pragma once

#include "base/byte_span.h"

namespace ngscreen {

// Base64. Characters outside the 64-character table (line ends, spaces, any
// other byte) are skipped. "=" ends the group it stands in: a group of two
// characters gives one byte, of three two bytes, and the next character
// starts a new group, so bodies pasted one after the other all decode. A last
// group of one character gives nothing.
// Example: "QUJD" -> "ABC";  "QQ==QkM=" -> "ABC";  "Q" -> nothing.
std::size_t decode_base64_mime(byte_view in, byte* out);

// Quoted-printable. "=" and two hex digits (either case) is that byte; "="
// then spaces or tabs and a line end ("\n" or "\r\n") is a soft line break
// and vanishes with them; any other "=" is copied as it stands, as is every
// other byte.
// Example: "=41=4a" -> "AJ";  "a=\r\nb" -> "ab";  "=4g" -> "=4g".
std::size_t decode_quoted_printable_mime(byte_view in, byte* out);

// The "Q" encoding of header words: as quoted-printable, and "_" is a space.
// Example: "a_=3D_b" -> "a = b".
std::size_t decode_q_encoding(byte_view in, byte* out);

}  // namespace ngscreen

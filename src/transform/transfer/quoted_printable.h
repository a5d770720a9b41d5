// quoted_printable.h — quoted-printable transfer decoding of a part's body.
// In: any bytes; read up to the span's end or its first zero byte.
// Out: written from `out` on; returns the number of bytes written. `out` may
//   be `in.data()`: every step writes at most as many bytes as it reads.
//   The caller keeps the result up to its first zero byte.
// Rules: a byte other than "=" is copied. "=" and a line feed is a soft line
//   break and vanishes. "=" and any other two characters is an escape that
//   always takes exactly those two characters and writes one byte: their value
//   read as a base-16 number (white space, one sign, a "0x" prefix, then hex
//   digits, all within the two characters), modulo 256. No digit gives 0.
// Bad input: "=\r\n" is no soft break but an escape of two spaces (0, which
//   ends the body); "=4g" gives 0x04; "=-1" gives 0xFF; an "=" that has fewer
//   than two characters after it is read on what it has, and decoding ends.
//   Nothing past the end of the input is ever read. Never fails.
// Cost: one pass; output never longer than input.
// Example: "=41=42" -> "AB";  "a=\nb" -> "ab";  "=3d" -> "=".
//
// decode_quoted_printable_result: the same decoding, returning
//   {used, written, stop} (transform_result.h): stop end (every byte used),
//   terminator (a zero byte at `used` ended the text), or cut_escape (the
//   text ended inside an escape, which wrote its byte on what it had: "a=4"
//   -> "a" 04, {used 3, written 2, cut_escape}). decode_quoted_printable
//   returns its `written`.
#pragma once

#include "base/byte_span.h"
#include "transform/transform_result.h"

namespace ngscreen {

std::size_t decode_quoted_printable(byte_view in, byte* out);

transform_result decode_quoted_printable_result(byte_view in, byte* out);

// The byte that an escape's characters (at most two, no zero byte among
// them) stand for.
byte quoted_printable_escape_value(byte_view chars);

}  // namespace ngscreen

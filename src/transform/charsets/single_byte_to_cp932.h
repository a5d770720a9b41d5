// single_byte_to_cp932.h — the single-byte encodings of the WHATWG Encoding
// Standard (ISO-8859-2 to -16, windows-874 and -1250 to -1258, KOI8-R/U,
// macintosh, x-mac-cyrillic, IBM866, x-user-defined) to CP932.
// In: any bytes, read up to the span's end or its first zero byte; which
//   encoding (charset.h's table number).
// Out: bytes 0x01-0x7F as they stand; a byte above them as the character its
//   encoding gives it when CP932 holds that character in one byte (U+00A5
//   yen sign as 0x5C, U+203E as 0x7E); any other character is dropped (the
//   letters of these encodings that CP932 holds at all it holds in two bytes,
//   and a one-byte text must not grow: words of a Japanese list are not
//   written in them, while ASCII words in them must still be found).
//   Returns the bytes written, never more than read; `out` may be `in.data()`.
// Cost: one pass, one table read a byte above 0x7F. Tables: single_byte_data.inc,
//   generated from the standard's indexes by tools/gen/gen_charset_tables.py.
// Example: ISO-8859-1 (windows-1252) "caf\xE9 \xA5" -> "caf \x5C".
#pragma once

#include "base/byte_span.h"

namespace ngscreen {

std::size_t convert_single_byte_to_cp932(byte_view in, byte* out, unsigned table);

// The Unicode value of byte `b` (0x80-0xFF) in single-byte table `table`; 0
// when it has none. For tests.
char32_t single_byte_unicode(unsigned table, byte b);

}  // namespace ngscreen

// rfc2231.h — parameter values of RFC 2231 (filename*=UTF-8''%E6%9C%AA...,
// their continuations name*0*=, name*1*=, and plain continuations name*0=,
// name*1=) decoded in a rendered header, so that a file name reads as a mail
// program shows it.
// In: a header as render_mime_header wrote it (unfolded, CP932 where words
//   were decoded); any bytes.
// Out: the same text, in place, with each parameter that has sections or
//   a "*" written once as name=value: its sections joined in number order,
//   "%XX" of the encoded ones decoded, the result converted to CP932 from the
//   charset its first section names (charset.h; a charset not converted
//   keeps its bytes; zero bytes are dropped). Returns the new length, never
//   more than the old; what stood between a name's sections (a "; ") stays.
//   A text without "*=" or "*0=" is left as it is.
// Bad input: a value without the charset'language' prefix is taken with no
//   charset; a lone or bad "%" is copied; sections may be missing or
//   repeated (each is taken in number order). Never fails.
// Japanese text: a double-byte character out of a conversion sets
//   `japanese_seen`.
// Cost: two searches when there is no such parameter; otherwise one pass, a copy
//   of the header and a sort of its parameters.
// Example: "a; name*0*=utf-8''%E3%81; name*1*=%82\n" -> "a; name=\x82\xA0\n"
#pragma once

#include "base/byte_span.h"

namespace ngscreen {

std::size_t decode_rfc2231_values(std::span<byte> text, bool& japanese_seen);

}  // namespace ngscreen

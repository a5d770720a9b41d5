// tag_strip.h — removal of markup tags from an HTML body.
// In: any bytes; read up to the span's end or its first zero byte.
// Out: written from `out` on; returns the number of bytes written. `out` may
//   be `in.data()`; the output is never longer than the input.
// Rules: one flag, inside a tag or not. Outside, "<" starts a tag and is
//   dropped, every other byte (">" included) is copied. Inside, ">" ends the
//   tag and is dropped, every other byte ("<" included) is dropped. Nothing
//   else is read: quotes, comments, scripts and character references are
//   plain bytes, and "<" does not nest.
// Bad input: a "<" with no ">" after it drops the rest of the body.
// Cost: one pass (memchr from one angle bracket to the next).
// Example: "a<b>c</b>d" -> "acd";  "1 > 0" -> "1 > 0";  "x<y" -> "x".
#pragma once

#include "base/byte_span.h"

namespace ngscreen {

std::size_t strip_tags(byte_view in, byte* out);

}  // namespace ngscreen

// html_text.h — the text of an HTML body as a reader sees it, for full-MIME
// mode: tags, comments and the contents of <style> and <script> removed.
// Character references are left for char_refs.h, which runs after this.
// (The design mode keeps tag_strip.h.)
// In: any bytes, ASCII or an ASCII-compatible double-byte text such as CP932
//   (no trail byte can be "<", ">", "!" or "-"); read up to the span's end or
//   its first zero byte.
// Out: written from `out` on; returns the number of bytes written. `out` may
//   be `in.data()`: every byte written is a byte read, copied forwards; the
//   output is never longer than the input.
// Rules: "<!--" starts a comment that ends behind the next "-->". "<" and a
//   letter, "/", "!" or "?" starts a tag that ends behind the next ">". A
//   <style> or <script> tag (name in any letter case) also removes
//   everything up to and including its closing tag. Any other "<" is text
//   ("1 < 2" stays as it is), as is every byte outside the above.
// Bad input: a comment, tag or <style>/<script> element that is not closed
//   removes the rest of the body. Never fails.
// Cost: one pass; each search for an end moves on from where it started.
// Example: "a<b>c</b><!-- x -->d<style>p{}</style>e" -> "acde".
#pragma once

#include "base/byte_span.h"

namespace ngscreen {

std::size_t strip_html(byte_view in, byte* out);

}  // namespace ngscreen

// html_text.h — the text of an HTML body as a reader sees it, for full-MIME
// mode: tags, comments, the content of <style> and <script> and the text
// a reader cannot see removed, and reversed text turned round.
// Character references are left for char_refs.h, which runs after this.
// (The ISO-2022-JP mode keeps tag_strip.h.)
// In: any bytes, ASCII or an ASCII-compatible double-byte text such as CP932
//   (no trail byte can be "<", ">", "!" or "-"); read up to the span's end or
//   its first zero byte.
// Out: written from `out` on; returns the number of bytes written. `out` may
//   be `in.data()`: every byte written is a byte read, copied forwards; the
//   output is never longer than the input.
// Rules, as a browser's tokenizer reads HTML:
//   comments: "<!--" to the next "-->" or "--!>"; "<!-->" and "<!--->" are
//     whole empty comments. "<!", "<?" and "</" not before a letter open a
//     bogus comment to the next ">"; a "</" that ends the text is
//     text.
//   tags: "<" or "</" and a letter start a tag that ends at the next ">"
//     outside its attribute values: a ">" inside a quoted value is part of
//     the value ('<a title="x>y">' is one tag). Any other "<" is text.
//   raw text and RCDATA: the content of style, script, iframe, noembed and
//     noframes is removed up to the element's end tag, and the content of
//     xmp, title and textarea is kept as text; none of it is read as
//     markup ("<title><!--</title>" keeps "<!--" and ends the title).
//     plaintext makes the rest of the body text.
//   hidden content: the content of an element whose inline style says
//     display:none, visibility:hidden or a font-size of 0, or that has the
//     hidden attribute, and of the ruby annotations rt and rp, is not
//     written (up to its end tag; an rt or rp also ends at the next one or
//     at </ruby>, a p at the next <p>, every one at </body>).
//   reversed content: the content of <bdo dir="rtl"> and of an element
//     whose style has unicode-bidi: bidi-override and direction: rtl is
//     written reversed, character by character (a CP932 code or a
//     character reference stays whole), as the reader sees it.
// Bad input: a comment, tag or raw-text element that is not closed removes
//   the rest of the body; a hidden element not closed hides the rest, a
//   reversed one is reversed to the end. Never fails.
// Cost: one pass; each search for an end moves on from where it started;
//   a reversed element is turned round once, at its end.
// Example: "a<b>c</b><!-- x -->d<style>p{}</style>e" -> "acde";
//   "未<span style=\"display:none\">x</span>公開株" -> "未公開株".
#pragma once

#include "base/byte_span.h"

namespace ngscreen {

std::size_t strip_html(byte_view in, byte* out);

}  // namespace ngscreen

// char_refs.h — HTML character references decoded into CP932, for the HTML
// text of full-MIME mode (after html_text.h has removed the markup).
// In: any bytes, ASCII-compatible (CP932 text: no trail byte is "&");
//   read up to the span's end or its first zero byte.
// Out: written from `out` on; returns the number of bytes written. `out` may
//   be `in.data()`: the shortest reference ("&#9", "&lt") is three bytes and
//   any character is at most two; the output is never longer than the input.
// Rules: "&#" and decimal digits, or "&#x" / "&#X" and hex digits, with or
//   without a closing ";", is that Unicode character. "&" name ";" is the
//   named character, for the names mail uses: &amp; &lt; &gt; &quot; &apos;
//   (the first four also without ";" and in capitals, as browsers take them),
//   the spaces &nbsp; &ensp; &emsp; &thinsp; (written as a space), and the
//   HTML names of the punctuation and symbols CP932 holds, such as &hellip;
//   &mdash; &ldquo; &rdquo; &times; &larr; &star; (the list is in the .cpp;
//   &middot; is written as the katakana middle dot, the one CP932 has).
//   The character is written as its CP932 code (cp932_tables.h).
// Bad input: a character CP932 cannot hold is written as its fold
//   (unicode_fold.h) when it has one (&#x1D42F; is "v"), and otherwise (an
//   emoji, a zero-width space, &#0;, a number beyond U+10FFFF) dropped, so
//   that it cannot split a word; "&" with no digit after "&#", or with a name not in the list, is
//   copied as it stands. Never fails.
// Japanese text: every two-byte code written sets `japanese_seen`.
// Cost: one pass; a name costs a search of a short sorted list.
// Example: "&#12354;&#x3044;" -> 82 A0 82 A2;  "a&amp;b" -> "a&b";
//   "&#x1F600;" -> nothing;  "&bogus;" -> "&bogus;".
#pragma once

#include "base/byte_span.h"

namespace ngscreen {

std::size_t decode_char_refs(byte_view in, byte* out, bool& japanese_seen);

}  // namespace ngscreen

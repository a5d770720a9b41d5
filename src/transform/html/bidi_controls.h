// bidi_controls.h — the right-to-left override in UTF-8 HTML, kept for
// after the markup is gone. A browser applies the override (U+202E) to the
// text it shows, not to the tags between, so it must turn round the text
// left once the tags are removed: the raw controls are spelled as character
// references, which char_refs.h turns round after html_text.h has run. (In
// plain text the converter turns the text round itself.)
// holds_bidi_override: whether the UTF-8 text holds U+202E (E2 80 AE).
//   Cost: one search.
// bidi_controls_as_refs: the text with each U+202E, U+202C (pop) and
//   U+2029 (paragraph separator) written as "&#8238;", "&#8236;" and
//   "&#8233;"; every other byte as it stands. Longer than the text (seven
//   bytes for three), so it is a new buffer: at most 7/3 of the text.
//   Cost: one pass. Never fails.
// Example: E2 80 AE "<b>ab</b>" E2 80 AC -> "&#8238;<b>ab</b>&#8236;".
#pragma once

#include <vector>

#include "base/byte_span.h"

namespace ngscreen {

bool holds_bidi_override(byte_view utf8);
std::vector<byte> bidi_controls_as_refs(byte_view utf8);

}  // namespace ngscreen

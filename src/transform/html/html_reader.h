// html_reader.h — the text of an HTML body as a reader sees it, for
// full-MIME mode: the document built by the HTML5 tree construction
// (Debian's libgumbo), styled by the cascade (css_cascade.h), read in the
// order a browser shows it, in segments. (The ISO-2022-JP mode keeps
// tag_strip.h.)
// In: the body as CP932 text, or any ASCII-compatible bytes; read up to
//   the span's end or its first zero byte.
// Out: CP932 text (a new buffer): the text of the document's visible
//   elements, with segment_boundary (segment.h) between two blocks, table
//   cells, list items, at a <br> and around the <title>; inline elements
//   join. Character references are decoded (gumbo); a character CP932
//   cannot hold is written as its fold (unicode_fold.h) or dropped.
// The reader's rules:
//   Tree: implied end tags, foster parenting, templates, the adoption of
//     misnested formatting elements as the HTML5 tree construction builds
//     them: a hidden <li> closed by the next <li> hides only itself.
//   Hidden (dropped): display:none; visibility:hidden or collapse (a child
//     that sets visible shows); a font size below 2px (font-size:0 on a
//     container whose child sets its own size in px, pt or a keyword shows
//     the child; em and % follow the parent's); a text colour equal or next
//     to its background (each channel within 8); a transparent colour or
//     an alpha below 0.1; opacity below 0.1 (multiplied down the tree); a
//     box placed 500px or more off the page (left, top, margin or
//     text-indent); a width or height of 1px or less with overflow hidden;
//     a clip of no area or clip-path inset(50%); transform scale(0); the
//     hidden attribute (the lowest rule: CSS may show it); the content of
//     head (but the title), script, style, template, iframe, noembed,
//     noframes, audio, video, object params, a <dialog> without open, an
//     SVG title or desc, rp, an input of type hidden.
//   Both readings (the text is screened with it and without it): an rt (the
//     reading shown above its base text); an image's alt text (mail programs
//     that block images show it); noscript; the content of a closed
//     <details> other than its summary; an input's placeholder; mso-hide:all
//     (Outlook alone hides it); and whatever a rule says that the reader
//     cannot be sure applies (css_cascade.h: @media with a condition,
//     @supports, :hover and other state, sibling combinators). The first
//     reading holds all of that text, then segment_boundary and the
//     second, without it; the second is written only when they differ.
//   Added text: ::before and ::after content strings (and attr()), an
//     input's value, an image's alt (both readings).
//   White space: a run of white space is one space; a run holding a line
//     end between two non-ASCII characters goes, as Japanese text shows it;
//     in <pre>, <textarea> and white-space:pre the line ends stay.
//   Order: a bdo dir=rtl, unicode-bidi bidi-override (or isolate-override)
//     with direction rtl, and the override characters U+202E / U+202D (to
//     U+202C or the block's end) show their text right to left, nested
//     ones as the bidirectional algorithm orders them (an inner override
//     inside an outer one is turned with it; an inner ltr unit keeps its
//     order); a block inside ends the line of an override, a <br> ends its
//     line.
// Bad input, limits: the tree builder's cost grows with the depth of
//   nesting and its memory with the elements (about 200 bytes each), so a
//   body larger than max_tree_bytes, whose tags nest deeper than
//   max_tree_depth, or that holds more than max_tree_elements start tags
//   (both counted before the build), is read by
//   html_text.h and char_refs.h instead, as is every body where the build
//   has no gumbo (the Windows build). Selector matching stops after 16
//   steps a byte of the body (and a million more): elements after that get
//   their inline styles alone, so text the rules would hide is read as
//   shown. What ::before and ::after add is at most the body's size.
//   Never fails.
// Cost: one copy into UTF-8 (each byte above 0x7F three bytes), the tree
//   build (gumbo, most of the time: bench/README.md has the figures), one
//   walk of the tree with an explicit stack; the cascade as css_cascade.h
//   says. Memory: the tree, about ten times the body.
// Example: "<ul><li hidden>x<li>未公開株</ul>" -> "未公開株";
//   "<td>カジ</td><td>ノ</td>" -> "カジ" 1E "ノ".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/byte_span.h"

namespace ngscreen {

inline constexpr std::size_t max_tree_bytes = 1u << 20;
inline constexpr std::size_t max_tree_depth = 400;
inline constexpr std::size_t max_tree_elements = 40000;

std::vector<byte> read_html_text(byte_view in, bool& japanese_seen);

// Whether this build reads HTML by the tree (it has gumbo).
bool html_tree_available();

// The text of every text node of the document gumbo builds from `utf8`, in
// tree order, each followed by "|" (for the tree-construction suite). Empty
// without gumbo.
std::string html_tree_text_nodes(std::string_view utf8);

}  // namespace ngscreen

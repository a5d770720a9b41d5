// iso2022jp_walker.h — the ISO-2022-JP mode's walk: turns one part of a message, and
// through recursion every part inside it, into screening text.
// In: the part's bytes, read up to the span's end or its first zero byte.
//   The bytes are scratch: body stages decode in place inside them, never
//   writing outside the part (each stage's output is never longer than its
//   input), and a sub-part is walked in place inside its parent's body.
// Out: appended to `ctx.out`; returns the number of bytes appended by this
//   part and all its sub-parts. The screening text never grows by more bytes
//   than the part holds.
// The walk of one part, in this fixed order:
//   1  split at the first "\n\n": the header is everything up to and
//      including it, the body the rest (see split_part for parts without one)
//   2  the whole message appends its header, encoded words decoded
//   3  content type: "Content-Type:" missing or text/html or text/plain set
//      is_text (text/html also is_html); multipart/alternative, /related or
//      /mixed set is_multipart
//   4  any other type: a sub-part appends its header (encoded words decoded),
//      the whole message nothing more; no body stage runs
//   5  base64, quoted-printable, the four ISO-2022-JP charset spellings and
//      "boundary=" set is_base64, is_qp, is_jis and has_boundary
//   6  base64 decoding, then quoted-printable decoding
//   7  the whole message, when it is text and not multipart, is sniffed:
//      ESC $ B sets is_jis; "<html>", "<Html>" or "<HTML>" sets is_html
//   8  conversion from ISO-2022-JP (is_jis, or a sub-part that is both text
//      and multipart whose body holds ESC $ B)
//   9  tag stripping (is_html)
//   10 emission: the body of a text part is appended; with a boundary, each
//      delimiter line starts a sub-part walked by a recursive call and close
//      delimiter lines are passed over, neither appended
// Every field test is an exact, case-sensitive search anywhere in the header.
// Every stage keeps its result up to its first zero byte.
// Bad input: never fails. Nesting is bounded: a sub-part deeper than
//   max_walk_depth is appended as it stands, undecoded.
// Cost: each body stage is one pass over its part's body, at whatever level
//   it runs. A body that only base64 decodes is decoded, cut at its first
//   zero byte and (a whole single-part text) sniffed in one pass, block by
//   block (decode/body_pass.h); a sniffed body without a byte of 0x80 or
//   above needs no cut after its conversion. Nested levels whose bytes no stage has changed find their
//   delimiter lines in one index shared with their enclosing levels
//   (delimiter_index.h) instead of each passing all its content again, so
//   nesting without stages costs about the same per byte at any depth (a
//   level that is both text and multipart still searches its whole body
//   for ESC $ B).
#pragma once

#include <string>
#include <vector>

#include "base/byte_span.h"
#include "decode/part_walk.h"

namespace ngscreen {


std::size_t walk_iso2022jp_part(walk_context& ctx, std::span<byte> part, bool top_level, int depth = 0);
// The same walk for a part its caller has cut at its first zero byte
// already (`text` holds none): one pass over the bytes fewer.
std::size_t walk_iso2022jp_cut_part(walk_context& ctx, std::span<byte> text, bool top_level, int depth = 0);

// Where a part's header ends. A part holding "\n\n" ends its header right
// behind the first one. A part without one has, when it begins with "\n",
// a header of that one line feed and the rest as body (a body part without
// header fields); otherwise it is all header and its body is empty.
std::size_t split_part(byte_view part);

}  // namespace ngscreen

// mime_walker.h — the walk of full-MIME mode: one part of a message, and
// through recursion every part inside it, turned into CP932 screening text
// the way a mail program would show it. (The ISO-2022-JP mode is walker.h.)
// In: the part's bytes, read up to the span's end or its first zero byte.
//   The bytes are scratch: the body stages decode in place inside them, never
//   writing outside the part, and a sub-part is walked in place inside its
//   parent's body. For the whole message, prepare_mime_message runs first.
// Out: appended to `ctx.out`; returns the number of bytes appended by this
//   part and all its sub-parts: their first readings, never more than the
//   part holds (an HTML part's two readings: four times its size, step
//   6), then the second readings (below, `ctx.second_reading_bytes` of
//   them), never more than the part holds either.
// The walk of one part:
//   1  the outermost message splits at its first "\n\n" (split_part of
//      walker.h; one that begins with "\n" has no header fields); every part
//      inside it ends its header at an empty line or one of only spaces and
//      tabs, or at the first line that is neither a field nor a continuation,
//      which starts its body
//   2  a whole message, or a message enclosed in one, appends its header
//      rendered (mime_header.h: unfolded, encoded words decoded to CP932),
//      of which only the fields a reader sees stay, each a segment
//      (text_segments.h: screened_header_fields); a part inside it that is
//      not a message (a text, an attachment of any type) appends only its
//      file names
//   3  fields by name in any letter case, read unfolded: Content-Type gives
//      type, subtype, charset and boundary; Content-Transfer-Encoding gives
//      base64, quoted-printable or neither. No Content-Type, or one without
//      a valid type/subtype, is text/plain.
//   4  every text/* type is text (text/html also HTML), every multipart/*
//      is walked, message/rfc822 (and message/global, message/news,
//      message/rfc822-headers and message/global-headers, message/partial
//      whose fragment is read as it stands, and a part with no
//      Content-Type inside multipart/digest) is walked as a whole message;
//      any other type appends its file names if it is a sub-part, and
//      nothing of its body
//   5  transfer decoding (mime_transfer.h; not for multipart, which mail
//      programs never decode whatever it names), then zero bytes are dropped and
//      every "\r" before a "\n" goes, so that a decoded body cannot hide text
//      behind a zero byte and an enclosed message with CRLF lines splits
//   6  text: a sub-part appends its file names first. A text whose bytes
//      are no text (text_segments.h: looks_binary; UTF-16 aside) appends
//      nothing of its body. Then converted from its charset to CP932
//      (charset.h; UTF-16 before step 5 drops zero bytes). HTML with no charset in its header takes
//      the one its <meta> names (html_meta_charset.h). A text with no usable
//      label (none, US-ASCII, a name no table knows) holding ESC $ B,
//      ESC $ @ or ESC ( I is read as ISO-2022-JP, otherwise as
//      charset_detect.h reads it; charsets known but not converted are
//      copied as they stand. format=flowed text/plain has its soft breaks
//      joined (delsp=yes drops their space). Before that, any byte
//      segment_boundary of the text itself goes (base/segment.h). HTML is
//      read as a reader sees it (html_reader.h: the tree, the cascade,
//      segments, both readings where programs differ), into an area of its
//      own, at most four times the part; other text has its line ends
//      settled (text_segments.h: mark_line_ends), an uncertain one read
//      both ways, the joined reading appended with the second readings
//      (below).
//      The text is appended.
//   7  multipart: each delimiter line (mime_delimiter.h: at a line start,
//      "--boundary", optionally "--", then only spaces or tabs) starts a
//      sub-part walked one level deeper; preamble and epilogue are not
//      appended
// Second readings: a part whose header gives two readings (mime_header.h:
//   two Content-Type types, two charsets, two transfer encodings) is read
//   once as above and once the other way, from a copy of its body taken
//   before the first reading decodes it in place. The outermost call keeps
//   these texts in an area of their own and appends them after every first
//   reading, in the order the parts were read; the second reading appends
//   no header (the first did) and forks no other inside it. The copies of
//   one walk take at most the part's size: a copy that would pass it is not
//   taken, nor is any after it, and the part's trace says the second reading
//   was left out. The trace of a part read twice says what differs and where
//   its second text stands. A plain text's joined reading (step 6) takes
//   from the same budget, and is left out when it would pass it.
// Bad input: never fails. A part deeper than max_walk_depth (enclosed
//   messages count as a level) is appended as it stands, undecoded, and
//   sets `ctx.too_deep`: the message is too deep to screen (screen.h rejects it).
// Trace: each part's entry holds its header as written, where its text
//   starts in `ctx.out` and how many of its bytes are its rendered header.
// Segments: every header field kept, every part's text and every second
//   reading ends in, or is preceded by, one segment_boundary (base/segment.h);
//   the walk writes no other.
// Japanese text: every double-byte CP932 character out of any conversion,
//   in a body or a header word, sets `ctx.japanese_seen`; screen.h then
//   takes, in full-MIME mode, whether the text holds a kana or a kanji.
// Cost: linear in the part at every level; the header is rendered and every
//   body decoded in place, so nothing is allocated beyond the values of the
//   two fields read, the delimiter scanners and, for second readings, body
//   copies and texts of at most the part's size each (a second reading walks
//   its copy with its own delimiter scanners, no shared index). Only the outermost part is
//   searched for a zero byte (every body inside has been tidied), and
//   tidying is one search for the first zero byte or "\r".
#pragma once

#include "decode/iso2022jp_walker.h"

namespace ngscreen {

// Makes a loaded message ready for the walk, in place: every zero byte and
// every "\r" right before a "\n" is removed. Returns the new length.
std::size_t prepare_mime_message(std::span<byte> message);

std::size_t walk_mime_part(walk_context& ctx, std::span<byte> part, bool top_level, int depth = 0);

}  // namespace ngscreen

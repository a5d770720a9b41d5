// text_segments.h — where full-MIME mode's screening text is cut into the
// segments a reader sees (base/segment.h): the header fields a mail program
// shows, each a segment of its own, and the lines of a plain text.
// In: CP932 text (a rendered header: mime_header.h, one field a line,
//   unfolded; or a text part's body converted to CP932, "\n" line ends),
//   any bytes.
// Out: written over the span from its first byte; returns the new length,
//   never more than the old one.
//
// drop_segment_bytes: every byte segment_boundary (0x1E, a control
//   character no reader sees) in a message's own text is removed, so that
//   only the walk writes the byte.
//
// screened_header_fields: of a rendered header, only what a mail program
//   shows a reader is kept, each field's value (or each file name) followed
//   by segment_boundary:
//     Subject, Comments, Keywords: the value;
//     From, To, Cc, Bcc, Reply-To, Sender, Resent-From, Resent-To,
//       Resent-Cc: the value, with "<", ">", "," and ";" written as
//       segment boundaries (a display name and an address are read apart);
//     Content-Type and Content-Disposition: the values of their "name" and
//       "filename" parameters (quoted or bare), each a segment.
//   The header of a part inside a message (header_fields::part) keeps only
//   the file names: no reader sees its other fields.
//   Every other field is dropped: trace fields (Received, Return-Path),
//   signatures (DKIM-Signature, ARC-*, Authentication-Results), identifiers
//   (Message-ID, References, In-Reply-To), X- and List- fields, and the rest.
//   A line that is no field (a mailbox "From " line) is dropped.
//
// mark_line_ends: each line end of a plain text is settled by how the lines
//   around it look (w is a line's width in columns, trailing white space
//   left out: a byte is one column, a double-byte character two), the first
//   rule that applies deciding:
//     a blank line on either side, or no next line: a segment boundary;
//     both lines hold one character each (a word spelled one letter a
//       line): a line end kept as white space, which the canonical form's
//       spelled-out rule joins;
//     the line is shorter than its neighbours (w + slack < the wider of
//       the lines before and after it; the slack is 4 columns, plus the
//       first word of the next line and a space when it begins with ASCII
//       letters: a word that did not fit): a segment boundary;
//     the line ends a sentence or a quotation (。．！？.!?」』）): a boundary;
//     w >= 40 columns: a wrapped line, joined to the next (the line end
//       removed between two Japanese characters, else kept as white space,
//       as it is where the characters on both sides stand alone);
//     either line is a form field ("name：value", "name: value") or a table
//       row (two spaces or a tab between columns): a boundary;
//     any other (short lines of about one width, text running on): uncertain,
//       a boundary in this reading and joined as a wrap in the second.
//   `joined`, when given and some line end was uncertain, receives the
//   second reading (every uncertain line end joined as a wrap, the rest as
//   above); it is left empty otherwise.
//
// holds_kana_or_kanji: whether CP932 text holds a kana (hiragana, katakana
//   of either width) or a kanji (JIS levels 1 and 2, the NEC and IBM
//   extensions, 々 and 〆): what "holds Japanese" means in full-MIME mode.
//   Punctuation, symbols, Greek, Cyrillic and box drawing count for nothing.
//   `first`, when given, receives the offset of the first such character.
//
// looks_binary: whether bytes read as a text part are no text in any
//   charset: at least 32 bytes, of which more than one in 20 is a control
//   byte no text holds (0x00-0x08, 0x0B, 0x10-0x1A, 0x1C-0x1F, 0x7F; tab,
//   line feed, form feed, carriage return, the shifts SO and SI and ESC
//   are text: ISO-2022-JP uses them). Random bytes hold about one in nine.
//
// Bad input: none; bytes that are not CP932 count one column each.
// Cost: one pass each, no allocation (mark_line_ends: the second reading
//   only when some line end is uncertain, at most the text's size).
// Example: mark_line_ends("担当区分：副\n業務内容") -> "担当区分：副" 0x1E "業務内容".
#pragma once

#include <vector>

#include "base/byte_span.h"

namespace ngscreen {

std::size_t drop_segment_bytes(std::span<byte> text);

enum class header_fields { message, part };
std::size_t screened_header_fields(std::span<byte> rendered, header_fields which = header_fields::message);

std::size_t mark_line_ends(std::span<byte> text, std::vector<byte>* joined = nullptr);

bool holds_kana_or_kanji(byte_view text, std::size_t* first = nullptr);

bool looks_binary(byte_view bytes);

}  // namespace ngscreen

// header_words.h — header text rendered into the screening text, with every
// ISO-2022-JP "B" encoded word replaced by its Shift_JIS text.
// In: a header's bytes, any values; read up to the span's end or its first
//   zero byte.
// Out: appended to `out`; returns the number of bytes appended.
// Encoded word: exactly "=?ISO-2022-JP?B?" or "=?iso-2022-jp?B?", the encoded
//   text, then the first "?=" after the prefix. Any other charset spelling,
//   a small "b" and the "Q" encoding are plain bytes. Every byte outside a
//   word is written unchanged, except the white space between two adjacent
//   words: a run of spaces, tabs and line feeds, each line feed followed by
//   a space or a tab, that stands right after a word and right before the
//   next word is dropped, so a folded subject reads as one text. Any other
//   byte between them, or a line feed with no space or tab after it, keeps
//   the whole gap.
// A word's text is base64 in which every character is one sextet: "=" is
//   zero bits, and a character outside the table (a line feed, a space)
//   repeats the value of the character before it (0 for the first), so a
//   broken word comes out garbled, never dropped. The decoded bytes, up to
//   their first zero byte, are converted from ISO-2022-JP starting in the
//   ASCII state, and the result up to its first zero byte is written.
// Bad input: a prefix with no "?=" after it is no word; its bytes are written
//   unchanged. A word of any length is decoded whole. Never fails.
// Japanese text: a converted double-byte character sets `japanese_seen`.
// Cost: one pass over the header; the search for "?=" never reruns over text
//   it has passed.
// Example: "Subject: =?ISO-2022-JP?B?GyRCJCIbKEI=?=\n" -> "Subject: " 0x82 0xA0 "\n";
//   the same word twice with "\n " between them -> "Subject: " 0x82 0xA0 0x82 0xA0 "\n".
//
// encoded_word_at(text, at): the parts of any encoded word whose "=?" is at
//   `at` (any charset, any letter; nothing is decoded), for a tool that
//   shows the words the screening text kept: the charset runs from after
//   "=?" to the first "?", one letter follows it, then "?", and the encoded
//   text runs to the first "?=" after that. `stop` says what was found:
//   end (a word; `end` is one past its "?="), error (no "?" letter "?" after
//   the charset: no word at `at`, a later "=?" may begin one) or unclosed
//   (no "?=" after the letter: no word here or at any later "=?"). Reads the
//   whole span, zero bytes included. Cost: two searches forward from `at`.
//   Example: at 0 of "=?UTF-8?B?44GC?= x" -> charset "UTF-8", letter 'B',
//   text "44GC", end 16.
#pragma once

#include <vector>

#include "base/byte_span.h"
#include "transform/transform_result.h"

namespace ngscreen {

std::size_t decode_header_words(byte_view header, std::vector<byte>& out, bool& japanese_seen);

// One word, `text` starting at its prefix: appends its converted text to
// `out` and returns the bytes the word takes, prefix and "?=" included; or
// returns npos, appending nothing, when `text` holds no word there.
std::size_t decode_encoded_word(byte_view text, std::vector<byte>& out, bool& japanese_seen);

struct encoded_word_parts {
    byte_view charset;
    byte letter = 0;
    byte_view text;
    std::size_t end = 0;
    transform_stop stop = transform_stop::error;
};

encoded_word_parts encoded_word_at(byte_view text, std::size_t at);

}  // namespace ngscreen

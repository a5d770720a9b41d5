// word_display.h — bytes and NG words as the explain tool shows them beside
// their readable form.
// hex_bytes: every byte as two upper-case hex digits, a space between.
//   Example: 96 A2 8F B3 -> "96 A2 8F B3"; no bytes -> "".
// hex_mark: one byte that cannot be shown as a character, in angle brackets
//   (4 terminal columns). Example: 0x85 -> "<85>".
// word_hex: a list word's bytes as hex without spaces, for the script
//   formats. Example: 96 A2 8F B3 -> "96A28FB3".
// quoted_word: a list word as `display` shows it, in double quotes, as its
//   line of the list writes it (not the form searched: "カジノ", not "ｶｼﾞﾉ").
// shown_word: the same without the quotes.
// word_line: the line of the list file a searched word came from.
// Cost: one pass over the bytes; nothing fails.
#pragma once

#include <cstddef>
#include <string>

#include "base/byte_span.h"
#include "explain/sjis_display.h"
#include "screen/ng_words.h"

namespace ngscreen::explain {

std::string hex_bytes(byte_view bytes);
using ngscreen::append_hex_mark;  // "<85>" (inspect/cp932_display.h)
std::string word_hex(const ng_list& list, std::size_t word);
std::string quoted_word(const ng_list& list, std::size_t word, sjis_display& display);
std::string shown_word(const ng_list& list, std::size_t word, sjis_display& display);
inline std::size_t word_line(const ng_list& list, std::size_t word) { return list.origins[word].line; }

}  // namespace ngscreen::explain

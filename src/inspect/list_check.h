// list_check.h — the mistakes a word list can hold that make the filter
// quietly miss mail or reject all of it. The one check every place that
// puts a list to use runs: `ngscreen-list check` and `convert`, and the
// milter at start and at every reload.
// In: the list file's bytes, any length and values. The words are the ones
//   the filter reads (parse_ng_words); the lines around them are read by
//   the same line-end rule to say what the filter leaves unused and why.
// Out: findings in line order, each with its line number (from 1), a kind
//   that names it, the word shown in UTF-8 (inspect/cp932_text.h) and a
//   sentence of why it matters. No finding: a list the filter reads as its
//   writer meant it, as far as these tests can tell.
// The kinds (one word each, for scripts), in the order they are checked:
//   empty             the list holds no word at all: it never matches (not
//                     said when a zero byte or an empty line on line 1
//                     already says why)
//   byte-order-mark   the file begins with one: it becomes part of the first
//                     word (a UTF-16 mark: the list is in UTF-16)
//   zero-byte         a zero byte ends the list there
//   list-end          an empty line ends the list
//   unused            a line after the list's end (zero byte, empty line)
//   utf-8, euc-jp     the word reads as Japanese in that encoding: shown so,
//                     with the CP932 bytes it should have been
//   not-cp932         bytes that are no CP932 character
//   only-space        only spaces, tabs or ideographic spaces: matches
//                     nearly every message
//   leading-space, trailing-space
//                     white space at an end of the word, which must then
//                     stand in the message too
//   carriage-return   a carriage return inside the word (only the one right
//                     before the line feed is part of the line end)
//   duplicate         the same word as an earlier line
//   redundant         the word contains an earlier-checked shorter word, so
//                     that word already matches wherever this one does
//   header-word       the word occurs in ordinary header text (field names,
//                     common values, the charset the filter looks for): it
//                     matches nearly every message
//   short-word        an ASCII word of one or two bytes: it stands inside
//                     longer words, encoded data and the second bytes of
//                     Japanese characters
// Findings that keep a list from going live (blocks_list): those that make
//   a word match every message (only-space, header-word) or make words of
//   the list never match (empty, byte-order-mark, zero-byte, list-end,
//   utf-8, euc-jp). The others are worth fixing, but a list holding them
//   still screens as meant for its other words.
// Guessing the encoding: a word is taken for UTF-8 when it is valid UTF-8
//   with a character outside ASCII and either holds a character of three or
//   four bytes (Japanese text in UTF-8 always does) or is no valid CP932;
//   for EUC-JP when every byte above ASCII forms EUC-JP characters, at
//   least one of them double-byte, and either the word is no valid CP932 or
//   its CP932 reading would be odd (a byte from 0xE0, which CP932 reads as
//   half a kanji among half-width katakana, or a pair from the first eight
//   rows: symbols, kana, Greek and Cyrillic). Half-width katakana words
//   that EUC-JP could also read as kanji are left alone.
// Cost: linear in the list: the duplicate test is a hash look-up a word,
//   the containment test one automaton over all words
//   (inspect/word_containment.h), and each word is read a bounded number of
//   times, plus a search of the short header text for it.
#pragma once

#include <string>
#include <vector>

#include "base/byte_span.h"

namespace ngscreen::list {

enum class finding_kind {
    empty,
    byte_order_mark,
    zero_byte,
    list_end,
    unused,
    utf8,
    euc_jp,
    not_cp932,
    only_space,
    leading_space,
    trailing_space,
    carriage_return,
    duplicate,
    redundant,
    header_word,
    short_word,
};

const char* finding_name(finding_kind kind);

struct list_finding {
    std::size_t line = 0;
    finding_kind kind{};
    std::string word;    // as shown to people (UTF-8)
    std::string detail;  // why it matters
};

struct list_report {
    std::size_t words = 0;  // the words the filter uses
    std::vector<list_finding> findings;
};

list_report check_list(byte_view list_text);

// True for a kind that means the list would match every message or that
// words of it would never match (see above).
bool blocks_list(finding_kind kind);

// The findings of `report` that keep its list from going live, in line order.
std::vector<list_finding> blocking_findings(const list_report& report);

// A word of the list as people should see it (inspect/cp932_text.h), with a
// UTF-8 byte-order mark at the start of the file's first line as "\uFEFF".
std::string show_list_word(byte_view word, bool first_line);

// One finding as a line: `LIST:LINE: KIND: "WORD": DETAIL`.
std::string format_finding(const std::string& list_name, const list_finding& f);

}  // namespace ngscreen::list

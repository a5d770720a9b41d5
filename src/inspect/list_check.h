// list_check.h — the mistakes a word list can hold that make the filter
// quietly miss mail or reject all of it. The one check every place that
// puts a list to use runs: `ngscreen-list check` and `convert`, and the
// milter at start and at every reload.
// In: the list file's bytes, any length and values, and the mode that
//   reads it (ng_words.h, list_form): as_written for the ISO-2022-JP mode,
//   which compares every word byte for byte and stops at the first empty
//   line; canonical for full-MIME mode, which reads UTF-8 words as UTF-8
//   and skips empty lines. A UTF-8 byte-order mark at the start is no part
//   of the first word in either mode.
// Out: findings in line order, each with its line number (from 1), a kind
//   that names it, the word shown in UTF-8 (inspect/cp932_text.h) and a
//   sentence of why it matters. No finding: a list the filter reads as its
//   writer meant it, as far as these tests can tell.
// The kinds (one word each, for scripts). Blocking: the list is not whole,
//   or it would screen otherwise than meant; `ngscreen-list convert` does
//   not write it, `check` fails, the milter neither starts with it nor
//   takes it at any reload, SIGHUP included:
//   empty             the list holds no word at all: it never matches (not
//                     said when a zero byte or an empty line on line 1
//                     already says why)
//   byte-order-mark   a UTF-16 mark: the list is saved in UTF-16, which no
//                     mode reads
//   zero-byte         a zero byte ends the list there
//   list-end          the ISO-2022-JP mode: an empty line with words below
//                     it ends the list early, the words below are not used
//   utf-8             the ISO-2022-JP mode: a word saved in UTF-8, which it
//                     compares byte for byte and never finds in converted
//                     text; full-MIME mode: a UTF-8 word with a character
//                     CP932 has no code for, which it cannot search
//   euc-jp            a word saved in EUC-JP, which neither mode reads
//   cut-word          the word ends half-way through a character (a CP932
//                     lead byte at its end; in full-MIME mode also a UTF-8
//                     sequence cut short on a last line without a line
//                     end): the file was cut or read half-written, and the
//                     fragment would match every character it begins
//   not-cp932         bytes that are no CP932 character (and, in full-MIME
//                     mode, no UTF-8 either)
//   only-space        only spaces, tabs or ideographic spaces: matches
//                     nearly every message
//   header-word       the word occurs in ordinary header text (field names,
//                     common values, the charset the filter looks for): it
//                     matches nearly every message
// Tidy: worth fixing, but a list holding them still screens as meant for
//   its other words; printed by convert, check and the milter in the same
//   form, they fail only `check --strict`:
//   unused            a line after the list's end (zero byte, empty line),
//                     said with the finding that ends it
//   leading-space, trailing-space
//                     white space at an end of the word, which must then
//                     stand in the message too
//   carriage-return   a carriage return inside the word (only the one right
//                     before the line feed is part of the line end)
//   control-byte      a control byte inside the word (below 0x20 but tab
//                     and carriage return, or 0x7F): no reader sees one,
//                     the ISO-2022-JP mode needs it in the message, and
//                     full-MIME mode drops it from the word (0x1E ends a
//                     segment of its screening text: base/segment.h)
//   duplicate         the same word as an earlier line
//   redundant         the word contains an earlier-checked shorter word, so
//                     that word already matches wherever this one does
//   short-word        an ASCII word of one or two bytes: it stands inside
//                     longer words, encoded data and the second bytes of
//                     Japanese characters
//   same-canonical    the word becomes the same word as an earlier line in
//                     full-MIME mode's canonical form ("ＶＩＡＧＲＡ" after
//                     "viagra"): it adds nothing there
//   space-between     white space between two Japanese characters, which
//                     full-MIME mode removes from messages: it searches the
//                     word without it, the ISO-2022-JP mode needs the space
// Guessing the encoding: a word is taken for UTF-8 when it is valid UTF-8
//   with a character outside ASCII and either holds a character of three or
//   four bytes (Japanese text in UTF-8 always does) or is no valid CP932;
//   for EUC-JP when every byte above ASCII forms EUC-JP characters, at
//   least one of them double-byte, and either the word is no valid CP932 or
//   its CP932 reading would be odd (a byte from 0xE0, which CP932 reads as
//   half a kanji among half-width katakana, or a pair from the first eight
//   rows: symbols, kana, Greek and Cyrillic). Half-width katakana words
//   that EUC-JP could also read as kanji are left alone. Full-MIME mode
//   reads a word as ng_words.h's read_list_word does.
// Cost: linear in the list: the duplicate test is a hash look-up a word,
//   the containment test one automaton over all words
//   (inspect/word_containment.h), and each word is read a bounded number of
//   times, plus a search of the short header text for it.
#pragma once

#include <string>
#include <vector>

#include "base/byte_span.h"
#include "screen/ng_words.h"

namespace ngscreen::list {

enum class finding_kind {
    empty,
    byte_order_mark,
    zero_byte,
    list_end,
    unused,
    utf8,
    euc_jp,
    cut_word,
    not_cp932,
    only_space,
    leading_space,
    trailing_space,
    carriage_return,
    control_byte,
    duplicate,
    redundant,
    header_word,
    short_word,
    same_canonical,
    space_between,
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
    // The last line has no line end while an earlier line has one: what a
    // file cut short looks like (list_gate.h weighs it against the list in
    // use), and what some editors save too, so no finding by itself.
    bool last_line_open = false;
};

list_report check_list(byte_view list_text, list_form form = list_form::as_written);

// True for a kind that means the list is not whole or would screen
// otherwise than meant (see above); false for a tidy one.
bool blocks_list(finding_kind kind);

// The findings of `report` that keep its list from going live, in line order.
std::vector<list_finding> blocking_findings(const list_report& report);
// The others, in line order.
std::vector<list_finding> tidy_findings(const list_report& report);

// What a whole list file is written in, for `ngscreen-list convert` to name
// it: utf16 (a UTF-16 byte-order mark), utf8 (valid UTF-8 after an optional
// byte-order mark; pure ASCII included), euc_jp (every byte above ASCII in
// EUC-JP characters, and the file no CP932 or odd CP932, as the word test
// above has it), cp932 (every byte a CP932 character), or unknown.
enum class list_encoding { utf8, cp932, euc_jp, utf16, unknown };
list_encoding guess_list_encoding(byte_view list_text);

// A word of the list as people should see it (inspect/cp932_text.h), with a
// UTF-8 byte-order mark at the start of the file's first line as "\uFEFF".
std::string show_list_word(byte_view word, bool first_line);

// One finding as a line: `LIST:LINE: KIND: "WORD": DETAIL`.
std::string format_finding(const std::string& list_name, const list_finding& f);

}  // namespace ngscreen::list

// single_report.h — the full account of one message, and its part tree.
// Report, for a message NAME (labels padded so the values line up):
//   NAME: reject|accept
//     reason:   one of "NG word on line N of the list",
//               "no NG word, Japanese text converted",
//               "no NG word, no ISO-2022-JP text converted"
//   and for an NG word:
//     word:     the word as shown, then its bytes in hex
//     found at: byte OFFSET of the LENGTH-byte screening text
//     context:  the line of the screening text holding the match, at most
//               30 characters on each side ("..." where cut), and under it
//               "^" marks under the match's characters
//     warning:  when the match begins or ends inside a double-byte
//               character and the word stands nowhere on character
//               boundaries: a likely false match, naming that character;
//               then the first later word of the list that stands on
//               boundaries, or what the verdict would be without the match
//     note:     when this first occurrence straddles a character but a
//               later one stands on boundaries (no warning then)
//   then:
//     text:     LENGTH bytes of screening text searched
//     list:     LIST PATH (N words)
// Tree: one line per part, in walk order, indented two spaces per depth:
//   "DEPTH CONTENT-TYPE LINE  flags: F,...  stages: S,...  appended: N"
//   with "(no Content-Type)" for a part without the field, "flags: none"
//   for none, and "(type not walked)" for a type the walk does not handle.
// Japanese text goes through `display`; the verdict is the core's.
#pragma once

#include <string>

#include "explain/outcome.h"
#include "explain/sjis_display.h"

namespace ngscreen::explain {

void append_report(std::string& out, const std::string& name, const screen_result& result,
                   const message_outcome& outcome, const ng_list& list, const std::string& list_path,
                   screen_mode mode, sjis_display& display, const std::string& other_mode = {});

// Why a message was screened as it was, in words; the no-Japanese rule
// depends on the mode.
const char* reason_words(reason_kind r, screen_mode mode);

// A report keeps the first parts of a message (screen_options::tree_limit);
// `not_kept` counts the rest, which are screened all the same.
void append_tree(std::string& out, const std::vector<part_trace>& tree, std::size_t not_kept, sjis_display& display);

// Characters shown on each side of a match in the context line.
inline constexpr std::size_t context_characters = 30;

}  // namespace ngscreen::explain

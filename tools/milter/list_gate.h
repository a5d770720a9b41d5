// list_gate.h — whether a list just read may replace the one the milter
// screens with. A list that would refuse every message (a word of only
// spaces, a word every header holds) or miss words of its own (UTF-8 or
// EUC-JP words, a byte-order mark, no word at all, an empty line or zero
// byte ending it early) is kept from going live, by the same check
// `ngscreen-list check` and `convert` run (inspect/list_check.h); so is a
// list that has lost more than half of the words of the list in use, which
// is what a file cut short or half written looks like.
// In: the list's bytes, its path (for the log), the number of words of the
//   list in use (none at start), and what asked for the list:
//   start      the milter does not start with such a list
//   automatic  the file changed: the list in use stays, the findings are
//              logged (again each time the file changes)
//   explicit   SIGHUP (systemctl reload): the administrator asked for this
//              list, so it is taken, and its findings are logged
// Out: take or not, and the lines to log: one per finding that blocks, then
//   one that says what was done. At start, one line only, for standard
//   error.
// Cost: the list check: linear in the list, plus its containment look-ups.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_span.h"

namespace ngscreen::milter {

enum class list_trigger { start, automatic, explicit_reload };

struct list_judgement {
    bool take = false;
    std::size_t words = 0;             // of the list judged
    std::vector<std::string> log_lines;  // in order; at start, one line when not taken
};

list_judgement judge_list(byte_view list_text, const std::string& path, std::optional<std::size_t> words_in_use,
                          list_trigger trigger);

// "1 word", "3 words".
std::string word_count(std::size_t n);

}  // namespace ngscreen::milter

// list_gate.h — whether a list just read may replace the one the milter
// screens with. The one list check (inspect/list_check.h) splits its
// findings in two: a blocking one (a cut or broken word, bytes of no
// character, an encoding the mode cannot read, no word at all, the list
// ending early, a word of only spaces or found in every message's header)
// keeps the list from going live at start, at a change of the file and on
// SIGHUP alike: no trigger overrides it. A tidy one (a duplicate, a short
// word, a redundant word, the same canonical form, a space between
// Japanese characters, white space at a word's end) is logged in the
// check's own form, and the list is taken. A list that is not whole is held
// back too, against the list in use:
//   more than half of its words gone: fewer than half are left
//   a file cut short: fewer words than the list in use, and the last line
//     has no line end while the lines above it have one (a writer cut off
//     between two writes; a list saved so on purpose with fewer words is
//     taken at the next start, which has no list to compare with)
// In: the list's bytes, its path (for the log), the number of words of the
//   list in use (none at start), what asked for the list (start, a change
//   of the file, SIGHUP: weighed alike, start only has nothing to compare
//   with), and the mode that reads it (ng_words.h, list_form).
// Out: take or not, and the lines to log: one per finding (at most
//   max_logged_findings, then one line for the rest), then, when the list
//   is held back, one that says so and why. At start a list held back gives
//   one line only, for standard error.
// Cost: the list check: linear in the list, plus its containment look-ups.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_span.h"
#include "screen/ng_words.h"

namespace ngscreen::milter {

enum class list_trigger { start, automatic, explicit_reload };

struct list_judgement {
    bool take = false;
    std::size_t words = 0;             // of the list judged
    std::vector<std::string> log_lines;  // in order; at start, one line when not taken
};

inline constexpr std::size_t max_logged_findings = 20;

list_judgement judge_list(byte_view list_text, const std::string& path, std::optional<std::size_t> words_in_use,
                          list_trigger trigger, list_form form = list_form::as_written);

// "1 word", "3 words".
std::string word_count(std::size_t n);

}  // namespace ngscreen::milter

// batch_summary.h — what a list did to a set of messages: counts by verdict
// and reason, and the NG words that matched most.
// plain (after the message lines and an empty line):
//   "4 messages: 1 accepted, 2 rejected, 1 unreadable", then one line for
//   each reason with its count, then up to ten words with the number of
//   messages each one rejected, most first (ties in list order).
// json: one last object, {"type":"summary","messages":N,"accepted":N,
//   "rejected":N,"unreadable":N,"by_reason":{"ng-word":N,"japanese":N,
//   "no-japanese":N,"unreadable":N},"likely_false_matches":N,
//   "top_words":[{"word_line":N,"word":...,"word_hex":...,"messages":N}...]}.
// tsv has no summary: its rows are all data, for scripts to count.
// Cost: a counter per word that matched; nothing sized by the list.
#pragma once

#include <string>
#include <unordered_map>

#include "explain/outcome.h"
#include "explain/sjis_display.h"

namespace ngscreen::explain {

inline constexpr std::size_t top_words_shown = 10;

class batch_tally {
public:
    void add(const message_outcome& o);
    bool any_unreadable() const { return unreadable_ > 0; }
    void write_plain(std::string& out, const ng_list& list, sjis_display& display) const;
    void write_json(std::string& out, const ng_list& list, sjis_display& display) const;

private:
    // Words by the number of messages they rejected, most first.
    std::vector<std::pair<std::size_t, std::size_t>> top_words() const;

    std::size_t messages_ = 0, ng_word_ = 0, japanese_ = 0, no_japanese_ = 0, unreadable_ = 0;
    std::size_t likely_false_ = 0;
    std::unordered_map<std::size_t, std::size_t> word_counts_;
};

}  // namespace ngscreen::explain

// batch_summary.h — what a list did to a set of messages: counts by verdict
// and reason, and the NG words that matched most.
// plain (after the message lines and an empty line):
//   "4 messages: 1 accepted, 2 rejected, 1 unreadable", then one line for
//   each reason with its count; "list: PATH (N words)"; the words that
//   occur in some message, each with the number of messages it occurs in
//   (not only those it decided: a message holding two words counts for
//   both), most first, ties in list order; then the words that occur in no
//   message, in list order. Each of the two lists shows at most
//   `words_shown` words and says how many more there are.
// json: one last object, {"type":"summary","messages":N,"accepted":N,
//   "rejected":N,"unreadable":N,"by_reason":{"ng-word":N,"japanese":N,
//   "no-japanese":N,"unreadable":N},"likely_false_matches":N,"list":PATH,
//   "list_words":N,"mode":"iso-2022-jp"|"full-mime","top_words":[{"word_line":N,"word":...,"word_hex":...,
//   "messages":N}...],"never_matched":[{"word_line":N,"word":...,
//   "word_hex":...}...]}, both lists whole.
// tsv has no summary: its rows are all data, for scripts to count.
// Cost: a counter per word of the list.
#pragma once

#include <string>
#include <unordered_map>

#include "explain/outcome.h"
#include "explain/sjis_display.h"

namespace ngscreen::explain {

inline constexpr std::size_t words_shown = 50;

class batch_tally {
public:
    void add(const message_outcome& o);
    bool any_unreadable() const { return unreadable_ > 0; }
    void write_plain(std::string& out, const ng_list& list, const std::string& list_path, screen_mode mode,
                     sjis_display& display) const;
    void write_json(std::string& out, const ng_list& list, const std::string& list_path, screen_mode mode,
                    sjis_display& display) const;

private:
    // Words by the number of messages they occur in, most first.
    std::vector<std::pair<std::size_t, std::size_t>> top_words() const;
    std::vector<std::size_t> never_matched(const ng_list& list) const;

    std::size_t messages_ = 0, ng_word_ = 0, japanese_ = 0, no_japanese_ = 0, too_deep_ = 0, unreadable_ = 0;
    std::size_t likely_false_ = 0;
    std::unordered_map<std::size_t, std::size_t> word_counts_;
};

}  // namespace ngscreen::explain

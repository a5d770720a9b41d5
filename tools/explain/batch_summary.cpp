// batch_summary.cpp — counters while the lines go out, one sort at the end.
#include "explain/batch_summary.h"

#include <algorithm>

#include "explain/batch_lines.h"
#include "explain/word_display.h"
#include "explain/field_escape.h"

namespace ngscreen::explain {

namespace {

// The singular is used only for exactly 1, so 0 gives "0 messages".
std::string count_of(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The number is padded on the left with spaces to `width`; a wider number is written in full,
// never cut.
std::string right(std::size_t n, std::size_t width) {
    std::string s = std::to_string(n);
    if (s.size() < width) s.insert(0, width - s.size(), ' ');
    return s;
}

}  // namespace

// Called once per message. Exactly one reason counter rises, and likely_false_ can rise only for
// an NG-word verdict. Every word index in o.occurring gains one. A message holding two words
// counts for both, and a word enters word_counts_ only once it occurs.
void batch_tally::add(const message_outcome& o) {
    ++messages_;
    switch (o.reason) {
        case reason_kind::ng_word:
            ++ng_word_;
            if (o.alignment.likely_false()) ++likely_false_;
            break;
        case reason_kind::japanese: ++japanese_; break;
        case reason_kind::no_japanese: ++no_japanese_; break;
        case reason_kind::too_deep: ++too_deep_; break;
        case reason_kind::unreadable: ++unreadable_; break;
    }
    for (const std::size_t w : o.occurring) ++word_counts_[w];
}

// Indexes run 0..words.size()-1, so the result is in list order; only indexes absent from
// word_counts_ are kept.
std::vector<std::size_t> batch_tally::never_matched(const ng_list& list) const {
    std::vector<std::size_t> words;
    for (std::size_t w = 0; w < list.words.size(); ++w)
        if (!word_counts_.count(w)) words.push_back(w);
    return words;
}

std::vector<std::pair<std::size_t, std::size_t>> batch_tally::top_words() const {
    // The pairs are (word index, messages). They are sorted by count, most first, with ties by
    // lower index so the order does not follow the unordered_map. Example: (4,2),(1,5),(7,2)
    // becomes (1,5),(4,2),(7,2).
    std::vector<std::pair<std::size_t, std::size_t>> words(word_counts_.begin(), word_counts_.end());
    std::sort(words.begin(), words.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    return words;
}

void batch_tally::write_plain(std::string& out, const ng_list& list, const std::string& list_path,
                              screen_mode mode, sjis_display& display) const {
    // Every count printed is at most messages_, so padding to its digit count lines the counts up.
    // Example: 120 messages give width 3, and a count of 7 is written "  7".
    const std::size_t width = std::to_string(messages_).size();
    out += '\n';
    // Rejected is the sum of the three reject reasons. With accepted and unreadable this adds up
    // to messages_, since add() raises exactly one of the five counters.
    out += count_of(messages_, "message", "messages") + ": " + std::to_string(japanese_) + " accepted, " +
           std::to_string(ng_word_ + no_japanese_ + too_deep_) + " rejected, " + std::to_string(unreadable_) + " unreadable\n";
    out += "  accept  japanese     " + right(japanese_, width) + "  no NG word, Japanese text converted\n";
    out += "  reject  ng-word      " + right(ng_word_, width) + "  an NG word occurs (" +
           count_of(likely_false_, "likely false match", "likely false matches") + ")\n";
    out += "  reject  no-japanese  " + right(no_japanese_, width) + "  no NG word, no ISO-2022-JP text converted\n";
    // Only full-MIME mode rejects a message as too deep: the line is left
    // out while none was.
    if (too_deep_)
        out += "  reject  too-deep     " + right(too_deep_, width) + "  nested deeper than the walk reads\n";
    out += "  error   unreadable   " + right(unreadable_, width) + "  the file could not be read\n";
    out += "list: " + list_path + " (" + count_of(list.list_words, "word", "words") + ")\n";
    out += std::string("mode: ") + std::string(mode_words(mode)) + "\n";
    // A line is printed only when a list had more than words_shown entries. Example: 63 words give
    // "and 13 more".
    const auto more = [&](std::size_t total) {
        if (total > words_shown) out += "  and " + std::to_string(total - words_shown) + " more\n";
    };
    const auto words = top_words();
    if (!words.empty()) {
        out += "NG words that matched, with the messages holding each:\n";
        for (std::size_t i = 0; i < words.size() && i < words_shown; ++i) {
            const auto& [word, count] = words[i];
            out += "  " + right(count, width) + "  line " + std::to_string(word_line(list, word)) + " " +
                   quoted_word(list, word, display) + " (" + hex_bytes(list.words[word]) + ")\n";
        }
        more(words.size());
    }
    const auto never = never_matched(list);
    if (!never.empty()) {
        out += "NG words that never matched: " + std::to_string(never.size()) + "\n";
        for (std::size_t i = 0; i < never.size() && i < words_shown; ++i)
            out += "  line " + std::to_string(word_line(list, never[i])) + " " + quoted_word(list, never[i], display) + " (" +
                   hex_bytes(list.words[never[i]]) + ")\n";
        more(never.size());
    }
}

void batch_tally::write_json(std::string& out, const ng_list& list, const std::string& list_path,
                             screen_mode mode, sjis_display& display) const {
    // too-deep appears in by_reason only when nonzero, as in the plain summary. The two lists
    // below are written whole, without the words_shown cap.
    out += "{\"type\":\"summary\",\"messages\":" + std::to_string(messages_) +
           ",\"accepted\":" + std::to_string(japanese_) + ",\"rejected\":" + std::to_string(ng_word_ + no_japanese_ + too_deep_) +
           ",\"unreadable\":" + std::to_string(unreadable_) + ",\"by_reason\":{\"ng-word\":" +
           std::to_string(ng_word_) + ",\"japanese\":" + std::to_string(japanese_) +
           ",\"no-japanese\":" + std::to_string(no_japanese_) +
           (too_deep_ ? ",\"too-deep\":" + std::to_string(too_deep_) : std::string()) + ",\"unreadable\":" + std::to_string(unreadable_) +
           "},\"likely_false_matches\":" + std::to_string(likely_false_) + ",\"list\":" + json_string(list_path) +
           ",\"list_words\":" + std::to_string(list.list_words) + ",\"mode\":\"" + std::string(mode_name(mode)) +
           "\",\"top_words\":[";
    // The flag puts a comma before every entry but the first, so an empty list stays "[]".
    bool first = true;
    for (const auto& [word, count] : top_words()) {
        if (!first) out += ',';
        first = false;
        out += "{\"word_line\":" + std::to_string(word_line(list, word)) + ",\"word\":" + json_string(shown_word(list, word, display)) +
               ",\"word_hex\":\"" + word_hex(list, word) + "\",\"messages\":" + std::to_string(count) + "}";
    }
    out += "],\"never_matched\":[";
    first = true;
    for (const std::size_t word : never_matched(list)) {
        if (!first) out += ',';
        first = false;
        out += "{\"word_line\":" + std::to_string(word_line(list, word)) + ",\"word\":" + json_string(shown_word(list, word, display)) +
               ",\"word_hex\":\"" + word_hex(list, word) + "\"}";
    }
    out += "]}\n";
}

}  // namespace ngscreen::explain

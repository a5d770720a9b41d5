// batch_summary.cpp — counters while the lines go out, one sort at the end.
#include "explain/batch_summary.h"

#include <algorithm>

#include "explain/batch_lines.h"
#include "explain/word_display.h"
#include "explain/field_escape.h"

namespace ngscreen::explain {

namespace {

std::string count_of(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string right(std::size_t n, std::size_t width) {
    std::string s = std::to_string(n);
    if (s.size() < width) s.insert(0, width - s.size(), ' ');
    return s;
}

}  // namespace

void batch_tally::add(const message_outcome& o) {
    ++messages_;
    switch (o.reason) {
        case reason_kind::ng_word:
            ++ng_word_;
            ++word_counts_[o.word];
            if (o.alignment.likely_false()) ++likely_false_;
            break;
        case reason_kind::japanese: ++japanese_; break;
        case reason_kind::no_japanese: ++no_japanese_; break;
        case reason_kind::unreadable: ++unreadable_; break;
    }
}

std::vector<std::pair<std::size_t, std::size_t>> batch_tally::top_words() const {
    std::vector<std::pair<std::size_t, std::size_t>> words(word_counts_.begin(), word_counts_.end());
    std::sort(words.begin(), words.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    if (words.size() > top_words_shown) words.resize(top_words_shown);
    return words;
}

void batch_tally::write_plain(std::string& out, const ng_list& list, sjis_display& display) const {
    const std::size_t width = std::to_string(messages_).size();
    out += '\n';
    out += count_of(messages_, "message", "messages") + ": " + std::to_string(japanese_) + " accepted, " +
           std::to_string(ng_word_ + no_japanese_) + " rejected, " + std::to_string(unreadable_) + " unreadable\n";
    out += "  accept  japanese     " + right(japanese_, width) + "  no NG word, Japanese text converted\n";
    out += "  reject  ng-word      " + right(ng_word_, width) + "  an NG word occurs (" +
           count_of(likely_false_, "likely false match", "likely false matches") + ")\n";
    out += "  reject  no-japanese  " + right(no_japanese_, width) + "  no NG word, no ISO-2022-JP text converted\n";
    out += "  error   unreadable   " + right(unreadable_, width) + "  the file could not be read\n";
    const auto words = top_words();
    if (words.empty()) return;
    out += "NG words that matched most:\n";
    for (const auto& [word, count] : words) {
        out += "  " + right(count, width) + "  line " + std::to_string(word + 1) + " " +
               quoted_word(list, word, display) + " (" + hex_bytes(list.words[word]) + ")\n";
    }
}

void batch_tally::write_json(std::string& out, const ng_list& list, sjis_display& display) const {
    out += "{\"type\":\"summary\",\"messages\":" + std::to_string(messages_) +
           ",\"accepted\":" + std::to_string(japanese_) + ",\"rejected\":" + std::to_string(ng_word_ + no_japanese_) +
           ",\"unreadable\":" + std::to_string(unreadable_) + ",\"by_reason\":{\"ng-word\":" +
           std::to_string(ng_word_) + ",\"japanese\":" + std::to_string(japanese_) +
           ",\"no-japanese\":" + std::to_string(no_japanese_) + ",\"unreadable\":" + std::to_string(unreadable_) +
           "},\"likely_false_matches\":" + std::to_string(likely_false_) + ",\"top_words\":[";
    bool first = true;
    for (const auto& [word, count] : top_words()) {
        if (!first) out += ',';
        first = false;
        out += "{\"word_line\":" + std::to_string(word + 1) + ",\"word\":" + json_string(display.show(list.words[word])) +
               ",\"word_hex\":\"" + word_hex(list, word) + "\",\"messages\":" + std::to_string(count) + "}";
    }
    out += "]}\n";
}

}  // namespace ngscreen::explain

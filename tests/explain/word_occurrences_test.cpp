// Tests tools/explain/word_occurrences.cpp: every word of a list that occurs
// in a text, against a plain search word by word, on a few hand rows and on
// seeded random lists and texts over a three-byte alphabet, where words
// overlap, repeat, nest and stand at the text's very ends.
#include <gtest/gtest.h>

#include <random>

#include "explain/word_occurrences.h"
#include "support/test_support.h"

namespace ngscreen::explain {
namespace {

std::vector<std::size_t> plain_search(const std::vector<std::string>& words, std::string_view text) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < words.size(); ++i)
        if (!words[i].empty() && text.find(words[i]) != std::string_view::npos) found.push_back(i);
    return found;
}

std::vector<std::size_t> fast_search(const std::vector<std::string>& words, std::string_view text) {
    std::vector<byte_view> views;
    for (const std::string& w : words) views.push_back(bytes_of(w));
    return word_occurrences(views).in(bytes_of(text));
}

TEST(WordOccurrences, HandRows) {
    const struct {
        const char* name;
        std::vector<std::string> words;
        std::string text;
        std::vector<std::size_t> found;
    } rows[] = {
        {"every word, not the first only", {"ab", "b", "zz"}, "xabx", {0, 1}},
        {"one-byte word at the last byte", {"q", "xy"}, "aaq", {0}},
        {"word that is the whole text", {"abc"}, "abc", {0}},
        {"duplicate words both counted", {"ab", "ab"}, "ab", {0, 1}},
        {"nested words", {"abcd", "bc", "c"}, "abcd", {0, 1, 2}},
        {"case counts", {"AB"}, "ab", {}},
        {"shift_jis bytes", {"\x96\xA2", "\xA2\x8F"}, "\x96\xA2\x8F\xB3", {0, 1}},
        {"empty text", {"a"}, "", {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(fast_search(r.words, r.text), r.found);
    }
}

TEST(WordOccurrences, AgreesWithThePlainSearch) {
    std::mt19937 random(42);
    const auto draw = [&](std::size_t max_length) {
        std::string s(random() % (max_length + 1), 'a');
        for (char& c : s) c = "ab\x82"[random() % 3];
        return s;
    };
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::string> words(1 + random() % 6);
        for (std::string& w : words) w = draw(4);
        const std::string text = draw(24);
        SCOPED_TRACE(testing::escaped(text));
        EXPECT_EQ(fast_search(words, text), plain_search(words, text));
    }
}

}  // namespace
}  // namespace ngscreen::explain

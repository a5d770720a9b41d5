// Tests src/inspect/word_containment.cpp: a table of the cases that decide
// the answer (the word itself left out, a suffix, a word reached only
// through failure links, ranks out of list order), and a differential run
// against a plain pairwise search over many small random sets.
#include "inspect/word_containment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace ngscreen::list {
namespace {

std::vector<std::size_t> run(const std::vector<std::string>& words, const std::vector<std::size_t>& ranks) {
    std::vector<ranked_word> in;
    for (std::size_t i = 0; i < words.size(); ++i) in.push_back({bytes_of(words[i]), ranks[i]});
    return smallest_contained(in);
}

// The smallest rank of a shorter word standing inside each word, by
// comparing every pair.
std::vector<std::size_t> pairwise(const std::vector<std::string>& words, const std::vector<std::size_t>& ranks) {
    std::vector<std::size_t> found(words.size(), no_word);
    for (std::size_t i = 0; i < words.size(); ++i)
        for (std::size_t j = 0; j < words.size(); ++j)
            if (words[j].size() < words[i].size() && words[i].find(words[j]) != std::string::npos &&
                (found[i] == no_word || ranks[j] < found[i]))
                found[i] = ranks[j];
    return found;
}

TEST(WordContainment, Table) {
    const struct {
        const char* name;
        std::vector<std::string> words;
        std::vector<std::size_t> ranks;
        std::vector<std::size_t> want;
    } rows[] = {
        {"no words", {}, {}, {}},
        {"one word: never itself", {"abc"}, {1}, {no_word}},
        {"prefix", {"ab", "abc"}, {1, 2}, {no_word, 1}},
        {"suffix, found at the last byte", {"bc", "abc"}, {1, 2}, {no_word, 1}},
        {"middle", {"b", "abc"}, {1, 2}, {no_word, 1}},
        {"smallest rank wins, not the first found", {"a", "c", "abc"}, {5, 2, 9}, {no_word, no_word, 2}},
        {"through a failure link", {"bcd", "abcx", "abcde"}, {3, 1, 2}, {no_word, no_word, 3}},
        {"a word ending inside the failure chain", {"aab", "ab", "b"}, {1, 2, 3}, {2, 3, no_word}},
        {"longer word not inside a shorter one", {"abcd", "bc"}, {1, 2}, {2, no_word}},
        {"high bytes", {"\x82\xA0", "x\x82\xA0y"}, {7, 1}, {no_word, 7}},
        {"a zero byte is a byte like any other", {std::string("\0a", 2), std::string("b\0a", 3)}, {1, 2},
         {no_word, 1}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(run(r.words, r.ranks), r.want);
    }
}

TEST(WordContainment, SameAsComparingEveryPair) {
    std::mt19937 random(21);
    for (int round = 0; round < 400; ++round) {
        // Few letters, so that words often stand in one another.
        const int letters = 1 + static_cast<int>(random() % 3);
        std::set<std::string> distinct;
        const std::size_t count = 1 + random() % 30;
        while (distinct.size() < count) {
            std::string w(1 + random() % 9, 'a');
            for (char& c : w) c = static_cast<char>('a' + random() % letters);
            distinct.insert(w);
            if (letters == 1 && distinct.size() == 9) break;  // only nine words of "a"s
        }
        std::vector<std::string> words(distinct.begin(), distinct.end());
        std::shuffle(words.begin(), words.end(), random);
        std::vector<std::size_t> ranks(words.size());
        for (std::size_t i = 0; i < ranks.size(); ++i) ranks[i] = 1 + random() % 100;
        SCOPED_TRACE(round);
        EXPECT_EQ(run(words, ranks), pairwise(words, ranks));
    }
}

}  // namespace
}  // namespace ngscreen::list

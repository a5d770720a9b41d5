// word_matcher_differential_test.cpp — screen/word_matcher against the plain
// one-search-per-word reference (reference/ng_words), with each of its
// filters (word_matcher_paths.h; the AVX2 ones are skipped on a machine
// without AVX2) and with the one it chooses itself. Groups: rows at the
// filter's edges (short words, the last positions, handovers between filter
// and automaton), random lists and texts over tiny alphabets (so that
// matches overlap, cross line ends and straddle double-byte characters),
// lists of 1 to 64 short words ending the text, large lists, and inputs that
// would hang a search slower than linear.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/cpu_features.h"
#include "screen/word_matcher.h"
#include "screen/word_matcher_paths.h"
#include "reference/ng_words.h"
#include "support/test_support.h"

namespace ngscreen::testing {
namespace {

using reference::reference_first_in_list_order;

std::vector<byte_view> views(const std::vector<std::string>& words) {
    std::vector<byte_view> v;
    for (const std::string& w : words) v.push_back(bytes_of(w));
    return v;
}

std::string describe(const std::vector<std::string>& words, std::string_view text) {
    std::string s = "words:";
    for (const std::string& w : words) s += " [" + escaped(w) + "]";
    return s + " text: [" + escaped(text) + "]";
}

std::string shown(const std::optional<word_match>& m) {
    return m ? "word " + std::to_string(m->word) + " at " + std::to_string(m->offset) : "none";
}

class WordMatcherDifferential : public ::testing::TestWithParam<word_filter> {
protected:
    void SetUp() override {
        if (!word_filter_runs_here(GetParam()))
            GTEST_SKIP() << (NGSCREEN_HAVE_AVX2 ? "this machine does not run the filter"
                                                : "the filter is not built in this variant");
    }
};

std::string filter_name(const ::testing::TestParamInfo<word_filter>& info) {
    switch (info.param) {
    case word_filter::automatic: return "Automatic";
    case word_filter::plain: return "Plain";
    case word_filter::avx2_short_list: return "Avx2ShortList";
    case word_filter::avx2_long_list: return "Avx2LongList";
    }
    return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Filters, WordMatcherDifferential,
                         ::testing::Values(word_filter::automatic, word_filter::plain, word_filter::avx2_short_list,
                                           word_filter::avx2_long_list),
                         filter_name);

// Both searches of the matcher against the reference.
void expect_agrees(word_filter filter, const std::vector<std::string>& words, std::string_view text) {
    SCOPED_TRACE(describe(words, text));
    const std::vector<byte_view> list = views(words);
    const word_matcher matcher(list, filter);
    if (filter != word_filter::automatic) {
        ASSERT_EQ(matcher.filter(), filter);
    }
    const std::optional<word_match> expected = reference_first_in_list_order(list, bytes_of(text));
    EXPECT_EQ(shown(matcher.first_in_list_order(bytes_of(text))), shown(expected));
    EXPECT_EQ(matcher.any_in(bytes_of(text)), expected.has_value());
}

// 64 bytes: what the automaton holds of a longer word (prefix_length).
const std::string P = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ+-";
const std::string A = std::string(64, 'a');
std::string repeated(std::string_view s, std::size_t times) {
    std::string r;
    for (std::size_t k = 0; k < times; ++k) r += s;
    return r;
}

struct row {
    const char* name;
    std::vector<std::string> words;
    std::string text;
    std::optional<word_match> expected;
};

const row rows[] = {
    // List order, not text order.
    {"order010", {"b", "a"}, "ab", word_match{0, 1}},
    {"order020", {"a", "ab"}, "ab", word_match{0, 0}},
    {"order030", {"ab", "a"}, "ab", word_match{0, 0}},
    {"order040", {"zz", "cd", "ab"}, "abcdab", word_match{1, 2}},
    {"order050", {"x", "bc"}, "abcbc", word_match{1, 1}},
    // Words shorter than the filter's four bytes, at the very end of the text.
    {"short010", {"a"}, "xxxxxxxxa", word_match{0, 8}},
    {"short020", {"ab"}, "xxxxxxxab", word_match{0, 7}},
    {"short030", {"abc"}, "xxxxxxabc", word_match{0, 6}},
    {"short040", {"abcd"}, "xxxxxabcd", word_match{0, 5}},
    {"short050", {"abcde"}, "xxxxabcd", std::nullopt},
    {"short060", {"abc"}, "ab", std::nullopt},
    {"short070", {"a"}, "a", word_match{0, 0}},
    {"short080", {"a"}, "", std::nullopt},
    {"short090", {"abcd", "c"}, "xxxxxxxxxxxxxxxxc", word_match{1, 16}},
    {"short100", {"abcdef", "fe", "q"}, "abcdeabcdfqfe", word_match{1, 11}},
    // Handovers: a partial match that fails, and a word inside it.
    {"hand010", {"abd"}, "abcabd", word_match{0, 3}},
    {"hand020", {"aab"}, "aaaaaaaaaaaab", word_match{0, 10}},
    {"hand030", {"abcdefgh", "cdez"}, "abcdefgabcdezz", word_match{1, 9}},
    {"hand040", {"abcdefgh", "defgx"}, "abcdefgx", word_match{1, 3}},
    {"hand050", {"abcde", "bcdf", "cdg", "dh"}, "abcdh", word_match{3, 3}},
    {"hand060", {"aaaab"}, "aaaaaaaaaaaaaaaaaaab", word_match{0, 15}},
    // Shift_JIS: bytes, not characters, are compared.
    {"sjis010", {"\xa0\x82"}, "\x82\xa0\x82\xa2", word_match{0, 1}},
    {"sjis020", {"\x82\xa2"}, "\x82\xa0\x82\xa2", word_match{0, 2}},
    {"sjis030", {"\x88\x9f\x88\xa0"}, "\x82\xa0\x88\x9f\x88\xa0\n", word_match{0, 2}},
    // Line ends are plain bytes of the text and of a word.
    {"line010", {"a\nb"}, "xa\nbx", word_match{0, 1}},
    {"line020", {"a\r"}, "a\r\n", word_match{0, 0}},
    // Case counts.
    {"case010", {"ab"}, "xAby", std::nullopt},
    // Words longer than the automaton's 64 bytes: their prefix there, the
    // rest compared from the prefix's first occurrence on.
    {"long010", {P + "x", P + "y"}, "zz" + P + "y", word_match{1, 2}},
    {"long020", {P + "xyz", P + "x"}, P + "xy", word_match{1, 0}},
    {"long030", {P + "xyz", P + "x"}, P + "xyz", word_match{0, 0}},
    {"long040", {P + "q", P + "q"}, "zz" + P + "q", word_match{0, 2}},
    {"long050", {P, P + "a"}, P + "a", word_match{0, 0}},
    {"long060", {P + "a", P}, P + "a", word_match{0, 0}},
    {"long070", {P + "a", P}, "-" + P, word_match{1, 1}},
    {"long080", {P + "b"}, P + "a" + P + "b", word_match{0, 65}},
    {"long090", {"late", P + "b"}, P + "b" + "late", word_match{0, 65}},
    {"long100", {P + "b", "early"}, "early" + P + "b", word_match{0, 5}},
    {"long110", {"never", P + "end"}, "xx" + P + "end", word_match{1, 2}},
    {"long120", {P + "end"}, "xx" + P + "en", std::nullopt},
    {"long130", {P.substr(10) + "tail", P + "tail"}, P + "tail", word_match{0, 10}},
    // Overlapping occurrences, periodic words and repetitive text.
    {"long140", {repeated("ab", 40)}, repeated("ab", 60), word_match{0, 0}},
    {"long150", {repeated("ab", 40) + "c", "b" + repeated("ab", 39) + "c"}, "x" + repeated("ab", 50) + "c",
     word_match{0, 21}},
    {"long160", {"b" + repeated("ab", 39) + "c", repeated("ab", 40) + "c"}, "x" + repeated("ab", 50) + "c",
     word_match{0, 22}},
    {"long170", {A + std::string(36, 'a') + "b"}, std::string(300, 'a') + "b", word_match{0, 200}},
    {"long180", {A + "a"}, std::string(200, 'a'), word_match{0, 0}},
    {"long190", {A + "ba"}, std::string(100, 'a') + "b" + std::string(100, 'a'), word_match{0, 36}},
    {"long200", {repeated("aab", 30), repeated("aab", 29) + "aaa"}, repeated("aab", 40) + "aaa", word_match{0, 0}},
    {"long210", {repeated("aab", 29) + "aaa", repeated("aab", 30)}, repeated("aab", 40) + "aaa",
     word_match{0, 33}},
};

TEST_P(WordMatcherDifferential, Rows) {
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::vector<byte_view> list = views(r.words);
        const word_matcher matcher(list, GetParam());
        EXPECT_EQ(shown(reference_first_in_list_order(list, bytes_of(r.text))), shown(r.expected)) << "reference";
        EXPECT_EQ(shown(matcher.first_in_list_order(bytes_of(r.text))), shown(r.expected));
        EXPECT_EQ(matcher.any_in(bytes_of(r.text)), r.expected.has_value());
    }
}

TEST_P(WordMatcherDifferential, RowsWithTextPaddedOnBothSides) {
    // The same rows far from the text's ends, where the filter tests eight
    // positions a round.
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        for (std::size_t pad : {1u, 7u, 8u, 9u, 31u, 32u, 33u, 63u})
            expect_agrees(GetParam(), r.words, std::string(pad, '.') + r.text + std::string(pad, '.'));
    }
}

// A random text over `alphabet`, and a list whose words are often pieces
// of it (so that they occur) and otherwise random.
struct random_case {
    std::vector<std::string> words;
    std::string text;
};

random_case make_case(std::mt19937& rng, std::string_view alphabet, std::size_t max_words, std::size_t max_text,
                      std::size_t max_word) {
    auto pick = [&](std::size_t lo, std::size_t hi) { return std::uniform_int_distribution<std::size_t>(lo, hi)(rng); };
    random_case c;
    const std::size_t n = pick(0, max_text);
    for (std::size_t i = 0; i < n; ++i) c.text += alphabet[pick(0, alphabet.size() - 1)];
    const std::size_t count = pick(1, max_words);
    for (std::size_t k = 0; k < count; ++k) {
        // Short words are the interesting ones: most of them 1 to 5 bytes.
        const std::size_t len = pick(0, 3) == 0 ? pick(1, max_word) : pick(1, 5);
        std::string w;
        if (!c.text.empty() && pick(0, 1) == 0) {
            const std::size_t at = pick(0, c.text.size() - 1);
            w = c.text.substr(at, len);
        } else {
            for (std::size_t i = 0; i < len; ++i) w += alphabet[pick(0, alphabet.size() - 1)];
        }
        c.words.push_back(w);
    }
    return c;
}

TEST_P(WordMatcherDifferential, RandomTinyAlphabets) {
    const std::string alphabets[] = {
        "ab",
        "ab\n",
        "aab\r\n",
        std::string("\x82\xa0\x81\n", 4),  // Shift_JIS lead and trail bytes, and a line end
        std::string("\x88\x9f\xa0\x82 ", 5),
        "abcdefgh",
    };
    std::mt19937 rng(20261208);
    for (const std::string& alphabet : alphabets) {
        for (int iteration = 0; iteration < 3000; ++iteration) {
            const random_case c = make_case(rng, alphabet, 12, 120, 12);
            expect_agrees(GetParam(), c.words, c.text);
            if (::testing::Test::HasFailure()) return;  // one readable failure, not thousands
        }
    }
}

TEST_P(WordMatcherDifferential, RandomLongWords) {
    // Words of 60 to 150 bytes over two or three letters, most of them
    // pieces of the text, with a few short ones: long words share their
    // 64-byte prefix, are prefixes of each other, repeat, overlap in the
    // text and end it.
    const std::string alphabets[] = {"ab", "aab", "abc"};
    std::mt19937 rng(64064);
    auto pick = [&](std::size_t lo, std::size_t hi) { return std::uniform_int_distribution<std::size_t>(lo, hi)(rng); };
    for (const std::string& alphabet : alphabets) {
        for (int iteration = 0; iteration < 400; ++iteration) {
            std::string text;
            const std::size_t n = pick(0, 700);
            // Runs of one piece repeated make the text periodic in places.
            while (text.size() < n) {
                std::string piece;
                for (std::size_t i = pick(1, 5); i > 0; --i) piece += alphabet[pick(0, alphabet.size() - 1)];
                text += pick(0, 2) == 0 ? repeated(piece, pick(1, 60)) : piece;
            }
            std::vector<std::string> words;
            for (std::size_t k = pick(1, 8); k > 0; --k) {
                const std::size_t len = pick(0, 4) == 0 ? pick(1, 6) : pick(60, 150);
                std::string w;
                if (!words.empty() && pick(0, 3) == 0) {
                    // Another word cut or lengthened: the same prefix.
                    w = words[pick(0, words.size() - 1)].substr(0, len);
                    while (w.size() < len) w += alphabet[pick(0, alphabet.size() - 1)];
                } else if (text.size() > len && pick(0, 2) != 0) {
                    w = pick(0, 3) == 0 ? text.substr(text.size() - len) : text.substr(pick(0, text.size() - len), len);
                } else {
                    for (std::size_t i = 0; i < len; ++i) w += alphabet[pick(0, alphabet.size() - 1)];
                }
                words.push_back(w);
            }
            expect_agrees(GetParam(), words, text);
            if (::testing::Test::HasFailure()) return;
        }
    }
}

TEST_P(WordMatcherDifferential, RandomLargeLists) {
    // Thousands of words make the filter large and its passes frequent.
    std::mt19937 rng(7);
    for (int iteration = 0; iteration < 20; ++iteration) {
        const random_case c = make_case(rng, iteration % 2 ? "abc" : "abcdefghij", 3000, 4000, 10);
        expect_agrees(GetParam(), c.words, c.text);
        if (::testing::Test::HasFailure()) return;
    }
}

TEST_P(WordMatcherDifferential, RandomWideAlphabets) {
    // Sixty-four byte values: nodes near the root get 16 children or more and
    // with them full rows of children, as the lead bytes of a Shift_JIS list do.
    std::string wide;
    for (int c = 0x40; c < 0x80; ++c) wide += char(c);
    std::string sjis;
    for (int c = 0x81; c < 0xA0; ++c) sjis += char(c);
    for (int c = 0x40; c < 0x60; ++c) sjis += char(c);
    std::mt19937 rng(64);
    for (int iteration = 0; iteration < 40; ++iteration) {
        const random_case c = make_case(rng, iteration % 2 ? wide : sjis, 2000, 3000, 8);
        expect_agrees(GetParam(), c.words, c.text);
        if (::testing::Test::HasFailure()) return;
    }
}

TEST_P(WordMatcherDifferential, ShortWordsEndingTheText) {
    // Lists of 1 to 64 words of one to three bytes (and a few longer), one
    // of them the text's last bytes, on texts of every length around one and
    // two 32-byte steps: the wide filters test the last positions on a
    // padded copy, and a word there must still be found, in list order.
    std::mt19937 rng(1764);
    const std::string alphabet = "ab\x82\xa0\x88\n";
    auto pick = [&](std::size_t lo, std::size_t hi) { return std::uniform_int_distribution<std::size_t>(lo, hi)(rng); };
    for (std::size_t count = 1; count <= 64; ++count) {
        for (int iteration = 0; iteration < 12; ++iteration) {
            std::vector<std::string> words;
            for (std::size_t k = 0; k < count; ++k) {
                const std::size_t len = pick(0, 7) == 0 ? pick(4, 9) : pick(1, 3);
                std::string w;
                for (std::size_t i = 0; i < len; ++i) w += alphabet[pick(0, alphabet.size() - 1)];
                words.push_back(w);
            }
            std::string text;
            const std::size_t size = pick(0, 1) ? pick(0, 70) : pick(0, 3);
            for (std::size_t i = 0; i < size; ++i) text += "xyz\x81"[pick(0, 3)];
            text += words[pick(0, count - 1)];
            expect_agrees(GetParam(), words, text);
            // Without the word's last byte: mostly no match at all.
            expect_agrees(GetParam(), words, std::string_view(text).substr(0, text.size() - 1));
            if (::testing::Test::HasFailure()) return;
        }
    }
}

TEST_P(WordMatcherDifferential, ListsWithoutWords) {
    // Nothing to search: no match, and the filter asked for is still the one used.
    expect_agrees(GetParam(), {}, "abc");
    expect_agrees(GetParam(), {""}, "abc");
    expect_agrees(GetParam(), {"", "c"}, "abc");
}

TEST_P(WordMatcherDifferential, ManyWordsOfOneGroup) {
    // More words than the nibble masks tell apart: most positions pass the
    // short-list filter, and the automaton decides everywhere.
    std::vector<std::string> words;
    for (int c = 0; c < 200; ++c) words.push_back(std::string(1, char(0x80 + c % 64)) + char(0x40 + c / 64) + "z");
    std::string text;
    for (int i = 0; i < 5000; ++i) text += char(0x80 + (i * 7) % 64);
    expect_agrees(GetParam(), words, text);
    expect_agrees(GetParam(), words, text + words[150]);
    expect_agrees(GetParam(), words, words[199] + text + words[3]);
}

TEST_P(WordMatcherDifferential, LongWordsOnRepetitiveTextStayLinear) {
    // A search that restarted at every position would compare about 4 MB x
    // 5,000 bytes here, and never finish under a sanitizer.
    const std::string text(4 << 20, 'a');
    const std::vector<std::string> words = {std::string(5000, 'a') + "b", std::string(4999, 'a') + "c",
                                            std::string(3, 'a') + "b"};
    const word_matcher matcher(views(words), GetParam());
    EXPECT_FALSE(matcher.any_in(bytes_of(text)));
    EXPECT_EQ(shown(matcher.first_in_list_order(bytes_of(text))), "none");
    const std::string ending = text + "b";
    EXPECT_EQ(shown(matcher.first_in_list_order(bytes_of(ending))), "word 0 at " + std::to_string(ending.size() - 5001));
    EXPECT_TRUE(matcher.any_in(bytes_of(ending)));
}

TEST_P(WordMatcherDifferential, ManyLongWordsSharingAPrefixStayLinear) {
    // Forty long words whose 64-byte prefix matches at every position of
    // 1 MB of "a"s (and of "ab"s): comparing each word at each place its
    // prefix matches would take about 10^11 steps here; one search per word
    // takes 40 passes over the text.
    const std::string as(1 << 20, 'a');
    const std::string abs = repeated("ab", 1 << 19);
    std::vector<std::string> words;
    for (std::size_t k = 0; k < 20; ++k) words.push_back(std::string(64 + 100 * k, 'a') + "b" + std::string(k, 'a'));
    for (std::size_t k = 0; k < 20; ++k) words.push_back(repeated("ab", 40 + 300 * k) + "c");
    const word_matcher matcher(views(words), GetParam());
    EXPECT_FALSE(matcher.any_in(bytes_of(as)));
    EXPECT_FALSE(matcher.any_in(bytes_of(abs)));
    EXPECT_EQ(shown(matcher.first_in_list_order(bytes_of(as))), "none");
    EXPECT_EQ(shown(matcher.first_in_list_order(bytes_of(abs))), "none");
    const std::string as_end = as + "b";
    EXPECT_EQ(shown(matcher.first_in_list_order(bytes_of(as_end))),
              "word 0 at " + std::to_string(as_end.size() - 65));
    const std::string abs_end = abs + "c";
    EXPECT_EQ(shown(matcher.first_in_list_order(bytes_of(abs_end))),
              "word 20 at " + std::to_string(abs_end.size() - 81));
    EXPECT_TRUE(matcher.any_in(bytes_of(abs_end)));
}

TEST_P(WordMatcherDifferential, ManyShortPartialMatchesStayLinear) {
    // Every position begins a partial match of three bytes that fails:
    // each handover back to the filter rereads at most three bytes.
    std::string text;
    while (text.size() < (4u << 20)) text += "abcabdabe";
    const std::vector<std::string> words = {"abcabdabx", "abf", "bcg"};
    const word_matcher matcher(views(words), GetParam());
    EXPECT_FALSE(matcher.any_in(bytes_of(text)));
    EXPECT_EQ(shown(matcher.first_in_list_order(bytes_of(text + "abf"))),
              "word 1 at " + std::to_string(text.size()));
}

}  // namespace
}  // namespace ngscreen::testing

// Tests word_bounds::whole_latin_words (word_matcher.h) and the list's
// canonical form (ng_words.h): a word in Latin letters matches a whole Latin
// word only, a Japanese word anywhere; a list word loses its control bytes.
// Rows both ways: machine tokens and town names that must not match, and
// the word a reader sees that must. A seeded comparison with a plain
// reference covers lists and texts the rows do not, with every filter.
#include <gtest/gtest.h>

#include "base/segment.h"
#include "screen/ng_words.h"
#include "screen/word_matcher.h"
#include "screen/word_matcher_paths.h"
#include "support/test_support.h"

namespace ngscreen {
namespace {

std::string cp932(std::string_view utf8) { return testing::to_cp932(utf8); }

bool found(std::string_view list_utf8, std::string_view text_cp932) {
    const ng_list list = load_ng_list(testing::to_bytes(cp932(list_utf8)), list_form::canonical);
    return match_ng_words(bytes_of(text_cp932), list, true).verdict == verdict_kind::reject;
}

struct row {
    const char* name;
    const char* list;  // UTF-8
    const char* text;  // UTF-8, in the canonical form already
    bool match;
};

TEST(WholeWords, LatinWordsMatchWholeWordsOnly) {
    const std::vector<row> rows = {
        // Letters on either side: no match.
        {"exchange server name", "sex", "received by msexch:ims", false},
        {"county", "sex", "east sussex", false},
        {"clothing", "sex", "unisex t-shirts", false},
        {"job title", "cialis", "it specialist", false},
        {"town", "viagra", "viagrande, sicily", false},
        {"signature bytes", "sex", "b=aksexqzz", false},
        {"address", "xxx", "xxxx@example.com", false},
        // The word a reader sees.
        {"alone", "viagra", "viagra", true},
        {"punctuation after", "viagra", "viagra!", true},
        {"hyphens around", "viagra", "buy-viagra-now", true},
        {"digits around", "viagra", "100viagra100", true},
        {"japanese around", "viagra", "今すぐviagraを", true},
        {"after a second occurrence", "sex", "unisex and sex", true},
        {"a phrase", "buy viagra", "please buy viagra.", true},
        {"a phrase inside a longer word", "buy viagra", "rebuy viagra", false},
        // Japanese words match anywhere.
        {"kanji inside a sentence", "未公開株", "これは未公開株です", true},
        {"kanji next to latin letters", "副業", "abc副業xyz", true},
        // A word that begins with kanji and ends with a letter.
        {"kanji then latin", "株abc", "株abcd", false},
        {"kanji then latin, whole", "株abc", "株abc!", true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(found(r.list, cp932(r.text)), r.match);
    }
}

// A letter that is the second byte of a double-byte character is no letter
// of a word: "ア" is 83 41 ("A" second), "ソ" is 83 5C.
TEST(WholeWords, SecondBytesAreNoLetters) {
    // 0x83 0x76 is プ: its second byte is "v".
    EXPECT_TRUE(found("iagra", "\x83\x76iagra"));   // プ then iagra: a Latin word after katakana
    EXPECT_FALSE(found("viagra", "\x83viagra"));    // v would be the second byte of 83 76
    EXPECT_TRUE(found("viagra", "\x83\x83viagra")); // 83 83 is one character: v begins a word
    EXPECT_FALSE(found("viagra", "xviagra"));
    EXPECT_TRUE(found("viagra", "\x83\x41viagra"));  // ア then viagra
}

TEST(WholeWords, TheListLosesControlBytes) {
    std::string list = "vi\x1e" "agra\n\x01\x02\n";
    const ng_list l = load_ng_list(testing::to_bytes(list), list_form::canonical);
    ASSERT_EQ(l.words.size(), 2u);
    EXPECT_EQ(std::string(as_chars(l.words[0])), "viagra");
    EXPECT_TRUE(l.words[1].empty());
    // No word ever matches across a segment boundary.
    std::string text = "vi";
    text += static_cast<char>(segment_boundary);
    text += "agra";
    EXPECT_EQ(match_ng_words(bytes_of(text), l, true).verdict, verdict_kind::accept);
}

// The ISO-2022-JP mode's list matches anywhere, as written.
TEST(WholeWords, AsWrittenListsMatchAnywhere) {
    const ng_list l = load_ng_list(testing::to_bytes("sex\n"), list_form::as_written);
    EXPECT_EQ(match_ng_words(bytes_of("msexch"), l, true).verdict, verdict_kind::reject);
}

// Plain reference: every occurrence of every word, checked one by one.
std::optional<word_match> reference_first(const std::vector<std::string>& words, std::string_view text) {
    const auto letter = [](unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; };
    const auto lead = [](unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); };
    // Character starts, read forward from the text's start.
    std::vector<bool> starts(text.size() + 1, false), second(text.size(), false);
    for (std::size_t i = 0; i < text.size();) {
        starts[i] = true;
        if (lead(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
            second[i + 1] = true;
            i += 2;
        } else {
            ++i;
        }
    }
    for (std::size_t w = 0; w < words.size(); ++w) {
        const std::string& word = words[w];
        if (word.empty()) continue;
        // The word's last character, read forward.
        std::size_t last = 0;
        for (std::size_t i = 0; i < word.size();) {
            last = i;
            i += lead(static_cast<unsigned char>(word[i])) && i + 1 < word.size() ? 2 : 1;
        }
        const bool left = letter(static_cast<unsigned char>(word[0]));
        const bool right = last == word.size() - 1 && letter(static_cast<unsigned char>(word[last]));
        for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
            bool ok = true;
            if (left && at > 0) {
                if (second[at]) ok = false;
                else if (letter(static_cast<unsigned char>(text[at - 1])) && !second[at - 1]) ok = false;
            }
            const std::size_t end = at + word.size();
            if (right && end < text.size() && letter(static_cast<unsigned char>(text[end]))) ok = false;
            if (ok) return word_match{w, at};
        }
    }
    return std::nullopt;
}

TEST(WholeWords, SeededListsAgreeWithAPlainReference) {
    const std::string alphabet = "abxy \x83\x41\x76-";
    std::uint32_t seed = 7;
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 16;
    };
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::string> words(1 + next() % 5);
        for (std::string& w : words)
            for (std::size_t k = 0, size = 1 + next() % 4; k < size; ++k) w += alphabet[next() % alphabet.size()];
        std::string text;
        for (std::size_t k = 0, size = next() % 40; k < size; ++k) text += alphabet[next() % alphabet.size()];
        std::vector<byte_view> views;
        for (const std::string& w : words) views.push_back(bytes_of(w));
        const std::optional<word_match> want = reference_first(words, text);
        for (const word_filter f : {word_filter::plain, word_filter::avx2_short_list, word_filter::avx2_long_list}) {
            if (!word_filter_runs_here(f)) continue;
            const word_matcher m(views, f, word_bounds::whole_latin_words);
            SCOPED_TRACE(testing::escaped(text));
            const std::optional<word_match> got = m.first_in_list_order(bytes_of(text));
            ASSERT_EQ(got.has_value(), want.has_value());
            if (got) {
                EXPECT_EQ(got->word, want->word);
                EXPECT_EQ(got->offset, want->offset);
            }
            EXPECT_EQ(m.any_in(bytes_of(text)), want.has_value());
        }
    }
}

}  // namespace
}  // namespace ngscreen

// Tests src/screen/ng_words.cpp: the list format (line ends, carriage
// returns inside words, the last line without a line end, the empty line and the zero
// byte that end the list) and the verdict table.
#include <gtest/gtest.h>

#include "screen/ng_words.h"
#include "transform/canonical/canonical_form.h"
#include "support/test_support.h"

namespace ngscreen {
namespace {

using testing::escaped;

// Parses with parse_ng_words and copies each word out as a string, so rows compare plain strings.
std::vector<std::string> words_of(std::string_view list) {
    std::vector<std::string> words;
    for (const byte_view w : parse_ng_words(bytes_of(list))) words.emplace_back(as_chars(w));
    return words;
}

// Brackets each escaped word, so an empty word, a carriage return or the boundary between words is
// visible in a failure message. Two lists match only when their joined forms do.
std::string joined(const std::vector<std::string>& words) {
    std::string s;
    for (const std::string& w : words) s += "[" + escaped(w) + "]";
    return s;
}

struct row {
    const char* name;
    std::string list;
    std::vector<std::string> words;
};

TEST(NgList, FormatTable) {
    using namespace std::string_literals;
    // A carriage return ends a line only directly before a line feed; a lone one stays in the
    // word. The list stops at its first empty line or zero byte, and a last line cut short by a
    // zero byte is dropped even when it holds text.
    const row rows[] = {
        {"lf lines", "ab\ncd\n", {"ab", "cd"}},
        {"crlf lines", "ab\r\ncd\r\n", {"ab", "cd"}},
        {"mixed line ends", "ab\r\ncd\nef\r\n", {"ab", "cd", "ef"}},
        // the last line needs no line end
        {"last line without line end is a word", "ab\ncd", {"ab", "cd"}},
        {"only line without line end", "ab", {"ab"}},
        {"crlf lines, last without line end", "ab\r\ncd", {"ab", "cd"}},
        {"last line ends in a lone carriage return", "ab\ncd\r", {"ab", "cd\r"}},
        {"last line a lone carriage return", "ab\n\r", {"ab", "\r"}},
        {"empty line before the last line", "ab\n\ncd", {"ab"}},
        {"only an empty line then a word", "\ncd", {}},
        {"zero byte in the last line", "ab\ncd\0"s, {"ab"}},
        {"zero byte in the last line, text after it", "ab\nc\0d"s, {"ab"}},
        {"zero byte in an earlier line, no final line end", "ab\0\ncd"s, {}},
        {"empty file", "", {}},
        {"empty line ends the list", "ab\n\ncd\n", {"ab"}},
        {"empty crlf line ends the list", "ab\r\n\r\ncd\r\n", {"ab"}},
        {"starts with an empty line", "\nab\n", {}},
        {"only crlf", "\r\n", {}},
        {"carriage return inside", "ab\rc\n", {"ab\rc"}},
        {"two carriage returns", "ab\r\r\n", {"ab\r"}},
        {"lone carriage return line", "\r\r\nab\n", {"\r", "ab"}},
        {"spaces and tabs count", " ab\t\n", {" ab\t"}},
        {"a UTF-8 byte-order mark is no part of the word", "\xEF\xBB\xBF" "ab\n", {"ab"}},
        {"a byte-order mark past the start is", "ab\n\xEF\xBB\xBF" "cd\n", {"ab", "\xEF\xBB\xBF" "cd"}},
        {"zero byte ends the list", "ab\ncd\0ef\ngh\n"s, {"ab"}},
        {"zero byte at start", "\0ab\n"s, {}},
        {"shift_jis words", "\x96\xA2\x8F\xB3\x91\xF8\n", {"\x96\xA2\x8F\xB3\x91\xF8"}},
        {"long word kept whole", std::string(300, 'w') + "\n", {std::string(300, 'w')}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + escaped(r.list));
        // Comparing the joined forms checks both the words and their order in a single assertion.
        EXPECT_EQ(joined(words_of(r.list)), joined(r.words));
    }
}

// Full-MIME mode's list: UTF-8 words read as UTF-8, both readings searched
// where both are possible, empty lines skipped, each word with the line it
// stands on and as that line writes it.
TEST(NgList, FullMimeReading) {
    using namespace std::string_literals;
    const auto cp932 = [](std::string_view utf8) { return testing::to_cp932(utf8); };
    // The form a word is searched in: canonicalize_cp932 works in place and returns the new
    // length, and the vector is cut to it.
    const auto searched = [](std::string bytes) {
        std::vector<byte> b(bytes.begin(), bytes.end());
        b.resize(canonicalize_cp932(b));
        return std::string(b.begin(), b.end());
    };
    struct reading_row {
        const char* name;
        std::string list;
        // each word searched (before its canonical form) and its line
        std::vector<std::pair<std::string, std::size_t>> words;
        // Counts the lines that gave words, while the words above may hold two entries for one
        // line when both readings are searched.
        std::size_t list_words;
    } rows[] = {
        {"a UTF-8 word", "未承諾広告\n", {{cp932("未承諾広告"), 1}}, 1},
        {"a CP932 word", cp932("未承諾広告") + "\n", {{cp932("未承諾広告"), 1}}, 1},
        {"UTF-8 and CP932 mixed", "未承諾広告\n" + cp932("特売") + "\n",
         {{cp932("未承諾広告"), 1}, {cp932("特売"), 2}}, 2},
        {"a UTF-8 word that is CP932 too: both searched", "副業\n",
         {{cp932("副業"), 1}, {"\xE5\x89\xAF\xE6\xA5\xAD", 1}}, 1},
        {"a UTF-8 word CP932 cannot hold: its bytes", "絵😀\n", {{"絵😀", 1}}, 1},
        {"empty lines skipped, lines counted", "\n未承諾広告\n\r\n\nviagra\n",
         {{cp932("未承諾広告"), 2}, {"viagra", 5}}, 2},
        {"a byte-order mark", "\xEF\xBB\xBF" "未承諾広告\nviagra",
         {{cp932("未承諾広告"), 1}, {"viagra", 2}}, 2},
        {"a zero byte ends the list", "viagra\n\ncasino\0x\nmore\n"s, {{"viagra", 1}}, 1},
        {"ASCII word", "Viagra\n", {{"Viagra", 1}}, 1},
    };
    for (const reading_row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + escaped(r.list));
        // The canonical form reads UTF-8 lines as UTF-8, skips empty lines and keeps reading after
        // them.
        const ng_list list = load_ng_list(testing::to_bytes(r.list), list_form::canonical);
        std::string got, want;
        for (std::size_t i = 0; i < list.words.size(); ++i)
            got += "[" + escaped(std::string(as_chars(list.words[i]))) + " " + std::to_string(list.origins[i].line) + "]";
        // The expected words go through the same canonical form as the list, so the rows can be
        // written as plain CP932.
        for (const auto& [w, line] : r.words) want += "[" + escaped(searched(w)) + " " + std::to_string(line) + "]";
        EXPECT_EQ(got, want);
        EXPECT_EQ(list.list_words, r.list_words);
    }
    // The word as its line writes it, whichever reading is searched.
    const ng_list list = load_ng_list(testing::to_bytes("viagra\n\nカジノ\n"), list_form::canonical);
    ASSERT_EQ(list.words.size(), 2u);
    // The origin keeps the line's bytes as written, here UTF-8, even though the word is searched
    // in CP932.
    EXPECT_EQ(as_chars(list.origins[1].written), "カジノ");
    EXPECT_TRUE(list.origins[1].utf8);
    EXPECT_EQ(list.origins[1].line, 3u);
    EXPECT_NE(as_chars(list.words[1]), cp932("カジノ")) << "searched in the canonical form";
    // The ISO-2022-JP mode keeps its list: the bytes, stopped at the empty line.
    const ng_list exact = load_ng_list(testing::to_bytes("viagra\n\nカジノ\n"), list_form::as_written);
    // The as_written form stops at the first empty line, like parse_ng_words, so only the word
    // before it loads.
    ASSERT_EQ(exact.words.size(), 1u);
    EXPECT_EQ(exact.origins[0].line, 1u);
}

struct verdict_row {
    const char* name;
    std::string list, text;
    bool japanese_seen;
    verdict_kind verdict;
};

TEST(NgVerdict, Table) {
    using enum verdict_kind;
    // Any word found rejects the text. With no word found, the text is accepted only when
    // japanese_seen is set, so an empty list leaves the verdict to that flag alone.
    const verdict_row rows[] = {
        {"word found", "spam\n", "buy spam now", true, reject},
        {"word found without japanese", "spam\n", "buy spam now", false, reject},
        {"no word, japanese", "spam\n", "hello", true, accept},
        {"no word, no japanese", "spam\n", "hello", false, reject},
        {"case counts", "Spam\n", "spam", true, accept},
        {"empty list rests on japanese", "", "spam", true, accept},
        {"empty list, no japanese", "", "spam", false, reject},
        {"last line without line end found", "x\nspam", "spam", true, reject},
        {"last line after the empty line unused", "x\n\nspam", "spam", true, accept},
        {"last line with a zero byte unused", std::string("x\nspam\0", 7), "spam", true, accept},
        {"word after the empty line unused", "x\n\nspam\n", "spam", true, accept},
        {"crlf word found", "spam\r\n", "spam", true, reject},
        {"carriage return word not found", "sp\ram\n", "spam", true, accept},
        {"later word found", "aaa\nbbb\nspam\n", "spam", true, reject},
        {"euc-jp word does not match shift_jis text", "\xCC\xA4\xBE\xB5\xC2\xFA\n", "\x96\xA2\x8F\xB3\x91\xF8", true, accept},
        {"255-byte word", std::string(255, 'q') + "\n", "x" + std::string(255, 'q'), true, reject},
        {"word longer than the text", std::string(300, 'q') + "\n", std::string(299, 'q'), true, accept},
    };
    for (const verdict_row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + escaped(r.list));
        // The list is loaded in the default form, which keeps the format rules tested in
        // FormatTable: the empty line and the zero byte end it.
        const ng_list list = load_ng_list(testing::to_bytes(r.list));
        EXPECT_EQ(match_ng_words(bytes_of(r.text), list, r.japanese_seen).verdict, r.verdict);
        // The call with the extra true argument must reach the same verdict on every row.
        EXPECT_EQ(match_ng_words(bytes_of(r.text), list, r.japanese_seen, true).verdict, r.verdict);
    }
}

TEST(NgVerdict, FirstWordInListOrderWins) {
    const ng_list list = load_ng_list(testing::to_bytes("zzz\nlate\nearly\n"));
    // "early" occurs at offset 0 of the text, yet the match is the first word in list order that
    // occurs: "zzz" is word 0 and absent, and "late" is word 1, at offset 11.
    const ng_verdict v = match_ng_words(bytes_of("early then late"), list, true, true);
    ASSERT_TRUE(v.match);
    EXPECT_EQ(v.match->word, 1u);  // "late" comes first in the list
    EXPECT_EQ(v.match->offset, 11u);
}

TEST(NgVerdict, MatchesAcrossTheWholeScreeningText) {
    // A word may span the join of two parts' texts: the screening text has
    // no separator between them.
    const ng_list list = load_ng_list(testing::to_bytes("ab\n"));
    // The two literals join into "xaby", so "ab" straddles the point where the two parts meet.
    EXPECT_EQ(match_ng_words(bytes_of("xa" "by"), list, true).verdict, verdict_kind::reject);
    // The text ends at its first zero byte.
    const std::string text("x\0ab", 4);
    // The zero byte is at index 1, so "ab" after it is never searched and the text is accepted.
    EXPECT_EQ(match_ng_words(bytes_of(text), list, true).verdict, verdict_kind::accept);
}

}  // namespace
}  // namespace ngscreen

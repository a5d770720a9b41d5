// Tests src/screen/ng_words.cpp: the list format (line ends, carriage
// returns inside words, the last line without a line end, the empty line and the zero
// byte that end the list) and the verdict table.
#include <gtest/gtest.h>

#include "screen/ng_words.h"
#include "support/test_support.h"

namespace ngscreen {
namespace {

using testing::escaped;

std::vector<std::string> words_of(std::string_view list) {
    std::vector<std::string> words;
    for (const byte_view w : parse_ng_words(bytes_of(list))) words.emplace_back(as_chars(w));
    return words;
}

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
        {"byte-order mark is part of the word", "\xEF\xBB\xBF" "ab\n", {"\xEF\xBB\xBF" "ab"}},
        {"zero byte ends the list", "ab\ncd\0ef\ngh\n"s, {"ab"}},
        {"zero byte at start", "\0ab\n"s, {}},
        {"shift_jis words", "\x96\xA2\x8F\xB3\x91\xF8\n", {"\x96\xA2\x8F\xB3\x91\xF8"}},
        {"long word kept whole", std::string(300, 'w') + "\n", {std::string(300, 'w')}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + escaped(r.list));
        EXPECT_EQ(joined(words_of(r.list)), joined(r.words));
    }
}

struct verdict_row {
    const char* name;
    std::string list, text;
    bool japanese_seen;
    verdict_kind verdict;
};

TEST(NgVerdict, Table) {
    using enum verdict_kind;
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
        const ng_list list = load_ng_list(testing::to_bytes(r.list));
        EXPECT_EQ(match_ng_words(bytes_of(r.text), list, r.japanese_seen).verdict, r.verdict);
        EXPECT_EQ(match_ng_words(bytes_of(r.text), list, r.japanese_seen, true).verdict, r.verdict);
    }
}

TEST(NgVerdict, FirstWordInListOrderWins) {
    const ng_list list = load_ng_list(testing::to_bytes("zzz\nlate\nearly\n"));
    const ng_verdict v = match_ng_words(bytes_of("early then late"), list, true, true);
    ASSERT_TRUE(v.match);
    EXPECT_EQ(v.match->word, 1u);  // "late" comes first in the list
    EXPECT_EQ(v.match->offset, 11u);
}

TEST(NgVerdict, MatchesAcrossTheWholeScreeningText) {
    // A word may span the join of two parts' texts: the screening text has
    // no separator between them.
    const ng_list list = load_ng_list(testing::to_bytes("ab\n"));
    EXPECT_EQ(match_ng_words(bytes_of("xa" "by"), list, true).verdict, verdict_kind::reject);
    // The text ends at its first zero byte.
    const std::string text("x\0ab", 4);
    EXPECT_EQ(match_ng_words(bytes_of(text), list, true).verdict, verdict_kind::accept);
}

}  // namespace
}  // namespace ngscreen

// Tests src/inspect/list_check.cpp: one row per mistake a list can hold, each
// run through the check, with every finding named by line and kind; clean
// lists give none; the words are shown in UTF-8 and the CP932 bytes a word
// in the wrong encoding should have had are given.
#include <gtest/gtest.h>

#include "inspect/list_check.h"
#include "support/test_support.h"

namespace ngscreen::list {
namespace {

using ngscreen::testing::escaped;
using ngscreen::testing::iconv_convert;

// Lists are built from UTF-8 literals turned into CP932 bytes, the encoding the filter reads word
// lists in; euc makes the EUC-JP bytes that the rows use as the wrong encoding.
std::string cp932(std::string_view utf8) { return iconv_convert(utf8, "UTF-8", "CP932"); }
std::string euc(std::string_view utf8) { return iconv_convert(utf8, "UTF-8", "EUC-JP"); }

// "3 trailing-space" per finding, in report order.
std::vector<std::string> named(const list_report& report) {
    // Each finding becomes its line number and kind name, such as "3 trailing-space", kept in
    // report order so that one comparison checks which findings come, on which lines and in what
    // order.
    std::vector<std::string> names;
    for (const list_finding& f : report.findings) names.push_back(std::to_string(f.line) + " " + finding_name(f.kind));
    return names;
}

// Brackets around each item keep item boundaries visible in a failure message, so ["2 list-end",
// "3 unused"] reads "[2 list-end][3 unused]"; an empty vector gives "", which is what the clean
// rows compare against.
std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) s += "[" + x + "]";
    return s;
}

// The findings are written in the order the report gives them, each as "line kind".
struct row {
    const char* name;
    std::string list;
    std::vector<std::string> findings;
};

TEST(ListCheck, EachMistakeIsNamed) {
    using namespace std::string_literals;
    // Two CP932 words shared by many rows; sale also serves as the word a lead byte is cut after.
    const std::string ad = cp932("未承諾広告"), sale = cp932("特売");
    // The rows that hold zero bytes use the s literal suffix so the bytes after the zero stay in
    // the string; a plain char literal would end at the first zero.
    const row rows[] = {
        // encodings
        {"word saved in UTF-8", ad + "\n" + "未承諾広告\n", {"2 utf-8"}},
        {"UTF-8 word CP932 cannot hold", "絵文字😀\n", {"1 utf-8"}},
        {"word saved in EUC-JP (kana)", euc("あいう") + "\n", {"1 euc-jp"}},
        {"word saved in EUC-JP (kanji)", euc("広告") + "\n", {"1 euc-jp"}},
        {"bytes that are no CP932", "\x85xyz\n" + ad + "\n", {"1 not-cp932"}},
        {"lead byte at the end of the word", sale + "\x82\n", {"1 cut-word"}},
        {"lead byte at the end of a last line without a line end", ad + "\n" + sale + "\x93", {"2 cut-word"}},
        {"lead byte inside the word, with no trail byte after it", "ab\x93!cd\n", {"1 not-cp932"}},
        {"UTF-8 byte-order mark: no part of the first word", "\xEF\xBB\xBF" + ad + "\n" + sale + "\n", {}},
        {"UTF-16 list", "\xFF\xFE" "a\0b\0\n\0"s, {"1 byte-order-mark", "1 zero-byte", "2 unused"}},
        // white space
        {"trailing space", ad + " \n", {"1 trailing-space"}},
        {"leading tab", "\t" + ad + "\n", {"1 leading-space"}},
        {"ideographic space at the end", ad + "\x81\x40\n", {"1 trailing-space"}},
        {"line of one space", ad + "\n \n", {"2 only-space"}},
        {"line of tabs and spaces", ad + "\n\t \t\n", {"2 only-space"}},
        {"lone carriage return inside a word", "ab\rcd\n", {"1 carriage-return"}},
        {"two carriage returns before the line feed", "abcd\r\r\n", {"1 carriage-return"}},
        {"a record separator inside a word", "ab\x1e" "cd\n", {"1 control-byte"}},
        {"a tab inside a word is no control byte", "ab\tcd\n", {}},
        // where the list ends
        {"empty line in the middle", ad + "\n\n" + sale + "\nwords\n",
         {"2 list-end", "3 unused", "4 unused"}},
        {"CRLF empty line in the middle", ad + "\r\n\r\n" + sale + "\r\n", {"2 list-end", "3 unused"}},
        {"empty first line", "\n" + ad + "\n", {"1 list-end", "2 unused"}},
        {"zero byte in a word", ad + "\nab\0cd\n"s + sale + "\n", {"2 zero-byte", "3 unused"}},
        {"zero byte in the last line, no line end", ad + "\nab\0"s, {"2 zero-byte"}},
        // no word at all
        {"empty file", "", {"1 empty"}},
        {"only a line end", "\n", {"1 empty"}},
        {"only a byte-order mark", "\xEF\xBB\xBF", {"1 empty"}},
        {"zero byte first", "\0abc\n"s, {"1 zero-byte"}},
        // words that match too much or too little
        {"duplicate word", ad + "\n" + sale + "\n" + ad + "\n", {"3 duplicate"}},
        {"longer word holding an earlier one", sale + "\n" + sale + cp932("品") + "\n", {"2 redundant"}},
        {"longer word holding a later one", cp932("大特売会") + "\n" + sale + "\n", {"1 redundant"}},
        {"field name", "Content\n", {"1 header-word"}},
        {"part of a field name", "Transfer\n", {"1 header-word"}},
        {"example domain", "example\n", {"1 header-word"}},
        {"the charset the filter looks for", "ISO-2022-JP\n", {"1 header-word"}},
        {"one-letter word", "Z\n", {"1 short-word"}},
        {"two-letter word", "Z%\n", {"1 short-word"}},
        {"short word that is in headers too", "by\n", {"1 header-word", "1 short-word"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + escaped(r.list));
        // The list goes in as raw bytes, BOM and zero bytes included, and the whole joined finding
        // list is compared, so a missing, extra or reordered finding fails the row.
        EXPECT_EQ(joined(named(check_list(bytes_of(r.list)))), joined(r.findings));
    }
}

// Words nested in one another ("a", "aa", "aaa", ...): every longer word is
// redundant, and names the first-listed shorter word inside it, whichever
// way round the list runs; a word of another letter is left alone.
TEST(ListCheck, NestedWordsNameTheFirstListedWordInside) {
    constexpr std::size_t n = 300;
    for (const bool longest_first : {false, true}) {
        SCOPED_TRACE(longest_first ? "longest first" : "shortest first");
        std::string list;
        for (std::size_t k = 1; k <= n; ++k) list += std::string(longest_first ? n + 1 - k : k, 'a') + "\n";
        list += "zzz\n";
        std::vector<std::string> want, got;
        for (std::size_t line = 1; line <= n; ++line) {
            const std::size_t length = longest_first ? n + 1 - line : line;
            // The one-letter "a" holds no shorter word, so it alone among the a-words gets no
            // redundant finding.
            if (length == 1) continue;
            // Shortest first: "a" on line 1 is inside every word. Longest
            // first: the word on the next line is the first one inside.
            const std::size_t inside = longest_first ? line + 1 : 1;
            want.push_back(std::to_string(line) + " \"" + std::to_string(length) + " a\" (line " +
                           std::to_string(inside) + ")");
        }
        // Only redundant findings are collected; any other kind the check reports for these words
        // is skipped.
        for (const list_finding& f : check_list(bytes_of(list)).findings) {
            if (f.kind != finding_kind::redundant) continue;
            const std::size_t from = f.detail.find("(line ");
            ASSERT_NE(from, std::string::npos) << f.detail;
            got.push_back(std::to_string(f.line) + " \"" + std::to_string(f.word.size()) + " a\" " +
                          f.detail.substr(from, f.detail.find(')', from) + 1 - from));
        }
        // Comparing whole joined strings checks both the line each finding names and that every
        // longer a-word, and no other word, is reported.
        EXPECT_EQ(joined(got), joined(want));
    }
}

TEST(ListCheck, CleanListsHaveNoFinding) {
    // Each clean list exercises something the check must accept: CRLF line ends, an NEC special
    // character, half-width katakana, ASCII words, empty lines only at the end, and a last line
    // without a line end.
    const std::string clean[] = {
        cp932("未承諾広告") + "\n" + cp932("出会い") + "\n",
        cp932("未承諾広告") + "\r\n" + cp932("①限定") + "\r\n",  // CRLF, NEC special
        cp932("ｱﾀﾞﾙﾄ") + "\n" + cp932("ｶﾞｰﾙ") + "\n",              // half-width katakana, one even-length
        "viagra\nunsubscribe-now\n",
        cp932("未承諾広告") + "\n\n\n",                           // empty lines at the end lose nothing
        cp932("未承諾広告") + "\n" + cp932("特売"),                 // the last line needs no line end
    };
    for (const std::string& list : clean) {
        SCOPED_TRACE(escaped(list));
        // Clean means no finding of any kind, tidy ones included.
        EXPECT_EQ(joined(named(check_list(bytes_of(list)))), "");
    }
}

// Each row checks only the first finding: its word as shown to the reader, and one piece of text
// its detail must contain.
TEST(ListCheck, WordsShownInUtf8WithTheBytesTheyShouldHave) {
    const std::string ad = cp932("未承諾広告");
    struct shown_row {
        const char* name;
        std::string list;
        std::string word;
        std::string in_detail;
    } rows[] = {
        {"UTF-8 word in UTF-8, its CP932 bytes", "未承諾広告\n", "未承諾広告", "96 A2 8F B3 91 F8 8D 4C 8D 90"},
        {"EUC-JP word in UTF-8, its CP932 bytes", euc("あい") + "\n", "あい", "82 A0 82 A2"},
        {"emoji named", "絵文字😀\n", "絵文字😀", "U+1F600"},
        {"byte-order mark no part of the word", "\xEF\xBB\xBF" + ad + "\n" + ad + "\n", "未承諾広告", "line 1"},
        {"trailing space kept", ad + " \n", "未承諾広告 ", "white space"},
        {"tab and carriage return made visible", "a\tb\rc\n", "a\\tb\\rc", "carriage return"},
        {"bad byte in hex", "\xFF" + ad + "\n", "\\xFF未承諾広告", "byte FF at byte 1"},
        {"ideographic space made visible", "\x81\x40\n", "\\u3000", "white space"},
        {"the other word named", ad + "\n" + ad + "!\n", "未承諾広告!", "\"未承諾広告\" (line 1)"},
    };
    for (const shown_row& r : rows) {
        SCOPED_TRACE(r.name);
        const list_report report = check_list(bytes_of(r.list));
        // Stops the row before front() would be called on an empty findings vector.
        ASSERT_FALSE(report.findings.empty());
        EXPECT_EQ(report.findings.front().word, r.word);
        EXPECT_NE(report.findings.front().detail.find(r.in_detail), std::string::npos) << report.findings.front().detail;
    }
}

// The findings that keep a list from going live (convert refuses it, the
// milter neither starts with it nor takes it at any reload): a list not
// whole, a word that matches every message, or words that never match. The
// tidy others leave the rest of the list working.
TEST(ListCheck, FindingsThatKeepAListFromGoingLive) {
    using namespace std::string_literals;
    // blocks is true for a list that matches every message, can never match, or is not whole, and
    // false for findings that leave the list screening as meant.
    const std::string ad = cp932("未承諾広告");
    struct gate_row {
        const char* name;
        std::string list;
        bool blocks;
    } rows[] = {
        // match every message
        {"a line of one space", ad + "\n \n", true},
        {"an ideographic space alone", ad + "\n\x81\x40\n", true},
        {"a field name", ad + "\nTo\n", true},
        {"the charset's name", "ISO-2022-JP\n", true},
        // never match
        {"a UTF-8 word", "未承諾広告\n", true},
        {"an EUC-JP word", euc("広告") + "\n", true},
        {"a cut word: a lead byte at its end", ad + "\n\x93", true},
        {"bytes that are no CP932", "\x85xyz\n", true},
        {"a UTF-16 list", "\xFF\xFE" "a\0\n\0"s, true},
        {"an empty list", "", true},
        {"an empty line with words below it", ad + "\n\nviagra\n", true},
        {"a zero byte with words below it", ad + "\nab\0\nviagra\n"s, true},
        // worth fixing, but the list still screens as meant
        {"clean", ad + "\nviagra\n", false},
        {"trailing space", ad + " \nviagra\n", false},
        {"duplicate", ad + "\n" + ad + "\n", false},
        {"redundant", ad + "\n" + ad + "X\n", false},
        {"short word", ad + "\nZq\n", false},
        {"a UTF-8 byte-order mark", "\xEF\xBB\xBF" + ad + "\n", false},
        {"same canonical form", "viagra\n" + cp932("ＶＩＡＧＲＡ") + "\n", false},
        {"space between Japanese characters", cp932("未 公 開 株") + "\n", false},
        {"the last line without a line end", ad + "\nviagra", false},
        {"empty lines at the end", ad + "\n\n\n", false},
    };
    for (const gate_row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + escaped(r.list));
        const list_report report = check_list(bytes_of(r.list));
        // A list blocks exactly when blocking_findings returns anything; the joined findings are
        // printed to show which kinds were raised.
        EXPECT_EQ(!blocking_findings(report).empty(), r.blocks) << joined(named(report));
    }
}

TEST(ListCheck, LineNumbersAndCountOfUnusedWords) {
    const std::string list = "aaa1\naaa2\n\nbbb1\n\nbbb2\n";
    const list_report report = check_list(bytes_of(list));
    // Only the words above the first empty line are counted: aaa1 and aaa2.
    EXPECT_EQ(report.words, 2u);
    ASSERT_EQ(joined(named(report)), "[3 list-end][4 unused][6 unused]");
    // The list-end finding counts the words it leaves unused, here bbb1 and bbb2.
    EXPECT_NE(report.findings[0].detail.find("the 2 words below it"), std::string::npos);
    EXPECT_EQ(format_finding("NGWORD.txt", report.findings[1]),
              "NGWORD.txt:4: unused: \"bbb1\": below the empty line on line 3: never used");
    // An unused UTF-8 line is shown in UTF-8, not as CP932 would read it.
    const list_report utf8 = check_list(bytes_of("\n未承諾広告\n"));
    ASSERT_EQ(joined(named(utf8)), "[1 list-end][2 unused]");
    EXPECT_EQ(utf8.findings[1].word, "未承諾広告");
}

// Full-MIME mode reads the list as people write it: UTF-8 words as UTF-8,
// empty lines skipped; what it cannot read is still blocking, what it reads
// is no finding. The ISO-2022-JP mode reads the same files byte for byte.
TEST(ListCheck, EachModeReadsTheListItsOwnWay) {
    using namespace std::string_literals;
    const std::string ad = cp932("未承諾広告"), sale = cp932("特売");
    struct mode_row {
        const char* name;
        std::string list;
        std::vector<std::string> full_mime, iso_2022_jp;
    } rows[] = {
        {"UTF-8 words", "未承諾広告\n出会い系\n", {}, {"1 utf-8", "2 utf-8"}},
        {"UTF-8 words with a byte-order mark", "\xEF\xBB\xBF未承諾広告\n出会い系\n", {}, {"1 utf-8", "2 utf-8"}},
        {"UTF-8 and CP932 words mixed", "未承諾広告\n" + sale + "\n", {}, {"1 utf-8"}},
        {"the same word in UTF-8 and in CP932", "未承諾広告\n" + ad + "\n", {"2 duplicate"}, {"1 utf-8"}},
        {"UTF-8 word with a character CP932 lacks", "絵文字😀\n", {"1 utf-8"}, {"1 utf-8"}},
        {"empty line in the middle", "未承諾広告\n\n出会い系\n", {}, {"1 utf-8", "2 list-end", "3 unused"}},
        {"empty line in the middle, CP932", ad + "\n\n" + sale + "\n", {}, {"2 list-end", "3 unused"}},
        {"empty first line", "\n" + ad + "\n", {}, {"1 list-end", "2 unused"}},
        {"only empty lines", "\n\n", {"1 empty"}, {"1 empty"}},
        {"zero byte", ad + "\nab\0cd\n"s + sale + "\n", {"2 zero-byte", "3 unused"}, {"2 zero-byte", "3 unused"}},
        {"zero byte below an empty line", ad + "\n\nab\0\n"s + sale + "\n", {"3 zero-byte", "4 unused"},
         {"2 list-end", "3 unused", "4 unused"}},
        {"EUC-JP word", euc("広告") + "\n", {"1 euc-jp"}, {"1 euc-jp"}},
        {"CP932 word cut in its last character", ad + "\n" + sale + "\x93", {"2 cut-word"}, {"2 cut-word"}},
        {"UTF-8 word cut in its last character, no line end", "未承諾広告\n出会\xE3\x81", {"2 cut-word"},
         {"1 utf-8", "2 cut-word"}},
        {"bytes of no character", "\x85xyz\n", {"1 not-cp932"}, {"1 not-cp932"}},
        {"UTF-8 words in the header sample", "Content\n", {"1 header-word"}, {"1 header-word"}},
        {"UTF-8 same canonical form", "viagra\nＶＩＡＧＲＡ\n", {"2 same-canonical"}, {"2 utf-8"}},
        {"UTF-8 space between", "未 公 開 株\n", {"1 space-between"}, {"1 utf-8"}},
    };
    for (const mode_row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + escaped(r.list));
        EXPECT_EQ(joined(named(check_list(bytes_of(r.list), list_form::canonical))), joined(r.full_mime))
            << "full-MIME mode";
        EXPECT_EQ(joined(named(check_list(bytes_of(r.list), list_form::as_written))), joined(r.iso_2022_jp))
            << "ISO-2022-JP mode";
    }
}

// A list cut short blocks; a list with only tidy findings does not.
TEST(ListCheck, ACutListBlocksATidyOneDoesNot) {
    const std::string full = cp932("未承諾広告\n出会い系\n東京\n特売\n");
    // Every prefix of the list from one byte to one short of the whole is checked in both forms.
    for (std::size_t cut = 1; cut < full.size(); ++cut) {
        const std::string part = full.substr(0, cut);
        SCOPED_TRACE("cut at byte " + std::to_string(cut) + ": " + escaped(part));
        // Every double-byte character cut after its first byte blocks.
        const bool half_char = static_cast<unsigned char>(part.back()) >= 0x81 && part.back() != '\n' &&
                               [&] {
                                   std::size_t i = 0;
                                   while (i < part.size()) i += static_cast<unsigned char>(part[i]) >= 0x81 ? 2 : 1;
                                   return i > part.size();
                               }();
        for (const list_form form : {list_form::as_written, list_form::canonical}) {
            const list_report report = check_list(bytes_of(part), form);
            EXPECT_EQ(!blocking_findings(report).empty(), half_char) << joined(named(report));
            // The last line counts as open only when the prefix does not end in a line feed and
            // holds at least one line feed before that; a lone first line without a line end is
            // not reported as open.
            EXPECT_EQ(report.last_line_open, part.back() != '\n' && part.find('\n') != std::string::npos);
        }
    }
    const std::string tidy = cp932("未承諾広告\n未承諾広告\nＶＩＡＧＲＡ\nviagra\nZq\n未承諾広告です\n未 公 開 株\n");
    for (const list_form form : {list_form::as_written, list_form::canonical}) {
        const list_report report = check_list(bytes_of(tidy), form);
        EXPECT_EQ(joined(named(report)), "[2 duplicate][4 same-canonical][5 short-word][6 redundant][7 space-between]");
        EXPECT_TRUE(blocking_findings(report).empty());
        // Every finding is either blocking or tidy: with none blocking, the tidy list holds them
        // all.
        EXPECT_EQ(tidy_findings(report).size(), report.findings.size());
    }
}

TEST(ListCheck, TheEncodingOfAWholeFileIsNamed) {
    using namespace std::string_literals;
    struct encoding_row {
        const char* name;
        std::string text;
        list_encoding encoding;
    } rows[] = {
        {"UTF-8", "未承諾広告\nviagra\n", list_encoding::utf8},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF未承諾広告\n", list_encoding::utf8},
        {"ASCII", "viagra\n", list_encoding::utf8},
        {"Shift_JIS", cp932("未承諾広告\n出会い系\n"), list_encoding::cp932},
        {"Shift_JIS half-width katakana", cp932("ｱﾀﾞﾙﾄ\n"), list_encoding::cp932},
        {"EUC-JP", euc("未承諾広告\nあいう\n"), list_encoding::euc_jp},
        {"UTF-16 little-endian", iconv_convert("\xEF\xBB\xBF未承諾広告\n", "UTF-8", "UTF-16LE"), list_encoding::utf16},
        {"UTF-16 big-endian", iconv_convert("\xEF\xBB\xBF未承諾広告\n", "UTF-8", "UTF-16BE"), list_encoding::utf16},
        {"bytes of no encoding", "\x85\xFF\n", list_encoding::unknown},
    };
    for (const encoding_row& r : rows) {
        SCOPED_TRACE(r.name);
        // The enum values are compared as ints so a failing row prints numbers; pure ASCII is
        // expected to be named UTF-8.
        EXPECT_EQ(static_cast<int>(guess_list_encoding(bytes_of(r.text))), static_cast<int>(r.encoding));
    }
}

}  // namespace
}  // namespace ngscreen::list

// Tests tools/list/list_convert.cpp and src/inspect/cp932_text.cpp: UTF-8 word lists to
// CP932 lists (line ends, byte-order mark, empty lines, characters CP932
// cannot hold, bad UTF-8), the corpus's labelled phrases converted and read
// back, and words shown with their invisible bytes.
#include <gtest/gtest.h>

#include <fstream>

#include "inspect/cp932_text.h"
#include "list/list_convert.h"
#include "support/test_support.h"

namespace ngscreen::list {
namespace {

using ngscreen::testing::escaped;
using ngscreen::testing::from_hex;
using ngscreen::testing::iconv_convert;

// Expected CP932 bytes come from iconv rather than from the code under test, so a mapping mistake
// in convert_word_list shows up as a mismatch.
std::string cp932(std::string_view utf8) { return iconv_convert(utf8, "UTF-8", "CP932"); }

TEST(ListConvert, ListsTable) {
    // One case: the UTF-8 input, the CP932 list expected, the word count, and how many empty lines
    // the conversion drops.
    struct row {
        const char* name;
        std::string in;
        std::string out;
        std::size_t words, dropped;
    } rows[] = {
        {"LF lines", "未承諾\n広告\n", cp932("未承諾\n広告\n"), 2, 0},
        {"CRLF lines become LF", "未承諾\r\n広告\r\n", cp932("未承諾\n広告\n"), 2, 0},
        {"last line gets its line end", "未承諾\n広告", cp932("未承諾\n広告\n"), 2, 0},
        {"byte-order mark dropped", "\xEF\xBB\xBF未承諾\n", cp932("未承諾\n"), 1, 0},
        {"empty lines dropped, not ending the list", "未承諾\n\n\r\n広告\n\n", cp932("未承諾\n広告\n"), 2, 3},
        {"everyday characters outside JIS X 0208", "①～㈱Ⅲ\n", cp932("①～㈱Ⅲ\n"), 1, 0},
        {"wave dash typed as U+301C", "〜\n", "\x81\x60\n", 1, 0},
        {"minus sign typed as U+2212", "−\n", "\x81\x7C\n", 1, 0},
        {"half-width katakana", "ｱﾀﾞﾙﾄ\n", cp932("ｱﾀﾞﾙﾄ\n"), 1, 0},
        {"spaces and tabs kept", " a\tb \n", " a\tb \n", 1, 0},
        {"empty input", "", "", 0, 0},
    };
    for (const row& r : rows) {
        // The input is printed escaped, so carriage returns and control bytes in a failing case
        // stay readable.
        SCOPED_TRACE(std::string(r.name) + ": " + escaped(r.in));
        const list_conversion c = convert_word_list(bytes_of(r.in));
        // The streamed message is evaluated only when the assertion fails, that is, only when
        // failure is set, so dereferencing it there is sound.
        ASSERT_FALSE(c.failure) << c.failure->what;
        // Both sides are escaped so a byte mismatch prints as visible escapes. In the empty-lines
        // row, two LF-only blank lines and one CRLF blank line give a dropped count of 3 beside 2
        // words.
        EXPECT_EQ(escaped(c.list), escaped(r.out));
        EXPECT_EQ(c.words, r.words);
        EXPECT_EQ(c.empty_lines_dropped, r.dropped);
    }
}

TEST(ListConvert, RefusedWithLineAndCharacter) {
    using namespace std::string_literals;
    // A refused case: the 1-based line of the offending character and a piece of text the failure
    // message must contain.
    struct row {
        const char* name;
        std::string in;
        std::size_t line;
        std::string what;
    } rows[] = {
        {"emoji", "未承諾\n広告😀\n", 2, "U+1F600 \"😀\" has no CP932 code"},
        {"character of JIS X 0213 only", "a\n\nb\n𠀋\n", 4, "U+2000B"},
        {"zero byte", "ab\0c\n"s, 1, "U+0000"},
        {"bytes that are not UTF-8", "ok\n" + cp932("広告") + "\n", 2, "is no UTF-8"},
        {"overlong UTF-8 form", "\xC0\xAF\n", 1, "byte C0 at byte 1 is no UTF-8"},
        {"UTF-8 surrogate", "\xED\xA0\x80\n", 1, "is no UTF-8"},
        {"lone carriage return", "ab\rcd\n", 1, "carriage return at byte 3"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + escaped(r.in));
        const list_conversion c = convert_word_list(bytes_of(r.in));
        ASSERT_TRUE(c.failure);
        EXPECT_EQ(c.failure->line, r.line);
        // A substring match, because the message carries more than the row records, such as the
        // byte position.
        EXPECT_NE(c.failure->what.find(r.what), std::string::npos) << c.failure->what;
        EXPECT_TRUE(c.list.empty()) << "nothing of a list that stops is kept";
    }
}

// Every Japanese phrase the corpus labels, converted as a one-word list,
// gives the CP932 bytes the label records, and reads back to the phrase.
TEST(ListConvert, CorpusPhrasesRoundTrip) {
    int phrases = 0;
    for (const ngscreen::testing::corpus_label& row : ngscreen::testing::corpus_labels()) {
        // Each label row must have exactly four columns; a malformed corpus stops the test rather
        // than being read with the wrong fields.
        ASSERT_EQ(row.columns, 4u) << row.file;
        const std::string& phrase = row.phrase;
        SCOPED_TRACE(row.file + " " + phrase);
        // The phrase gets a line end so it forms a one-word list. The expected list is the bytes
        // recorded in hex plus that LF.
        const list_conversion c = convert_word_list(bytes_of(phrase + "\n"));
        ASSERT_FALSE(c.failure) << c.failure->what;
        EXPECT_EQ(escaped(c.list), escaped(from_hex(row.phrase_hex) + "\n"));
        // Drops the trailing LF so show_cp932 sees only the word. The assertions above guarantee
        // the list holds at least that byte.
        const byte_view word = byte_view(c.list).first(c.list.size() - 1);
        EXPECT_EQ(show_cp932(word), phrase);
        ++phrases;
    }
    // Guards against an empty corpus, where the loop would pass having checked nothing.
    EXPECT_GT(phrases, 0);
}

TEST(Cp932Text, ShownWithInvisibleBytesMadeVisible) {
    using namespace std::string_literals;
    struct row {
        const char* name;
        std::string cp932_bytes;
        std::string shown;
    } rows[] = {
        {"kana and ASCII", "\x82\xA0" "A", "あA"},
        {"half-width katakana", "\xB1", "ｱ"},
        {"backslash and quote escaped", "a\\\"b", "a\\\\\\\"b"},
        {"tab, carriage return, control byte", "\t\r\x01", "\\t\\r\\x01"},
        {"zero byte", "a\0b"s, "a\\x00b"},
        {"bytes that are never characters", "\x80\xA0\xFD\xFF", "\\x80\\xA0\\xFD\\xFF"},
        {"lead byte at the end", "a\x82", "a\\x82"},
        {"lead byte before a byte that is no trail", "\x82\x20", "\\x82 "},
        {"pair without a character: trail read again", "\x85\x41", "\\x85A"},
        {"ideographic space", "\x81\x40", "\\u3000"},
        {"NEC special character", "\x87\x40", "①"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // The rows show the rules: a byte that is no readable character becomes \xNN. A pair with
        // no character prints its lead byte and then reads the trail byte again on its own, so 85
        // 41 gives \x85 then A.
        EXPECT_EQ(show_cp932(bytes_of(r.cp932_bytes)), r.shown);
    }
}

}  // namespace
}  // namespace ngscreen::list

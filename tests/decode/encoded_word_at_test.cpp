// encoded_word_at_test.cpp — encoded_word_at (decode/header_words.cpp): the
// parts of any encoded word at a position, and why there is none. Rows: a
// word, each way a "=?" begins none, and the end of the span.
#include <gtest/gtest.h>

#include <string>

#include "decode/header_words.h"
#include "support/test_support.h"

namespace ngscreen::testing {
namespace {

struct row {
    const char* name;
    std::string text;
    std::size_t at;
    transform_stop stop;
    std::string charset, text_part;
    char letter;
    std::size_t end;
};

const row rows[] = {
    // words
    {"B word", "=?UTF-8?B?44GC?= x", 0, transform_stop::end, "UTF-8", "44GC", 'B', 16},
    {"q word later in a line", "a =?iso-2022-jp?q?=1B?=", 2, transform_stop::end, "iso-2022-jp", "=1B", 'q', 23},
    {"empty text", "=?x?B?" "?=", 0, transform_stop::end, "x", "", 'B', 8},
    {"empty charset", "=?" "?Q?a?=", 0, transform_stop::end, "", "a", 'Q', 8},
    {"any letter", "=?c?Z?t?=", 0, transform_stop::end, "c", "t", 'Z', 9},
    // no word at this "=?"
    {"no question mark after the charset", "=?UTF-8", 0, transform_stop::error, "", "", 0, 0},
    {"letter but no second question mark", "=?UTF-8?BB44?=", 0, transform_stop::error, "", "", 0, 0},
    {"question mark at the very end", "=?UTF-8?", 0, transform_stop::error, "", "", 0, 0},
    {"no =? at the position", "x=?a?B?b?=", 0, transform_stop::error, "", "", 0, 0},
    // no closing "?=" anywhere after the letter
    {"unclosed", "=?UTF-8?B?44GC", 0, transform_stop::unclosed, "", "", 0, 0},
    {"closing inside the letter part is not taken", "=?a?=?x", 0, transform_stop::unclosed, "", "", 0, 0},
};

TEST(EncodedWordAt, RowsGiveTheirParts) {
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ", text " + escaped(r.text));
        const encoded_word_parts w = encoded_word_at(bytes_of(r.text), r.at);
        EXPECT_EQ(static_cast<int>(w.stop), static_cast<int>(r.stop));
        if (r.stop != transform_stop::end) continue;
        EXPECT_EQ(escaped(w.charset), escaped(r.charset));
        EXPECT_EQ(escaped(w.text), escaped(r.text_part));
        EXPECT_EQ(w.letter, static_cast<byte>(r.letter));
        EXPECT_EQ(w.end, r.end);
    }
}

}  // namespace
}  // namespace ngscreen::testing

// Tests tools/explain/sjis_display.cpp and word_display.cpp: Shift_JIS shown
// as UTF-8 unit by unit (characters, half-width katakana, bytes shown in hex),
// the terminal widths, a Shift_JIS terminal, and the hex and word helpers.
// Expected characters come from iconv through the test support, not from the
// code under test.
#include <gtest/gtest.h>

#include "explain/sjis_display.h"
#include "explain/word_display.h"
#include "support/test_support.h"

namespace ngscreen::explain {
namespace {

using namespace std::string_literals;
using testing::escaped;
using testing::from_hex;
using testing::to_sjis;

// Whether this build converts at all (without iconv every non-ASCII byte is hex).
bool converts() {
    sjis_display d;
    return d.show(bytes_of(to_sjis("\xE3\x81\x82"))) == "\xE3\x81\x82";
}

struct unit_row {
    const char* name;
    std::string text;                  // Shift_JIS bytes
    std::vector<std::string> shown;    // one per unit
    std::vector<int> columns;
};

TEST(SjisDisplay, UnitsTable) {
    if (!converts()) GTEST_SKIP() << "built without iconv";
    const unit_row rows[] = {
        // characters
        {"ascii", "A~ ", {"A", "~", " "}, {1, 1, 1}},
        {"backslash is no yen sign", "\\", {"\\"}, {1}},
        {"double-byte", to_sjis("\xE3\x81\x82\xE6\x97\xA5"), {"\xE3\x81\x82", "\xE6\x97\xA5"}, {2, 2}},
        {"trail byte that looks like a backslash", to_sjis("\xE3\x82\xBD"), {"\xE3\x82\xBD"}, {2}},
        {"half-width katakana", "\xB1", {"\xEF\xBD\xB1"}, {1}},
        {"mixed", to_sjis("\xE3\x81\x82") + "A", {"\xE3\x81\x82", "A"}, {2, 1}},
        // bytes that are no character are shown in hex, never dropped
        {"lead byte last", "A\x85", {"A", "<85>"}, {1, 4}},
        {"control byte", "\x01", {"<01>"}, {4}},
        {"delete", "\x7F", {"<7F>"}, {4}},
        {"line feed", "\n", {"<0A>"}, {4}},
        {"not lead bytes", "\x80\xA0\xFD\xFF", {"<80>", "<A0>", "<FD>", "<FF>"}, {4, 4, 4, 4}},
        {"lead byte takes a control byte along", "\x82\n", {"<82><0A>"}, {8}},
        {"unassigned pair", "\x85\x40", {"<85><40>"}, {8}},
        {"empty", "", {}, {}},
    };
    for (const unit_row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + escaped(r.text));
        sjis_display display(display_target::utf8);
        std::vector<std::string> shown;
        std::vector<int> columns;
        std::size_t next = 0;
        for (const display_unit& u : display.units(bytes_of(r.text), 0, r.text.size())) {
            EXPECT_EQ(u.offset, next);
            next = u.offset + u.length;
            shown.push_back(u.shown);
            columns.push_back(u.columns);
        }
        EXPECT_EQ(next, r.text.size());
        EXPECT_EQ(shown, r.shown);
        EXPECT_EQ(columns, r.columns);
    }
}

// A range that ends inside a character still shows the character whole.
TEST(SjisDisplay, RangeTakesTheLastCharacterWhole) {
    if (!converts()) GTEST_SKIP() << "built without iconv";
    const std::string text = "A" + to_sjis("\xE3\x81\x82") + "B";
    sjis_display display;
    const std::vector<display_unit> units = display.units(bytes_of(text), 1, 2);
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].shown, "\xE3\x81\x82");
    EXPECT_EQ(units[0].length, 2u);
    EXPECT_TRUE(display.units(bytes_of(text), 2, 99).size() == 2);  // `to` past the end is the end
}

// A Shift_JIS terminal gets the characters' own bytes; hex stays hex.
TEST(SjisDisplay, ShiftJisTargetKeepsTheBytes) {
    if (!converts()) GTEST_SKIP() << "built without iconv";
    const std::string text = to_sjis("\xE3\x81\x82") + "\xB1" + "\x85";
    sjis_display display(display_target::shift_jis);
    EXPECT_EQ(escaped(display.show(bytes_of(text))), escaped(to_sjis("\xE3\x81\x82") + "\xB1<85>"));
}

TEST(WordDisplay, HexTable) {
    const struct {
        const char* name;
        std::string bytes;
        const char* spaced;
        const char* mark;  // of the first byte
    } rows[] = {
        {"one byte", "\x0A", "0A", "<0A>"},
        {"upper-case digits", from_hex("96 A2 8F B3"), "96 A2 8F B3", "<96>"},
        {"zero and ff", "\0\xFF"s, "00 FF", "<00>"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(hex_bytes(bytes_of(r.bytes)), r.spaced);
        std::string mark;
        append_hex_mark(mark, static_cast<byte>(r.bytes[0]));
        EXPECT_EQ(mark, r.mark);
    }
    EXPECT_EQ(hex_bytes({}), "");
}

TEST(WordDisplay, ListWords) {
    const std::string list_text = "viagra\n" + to_sjis("\xE6\x9C\xAA\xE6\x89\xBF\xE8\xAB\xBE") + "\n";
    const ng_list list = load_ng_list(testing::to_bytes(list_text));
    ASSERT_EQ(list.words.size(), 2u);
    EXPECT_EQ(word_hex(list, 0), "766961677261");
    EXPECT_EQ(word_hex(list, 1), "96A28FB3" "91F8");
    sjis_display display;
    EXPECT_EQ(quoted_word(list, 0, display), "\"viagra\"");
    if (converts()) {
        EXPECT_EQ(quoted_word(list, 1, display), "\"\xE6\x9C\xAA\xE6\x89\xBF\xE8\xAB\xBE\"");
    }
}

}  // namespace
}  // namespace ngscreen::explain

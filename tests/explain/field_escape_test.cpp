// Tests tools/explain/field_escape.cpp: JSON strings (escapes by name, control
// bytes, valid and broken UTF-8) and tsv fields.
#include <gtest/gtest.h>

#include "explain/field_escape.h"
#include "support/test_support.h"

namespace ngscreen::explain {
namespace {

using namespace std::string_literals;
using testing::escaped;

// One case of either table: its name, the input bytes and the exact output expected, held as
// std::string so a row can carry a zero byte (the "zero byte" row builds it with the s suffix).
struct row {
    const char* name;
    std::string in, out;
};

TEST(FieldEscape, JsonStringTable) {
    const row rows[] = {
        // main path
        {"empty", "", R"("")"},
        {"plain ascii", "box#2 a.eml", R"("box#2 a.eml")"},
        {"quote and backslash", R"(a"b\c)", R"("a\"b\\c")"},
        {"named controls", "\n\r\t\b\f", R"("\n\r\t\b\f")"},
        {"other controls as u00", "\x01\x1F\x7F"s, R"("\u0001\u001f\u007f")"},
        {"zero byte", "a\0b"s, R"("a\u0000b")"},
        // valid UTF-8 passes whole
        {"two-byte sequence", "\xC3\xA9", "\"\xC3\xA9\""},
        {"three-byte sequence", "\xE3\x81\x82", "\"\xE3\x81\x82\""},
        {"four-byte sequence", "\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
        {"last code point", "\xF4\x8F\xBF\xBF", "\"\xF4\x8F\xBF\xBF\""},
        // bytes that are not valid UTF-8 become their Latin-1 reading
        {"lone high byte", "a\xFF", R"("a\u00ff")"},
        {"lone continuation", "\x80", R"("\u0080")"},
        {"overlong two-byte", "\xC0\xAF", R"("\u00c0\u00af")"},
        {"overlong three-byte", "\xE0\x80\xAF", R"("\u00e0\u0080\u00af")"},
        {"surrogate", "\xED\xA0\x80", R"("\u00ed\u00a0\u0080")"},
        {"above last code point", "\xF4\x90\x80\x80", R"("\u00f4\u0090\u0080\u0080")"},
        {"sequence cut by the end", "\xE3\x81", R"("\u00e3\u0081")"},
        {"sequence cut by ascii", "\xE3\x81" "A", R"("\u00e3\u0081A")"},
        {"shift_jis bytes", "\x82\xA0", R"("\u0082\u00a0")"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + escaped(r.in));
        // The expected text carries its own quotes, so json_string must add them; both sides go
        // through escaped, the helper the trace uses.
        EXPECT_EQ(escaped(json_string(r.in)), escaped(r.out));
    }
}

TEST(FieldEscape, TsvFieldTable) {
    // Only tab, line feed, carriage return and backslash change; backslash is doubled, so an input
    // backslash followed by t comes out as two backslashes and t and cannot be read back as an
    // escaped tab.
    const row rows[] = {
        {"empty", "", ""},
        {"plain", "a b", "a b"},
        {"tab", "a\tb", R"(a\tb)"},
        {"line feed", "a\nb", R"(a\nb)"},
        {"carriage return", "a\rb", R"(a\rb)"},
        {"backslash first, so escapes stay apart", R"(a\tb)", R"(a\\tb)"},
        {"other bytes as they are", "\x01\x82\xA0\xFF\"", "\x01\x82\xA0\xFF\""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + escaped(r.in));
        EXPECT_EQ(escaped(tsv_field(r.in)), escaped(r.out));
    }
}

// No escaped field may split a row, whatever its bytes.
TEST(FieldEscape, NoFieldHoldsASeparator) {
    std::string every_byte;
    // Each of the 256 byte values once, the zero byte included.
    for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
    const std::string tsv = tsv_field(every_byte);
    EXPECT_EQ(tsv.find_first_of("\t\n\r"), std::string::npos);
    const std::string json = json_string(every_byte);
    // Read as unsigned char so bytes from 0x80 up are not negative; every byte at or above 0x20
    // means no raw control byte is left in the string.
    for (char c : json) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << escaped(json);
}

}  // namespace
}  // namespace ngscreen::explain

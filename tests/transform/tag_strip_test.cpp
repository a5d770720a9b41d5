// Tests src/transform/html/tag_strip.cpp: tags, stray angle brackets, unclosed
// tags, and the body split across lines. Every table row runs through the
// plain reference too.
#include <gtest/gtest.h>

#include "reference/tag_strip.h"
#include "support/test_support.h"
#include "transform/html/tag_strip.h"

namespace ngscreen {
namespace {

using testing::escaped;

// Runs strip_tags into a separate buffer and keeps only the bytes it reports as written.
std::string strip(std::string_view in) {
    // One byte longer than the input and filled with 0xEE, so a write past the end shows up in the
    // compared text.
    std::vector<byte> out(in.size() + 1, 0xEE);
    const std::size_t n = strip_tags(bytes_of(in), out.data());
    return std::string(as_chars(byte_view(out.data(), n)));
}

struct row {
    const char* name;
    std::string in, out;
};

TEST(TagStrip, StripsTable) {
    // Each "<" opens a tag that only the next ">" closes, with no regard for quotes, comments or
    // nesting. So "if a < b then c > d" keeps "if a " and " d".
    const row rows[] = {
        {"plain", "hello", "hello"},
        {"tags", "<p>a<b>b</b>c</p>", "abc"},
        {"greater-than outside a tag", "1 > 0", "1 > 0"},
        {"comparison starts a tag", "if a < b then c > d", "if a  d"},
        {"unclosed tag drops the rest", "text<br", "text"},
        {"lone less-than at end", "a<", "a"},
        {"no nesting", "<a <b> c>d", " c>d"},
        {"quoted greater-than ends the tag", "<a title=\"x>y\">z", "y\">z"},
        {"comment ends at first greater-than", "<!-- a > b -->c", " b -->c"},
        {"script text stays", "<script>var x;</script>", "var x;"},
        {"character reference stays", "a&amp;b", "a&amp;b"},
        {"multi-line tag", "a<div\nclass=x\n>b\nc", "ab\nc"},
        {"line feeds outside stay", "<p>\n</p>\n", "\n\n"},
        {"shift_jis bytes", "<b>\x82\xA0</b>", "\x82\xA0"},
        {"empty", "", ""},
        {"zero byte ends input", std::string("a<b>c\0<d>e", 10), "ac"},
    };
    // Each row must give the same text from strip_tags and from the plain reference.
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + escaped(r.in));
        EXPECT_EQ(escaped(strip(r.in)), escaped(r.out));
        EXPECT_EQ(escaped(reference::reference_strip_tags(r.in)), escaped(r.out)) << "reference";
    }
}

TEST(TagStrip, StripsInPlace) {
    const std::string text = "<html><body>\x88\x9F<br>x</body></html>";
    std::vector<byte> buf(text.begin(), text.end());
    // The output pointer is the input's own start, so the stripped text overwrites the input as it
    // is read. The Shift_JIS pair must survive untouched.
    const std::size_t n = strip_tags(buf, buf.data());
    EXPECT_EQ(escaped(byte_view(buf.data(), n)), escaped("\x88\x9Fx"));
}

}  // namespace
}  // namespace ngscreen

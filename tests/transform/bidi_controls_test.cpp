// Tests bidi_controls.cpp: the right-to-left override in UTF-8 HTML is
// spelled as a reference, so that after the tags are removed it turns round
// the text a reader sees and never the markup.
#include <gtest/gtest.h>

#include "support/test_support.h"
#include "transform/html/bidi_controls.h"
#include "transform/html/char_refs.h"
#include "transform/html/html_text.h"
#include "transform/charsets/utf8_to_cp932.h"

namespace ngscreen {
namespace {

using testing::escaped;

std::string as_string(const std::vector<byte>& v) { return std::string(v.begin(), v.end()); }

TEST(BidiControls, ControlsSpelledAsReferences) {
    const struct {
        const char* name;
        std::string in, out;
        bool holds_override;
    } rows[] = {
        {"override and pop", "\u202E<b>ab</b>\u202C", "&#8238;<b>ab</b>&#8236;", true},
        {"paragraph separator", "a\u2029b", "a&#8233;b", false},
        {"other E2 80 characters stay", "\u2014\u200B\u2028", "\u2014\u200B\u2028", false},
        {"a cut sequence at the end stays", "ab\xE2\x80", "ab\xE2\x80", false},
        {"E2 alone", "\xE2" "a", "\xE2" "a", false},
        {"nothing to do", "plain <p>text</p>", "plain <p>text</p>", false},
        {"empty", "", "", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(holds_bidi_override(bytes_of(r.in)), r.holds_override);
        EXPECT_EQ(escaped(as_string(bidi_controls_as_refs(bytes_of(r.in)))), escaped(r.out));
    }
}

// The stages in the order an HTML part takes them: the override turns round
// the text between the tags, as a browser shows it.
TEST(BidiControls, HtmlTextIsTurnedRoundNotItsTags) {
    const struct {
        const char* name;
        std::string html, seen;
    } rows[] = {
        {"tags inside the override", "<p>\u202E<b>ar</b>gaiv\u202C!</p>", "viagra!"},
        {"override to the end", "<p>x \u202Ec<i>b</i>a", "x abc"},
        {"a reference inside stays whole", "\u202Eb&amp;a\u202C", "a&b"},
        {"no override", "<b>abc</b>", "abc"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<byte> text = bidi_controls_as_refs(bytes_of(r.html));
        bool japanese = false;
        text.resize(convert_utf8_to_cp932(text, text.data(), japanese));
        text.resize(strip_html(text, text.data()));
        text.resize(decode_char_refs(text, text.data(), japanese));
        EXPECT_EQ(escaped(as_string(text)), escaped(r.seen));
    }
}

}  // namespace
}  // namespace ngscreen

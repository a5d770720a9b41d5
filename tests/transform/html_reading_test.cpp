// Tests html_text.cpp against the browser's reading of HTML: the comment
// forms, quoted attributes, raw-text and RCDATA elements, hidden content and
// reversed content, each with near misses that must read as before. Rows
// run out of place and in place; the output is never longer than the input.
#include <gtest/gtest.h>

#include "support/test_support.h"
#include "transform/html/html_text.h"

namespace ngscreen {
namespace {

using testing::escaped;

// One case: in is handed to strip_html as raw bytes, and out is the exact bytes expected. Japanese
// rows build both with sjis so that they carry CP932.
struct row {
    const char* name;
    std::string in;
    std::string out;
};

// Each row runs twice: once into a separate buffer, then in place over a copy of the input, and
// both runs must give out. The separate run also checks the returned length against the input's
// and that nothing was written at index in.size().
void check_rows(const std::vector<row>& rows) {
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + escaped(r.in));
        // One byte longer than the input and filled with 0xEE, so a write at the input's length
        // changes out[in.size()] and the check below reports it.
        std::vector<byte> out(r.in.size() + 1, 0xEE);
        const std::size_t n = strip_html(bytes_of(r.in), out.data());
        EXPECT_LE(n, r.in.size());
        EXPECT_EQ(out[r.in.size()], 0xEE) << "wrote past the input's length";
        EXPECT_EQ(escaped(byte_view(out.data(), n)), escaped(r.out));
        std::vector<byte> buf(r.in.begin(), r.in.end());
        // Source and destination are the same buffer here, so this run checks that strip_html
        // still reads correctly while overwriting its own input.
        const std::size_t m = strip_html(buf, buf.data());
        EXPECT_EQ(escaped(byte_view(buf.data(), m)), escaped(r.out)) << "in place";
    }
}

// Turns UTF-8 literals into CP932 through iconv, so kana and kanji rows give strip_html the
// multibyte bytes it meets in screened text.
std::string sjis(std::string_view utf8) { return testing::iconv_convert(utf8, "UTF-8", "CP932"); }

// Comment forms as the HTML tokenizer ends them. In "the first of the two ends wins", --!> closes
// the comment, so the " y -->" that follows is ordinary text: a<!-- x --!> y -->b reads as a y
// -->b.
TEST(HtmlReading, Comments) {
    check_rows({
        {"abrupt empty comment", "a<!-->b-->c", "ab-->c"},
        {"abrupt empty comment with a dash", "a<!--->b-->c", "ab-->c"},
        {"comment ended by --!>", "a<!-- x --!>b", "ab"},
        {"the first of the two ends wins", "a<!-- x --!> y -->b", "a y -->b"},
        {"empty comment", "a<!---->b", "ab"},
        {"a run of dashes before >", "a<!-- x ---->b", "ab"},
        {"dashes that end nothing, then the end", "a<!-- x -- y --! z --x-->b", "ab"},
        {"-->  before a later --!>", "a<!-- x -->b--!>c", "ab--!>c"},
        {"an unclosed comment runs to the end", "a<!-- x -- y --!", "a"},
        {"many comments, none ended by --!>", "a<!-- 1 -->b<!-- 2 -->c<!-- 3 -->d", "abcd"},
        {"bogus comment", "a<?xml x?>b", "ab"},
        {"end tag without a letter", "a</ x>b</>c", "abc"},
        // Near misses: a plain comment reads as before.
        {"plain comment", "a<!-- <b> -->b", "ab"},
    });
}

// A > inside a quoted value does not end the tag. When the quote is never closed, as in a<p
// title="x>b, the tag runs to the end of input and only a is left.
TEST(HtmlReading, Attributes) {
    check_rows({
        {"a > in a double-quoted value", "a<p title=\"x>y\">b", "ab"},
        {"a > in a single-quoted value", "a<p title='x>y'>b", "ab"},
        {"a > in a value that would open a comment", "a<p title=\"<!--\">b-->c", "ab-->c"},
        {"a > in a value that would open a style", "a<p title='<style>'>b", "ab"},
        {"a quote in a name is no value", "a<p \"x>b", "ab"},
        {"unquoted value", "a<p title=x>b", "ab"},
        {"value not closed", "a<p title=\"x>b", "a"},
    });
}

// The content of title, textarea, xmp and plaintext stays as text with its markup, while the
// content of script, style, iframe, noembed and noframes goes. An end tag counts only when its
// name ends there, so </styles> leaves style open until </style>.
TEST(HtmlReading, RawTextAndRcdata) {
    check_rows({
        {"title holding a comment start", "<title>a<!--</title>b-->c", "a<!--b-->c"},
        {"textarea is text", "<textarea><b>x</b></textarea>y", "<b>x</b>y"},
        {"xmp is text", "<xmp><i>a</i></xmp>", "<i>a</i>"},
        {"iframe content removed", "a<iframe>x</iframe>b", "ab"},
        {"noembed and noframes removed", "a<noembed>x</noembed><noframes>y</noframes>b", "ab"},
        {"script holding a comment", "a<script><!-- x</script>b", "ab"},
        {"end tag name must end", "a<style>x</styles>y</style>b", "ab"},
        {"plaintext to the end", "a<plaintext><b>x</b>", "a<b>x</b>"},
        {"style in capitals", "a<STYLE>p{}</Style >b", "ab"},
    });
}

// A hidden element goes together with everything up to its matching end tag, counting nested tags
// of the same name, so a<span hidden>x<span>y</span>z</span>b gives ab. A void element or a hidden
// input hides nothing after itself. A property or class that merely contains the word does not
// count.
TEST(HtmlReading, HiddenContent) {
    check_rows({
        {"display none", sjis("未<span style=\"display:none\">x</span>公開株"), sjis("未公開株")},
        {"display none in capitals with spaces", "a<span style='DISPLAY : NONE ;'>x</span>b", "ab"},
        {"visibility hidden", "a<b style=\"color:red;visibility:hidden\">x</b>b", "ab"},
        {"font-size 0", "a<font style=\"font-size:0px\">x</font>b", "ab"},
        {"font-size 0 alone", "a<span style=\"font-size: 0\">x</span>b", "ab"},
        {"hidden attribute", "a<div hidden>x</div>b", "ab"},
        {"nested same name", "a<span hidden>x<span>y</span>z</span>b", "ab"},
        {"ruby readings", sjis("<ruby>未<rt>み</rt>公<rp>(</rp><rt>こう</rt><rp>)</rp></ruby>開株"), sjis("未公開株")},
        {"rt ended by the next rt", sjis("<ruby>未<rt>み<rt>x</ruby>公"), sjis("未公")},
        {"p ended by the next p", "<p style=display:none>x<p>y", "y"},
        {"hidden element's raw text", "a<div hidden><style>s</style><title>t</title></div>b", "ab"},
        // Near misses: what is seen stays.
        {"display block", "a<span style=\"display:block\">x</span>b", "axb"},
        {"font-size 10", "a<span style=\"font-size:10px\">x</span>b", "axb"},
        {"font-size 0.5", "a<span style=\"font-size:0.5em\">x</span>b", "axb"},
        {"a property named like it", "a<span style=\"x-display:none\">x</span>b", "axb"},
        {"hidden void element", "a<img hidden>b", "ab"},
        {"hidden input does not hide the rest", "a<input type=hidden>b", "ab"},
        {"the word hidden in a value", "a<span class=\"hidden\">x</span>b", "axb"},
    });
}

// Reversed runs are turned back character by character, with a reference such as &amp; kept as one
// piece and tags inside dropped. An unclosed bdo runs to the end. dir=ltr, and direction without
// an override, leave the text as it is.
TEST(HtmlReading, ReversedContent) {
    check_rows({
        {"bdo rtl", "a<bdo dir=\"rtl\">argaiv</bdo>b", "aviagrab"},
        {"bdo rtl with kana", sjis("<bdo dir=rtl>ノジカ</bdo>"), sjis("カジノ")},
        {"style override", "<span style=\"unicode-bidi: bidi-override; direction: rtl\">cba</span>", "abc"},
        {"a reference stays whole", "<bdo dir=rtl>b&amp;a</bdo>", "a&amp;b"},
        {"tags inside", "<bdo dir=rtl>c<b>b</b>a</bdo>", "abc"},
        {"not closed", "<bdo dir=rtl>cba", "abc"},
        // Near misses.
        {"bdo ltr", "<bdo dir=ltr>abc</bdo>", "abc"},
        {"direction alone does not reverse", "<p style=\"direction:rtl\">abc</p>", "abc"},
    });
}

}  // namespace
}  // namespace ngscreen

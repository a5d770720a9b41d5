// Tests html_reader.cpp, full-MIME mode's HTML reader: each rule of the
// model with a disguise it must read as the reader sees it, and the
// legitimate text beside it that it must leave as it is. Inputs are written
// in UTF-8 and given in CP932, as the walk gives them; the output is shown
// in UTF-8 with "|" for segment_boundary. When the first reading (with the
// text only some programs show) and the second (without it) differ, both
// are written: "first|second".
#include <gtest/gtest.h>

#include "base/segment.h"
#include "support/test_support.h"
#include "transform/html/html_reader.h"

namespace ngscreen {
namespace {

// One case for check: name and html go into the failure trace, and seen is compared whole with
// what read() returns, so a missing or extra "|" fails a row as surely as wrong text.
struct row {
    const char* name;
    std::string html;
    std::string seen;
};

// Runs one input through the reader as the screening walk feeds it: UTF-8 to CP932, then
// read_html_text, then each segment_boundary byte turned into '|', then back to UTF-8 so rows can
// be written as readable Japanese.
std::string read(const std::string& html_utf8) {
    // A fresh false flag on every call, so no row's result depends on an earlier row; its value
    // after the call is not checked here.
    bool japanese = false;
    const std::string cp932 = testing::to_cp932(html_utf8);
    const std::vector<byte> out = read_html_text(bytes_of(cp932), japanese);
    std::string s(out.begin(), out.end());
    // The swap runs on the CP932 bytes before the conversion back, so iconv receives '|' as an
    // ordinary ASCII character.
    for (char& c : s)
        if (c == static_cast<char>(segment_boundary)) c = '|';
    return testing::iconv_convert(s, "CP932", "UTF-8");
}

// EXPECT_EQ does not stop at the first mismatch, so one run reports every wrong row. When the
// build has no tree builder, GTEST_SKIP() marks the test skipped and returns from check. Each TEST
// below calls check as its only statement, so nothing runs after that return.
void check(const std::vector<row>& rows) {
    if (!html_tree_available()) GTEST_SKIP() << "this build has no gumbo";
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + r.html);
        EXPECT_EQ(read(r.html), r.seen);
    }
}

// Rows whose answer depends on where the HTML tree construction puts text, not on the tags as
// written. In the foster-parenting row, 出会い sits inside <table> before any cell. The tree moves it
// in front of the table, so it reads as its own segment ahead of the cell's a.
TEST(HtmlReader, TheTreeConstruction) {
    check({
        // A hidden <li> ends where the next <li> implies its end.
        {"hidden li closed by an implied end tag", "<ul><li style=display:none>x<li>未公開株<li>です</ul>", "未公開株|です"},
        {"hidden p closed by the next p", "<p hidden>x<p>カジノ", "カジノ"},
        {"foster parenting moves text out of a table", "<table>出会い<tr><td>a</td></tr></table>", "出会い|a"},
        {"misnested formatting", "<b>未<i>公</b>開</i>株", "未公開株"},
        {"a template's content is never shown", "<template>カジノ</template>OK", "OK"},
        {"an unclosed comment", "a<!-- カジノ", "a"},
        {"script and style", "<style>p{}</style><script>x<y</script>本文", "本文"},
        {"the title is a segment", "<title>件名</title><p>本文", "件名|本文"},
        {"head content other than the title", "<head><meta name=x content=カジノ><title>t</title></head>b", "t|b"},
    });
}

// Which boundaries split text into segments and which join it. A hidden block adds no boundary, so
// 未 and 公開株 on either side of it still read as one word. A line end is dropped between Japanese
// characters, read as a space between Latin words, and read as a boundary inside pre.
TEST(HtmlReader, Segments) {
    check({
        {"cells", "<table><tr><td>カジ</td><td>ノリオ</td></tr></table>", "カジ|ノリオ"},
        {"br", "担当区分：副<br>業務内容", "担当区分：副|業務内容"},
        {"blocks", "<div>未公開</div><div>株主各位</div>", "未公開|株主各位"},
        {"list items", "<ol><li>カ<li>ジノ</ol>", "カ|ジノ"},
        // Inline elements join: what a reader reads as one word.
        {"inline elements join", "<span>カ</span><b>ジ</b><i>ノ</i>", "カジノ"},
        {"a span made a block", "<span style=display:block>カジ</span>ノ", "カジ|ノ"},
        {"a div made inline", "<div style=display:inline>カジ</div><div style=display:inline>ノ</div>", "カジノ"},
        {"a hidden block does not end a segment", "未<div style=display:none>x</div>公開株", "未公開株"},
        {"a line end between Japanese characters", "<p>副\n業</p>", "副業"},
        {"a line end between words", "<p>hello\nworld</p>", "hello world"},
        {"line ends in pre", "<pre>カジ\nノ</pre>", "カジ|ノ"},
    });
}

// The style cascade decides what is hidden. In "more specific beats later", b.d outranks .d by its
// type selector, so display:none wins even though display:inline comes after, and x is dropped.
// Rules under a width query or :hover may or may not apply, so they yield both readings. @media
// print applies to no screen and is ignored.
TEST(HtmlReader, TheCascade) {
    check({
        {"a class rule hides a decoy", "<style>.d{display:none}</style>未<span class=d>x</span>公開株", "未公開株"},
        {"an id rule", "<style>#d{display:none}</style>カ<b id=d>x</b>ジノ", "カジノ"},
        {"a descendant rule", "<style>div .d{display:none}</style><div>カ<b class=d>x</b>ジノ</div>", "カジノ"},
        {"a child rule that does not reach", "<style>div>.d{display:none}</style><div><i>カ<b class=d>ジ</b>ノ</i></div>", "カジノ"},
        {"an attribute rule", "<style>[data-x=\"1\"]{display:none}</style>カ<b data-x=1>x</b>ジノ", "カジノ"},
        {"grouping", "<style>h1, .d {display:none}</style>カ<b class=d>x</b>ジノ", "カジノ"},
        {"!important beats inline", "<style>.d{display:none!important}</style>カ<b class=d style=display:inline>x</b>ジノ", "カジノ"},
        {"inline beats a rule", "<style>.d{display:none}</style>カ<b class=d style=display:inline>ジ</b>ノ", "カジノ"},
        {"later beats earlier", "<style>.d{display:none}.d{display:inline}</style>カ<b class=d>ジ</b>ノ", "カジノ"},
        {"more specific beats later", "<style>b.d{display:none}.d{display:inline}</style>カ<b class=d>x</b>ジノ", "カジノ"},
        {"display none overridden by !important inline", "カ<b style=\"display:none;display:inline!important\">ジ</b>ノ", "カジノ"},
        {"the hidden attribute yields to CSS", "<style>[hidden]{display:inline}</style>カ<b hidden>ジ</b>ノ", "カジノ"},
        // A rule the reader cannot be sure of: both readings.
        {"a rule inside @media with a width", "<style>@media (max-width:600px){.m{display:none}}</style>未<b class=m>x</b>公開株",
         "未x公開株|未公開株"},
        {"a rule on hover", "<style>.h:hover{display:none}</style>未<b class=h>x</b>公開株", "未x公開株|未公開株"},
        {"@media print is never on a screen", "<style>@media print{.p{display:none}}</style>カ<b class=p>ジ</b>ノ", "カジノ"},
    });
}

// Each hiding technique turns 未x公開株 into 未公開株. The rows after the comment on legitimate text are
// the near cases that must keep their text, such as #999 on white or half opacity. In the rp row,
// the brackets are dropped from both readings and み only from the second, giving 未み|未.
TEST(HtmlReader, HiddenText) {
    check({
        {"visibility hidden", "未<b style=visibility:hidden>x</b>公開株", "未公開株"},
        {"a visible child of a hidden parent", "<div style=visibility:hidden>x<span style=visibility:visible>カジノ</span></div>", "カジノ"},
        {"font-size 0", "未<b style=font-size:0>xyz</b>公開株", "未公開株"},
        {"font-size 0 container, child with its own size",
         "<div style=font-size:0><span style=font-size:14px>カジ</span> <span style=font-size:14px>ノリコ</span></div>", "カジノリコ"},
        {"font-size 0 container, child in em", "未<div style=\"display:inline;font-size:0\"><b style=font-size:1em>x</b></div>公開株", "未公開株"},
        {"the font shorthand", "未<b style=\"font:0/0 a\">x</b>公開株", "未公開株"},
        {"colour equal to the background", "<div style=background:#fff>未<b style=color:#ffffff>x</b>公開株</div>", "未公開株"},
        {"white on the page's white", "未<b style=color:white>x</b>公開株", "未公開株"},
        {"colour near the background", "<div style=\"background-color:#000;color:#fff\">未<b style=color:#050505>x</b>公開株</div>", "未公開株"},
        {"transparent colour", "未<b style=color:transparent>x</b>公開株", "未公開株"},
        {"rgba alpha 0", "未<b style=\"color:rgba(0,0,0,0)\">x</b>公開株", "未公開株"},
        {"opacity 0", "未<b style=opacity:0>x</b>公開株", "未公開株"},
        {"off-screen position", "未<b style=\"position:absolute;left:-9999px\">x</b>公開株", "未公開株"},
        {"text-indent off the page", "未<div style=\"display:inline;text-indent:-10000px\">x</div>公開株", "未公開株"},
        {"zero height with overflow hidden", "未<div style=\"display:inline;height:0;overflow:hidden\">x</div>公開株", "未公開株"},
        {"clip of no area", "未<b style=\"position:absolute;clip:rect(0 0 0 0)\">x</b>公開株", "未公開株"},
        {"clip-path inset 50%", "未<b style=\"clip-path:inset(50%)\">x</b>公開株", "未公開株"},
        {"audio content", "未<audio>x</audio>公開株", "未公開株"},
        {"video content", "未<video>x</video>公開株", "未公開株"},
        {"a closed dialog", "未<dialog>x</dialog>公開株", "未公開株"},
        {"an SVG title", "未<svg><title>x</title></svg>公開株", "未公開株"},
        {"rp", "<ruby>未<rp>(</rp><rt>み</rt><rp>)</rp></ruby>", "未み|未"},
        // Legitimate text beside them stays.
        {"grey text on white is seen", "カ<b style=color:#999>ジ</b>ノ", "カジノ"},
        {"white on black is seen", "<div style=background:black><b style=color:white>カジノ</b></div>", "カジノ"},
        {"half opacity is seen", "カ<b style=opacity:0.5>ジ</b>ノ", "カジノ"},
        {"a small negative margin", "カ<b style=margin-left:-5px>ジ</b>ノ", "カジノ"},
        {"height 0 without overflow hidden", "カ<b style=height:0>ジ</b>ノ", "カジノ"},
        {"an open dialog", "<dialog open>カジノ</dialog>", "カジノ"},
        {"a colour the reader cannot read", "カ<b style=color:var(--x)>ジ</b>ノ", "カジノ"},
        // A decoy hidden by colour in a legitimate name: not joined.
        {"hidden decoy in a name", "フリガナ：<b style=color:#fff>カジ</b>ノリコ", "フリガナ：ノリコ"},
    });
}

// Text the page adds and text only some programs show. ::before content, attr() content and a
// visible input's value join the text around them. Alt, rt, noscript and mso-hide text appear in
// the first reading only. The closed details row gives s|カジノ|s: the first reading holds summary
// and body as two segments, the second the summary alone.
TEST(HtmlReader, TextAddedAndBothReadings) {
    check({
        {"::before content", "<style>.w::before{content:\"カジ\"}</style><b class=w>ノ</b>", "カジノ"},
        {"::after content with attr()", "<style>b::after{content:attr(data-w)}</style>カ<b data-w=ノ>ジ</b>", "カジノ"},
        {"input value", "<input value=\"カジノ\">", "カジノ"},
        {"a hidden input's value", "<input type=hidden value=\"カジノ\">ok", "ok"},
        {"img alt: both readings", "未<img alt=\"公開\">株", "未公開株|未株"},
        {"rt: both readings", "<ruby>未<rt>み</rt>公開株<rt>こうかいかぶ</rt></ruby>", "未み公開株こうかいかぶ|未公開株"},
        {"noscript: both readings", "カジ<noscript>x</noscript>ノ", "カジxノ|カジノ"},
        {"mso-hide: both readings", "カジ<b style=mso-hide:all>x</b>ノ", "カジxノ|カジノ"},
        {"a closed details", "<details><summary>s</summary>カジノ</details>", "s|カジノ|s"},
    });
}

// Reordering by bdo, by CSS overrides and by the override characters. In "an ltr unit inside keeps
// its order", the outer rtl reverses a, b, the unit cd and e as four pieces, giving ecdba with cd
// unturned. A block or br inside an override splits it, so each side is turned on its own and the
// block's text stays in order.
TEST(HtmlReader, Order) {
    check({
        {"bdo rtl", "<bdo dir=rtl>ノジカ</bdo>", "カジノ"},
        {"css override", "<span style=\"unicode-bidi:bidi-override;direction:rtl\">業副</span>", "副業"},
        {"bdo inside bdo: turned once with the outer", "<bdo dir=rtl>ab<bdo dir=rtl>cd</bdo>e</bdo>", "edcba"},
        {"an ltr unit inside keeps its order", "<bdo dir=rtl>ab<bdo dir=ltr>cd</bdo>e</bdo>", "ecdba"},
        // The walk gives the override characters of a UTF-8 body as
        // references (bidi_controls.h).
        {"override characters", "<p>&#x202E;<b>ノジ</b>カ&#x202C;</p>", "カジノ"},
        {"nested override characters", "&#x202E;ab&#x202D;cd&#x202C;e&#x202C;", "ecdba"},
        {"an override ends at the block's end", "<div>&#x202E;ノジカ</div><div>です</div>", "カジノ|です"},
        {"a block inside a bdo is not turned", "<bdo dir=rtl>ba<div>カジノ</div>dc</bdo>", "ab|カジノ|cd"},
        {"br ends a line of the override", "<bdo dir=rtl>ノジカ<br>すで</bdo>", "カジノ|です"},
        // Text shown in reading order stays so.
        {"direction rtl alone", "<p style=direction:rtl>カジノ</p>", "カジノ"},
        {"bdo ltr", "<bdo dir=ltr>カジノ</bdo>", "カジノ"},
    });
}

// Input that must neither throw nor lose text. 5000 nested divs exceed what the tree builder is
// given, so the reader reads by tokens. The expected bytes hold no segment_boundary at all, so
// that reading must add none around カジノ.
TEST(HtmlReader, BadInputNeverFails) {
    if (!html_tree_available()) GTEST_SKIP();
    // One flag shared by both calls below; its value is never checked.
    bool j = false;
    // Nested deeper than the tree builder is given: read by tokens.
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "<div>";
    deep += "カジノ";
    const std::string cp = testing::to_cp932(deep);
    const std::vector<byte> out = read_html_text(bytes_of(cp), j);
    EXPECT_EQ(std::string(out.begin(), out.end()), testing::to_cp932("カジノ"));
    // Bytes that are no CP932 and no markup come through as bytes.
    const std::string junk = "<p>\x81\x7f\xff\xfe<b>\x82</b>";
    EXPECT_NO_THROW(read_html_text(bytes_of(junk), j));
}

}  // namespace
}  // namespace ngscreen

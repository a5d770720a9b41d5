// Tests the text stages of full-MIME mode: mime_transfer.cpp (base64 with
// pads, quoted-printable with real escapes only, the "Q" encoding),
// html_text.cpp (comments, <style>, <script>, plain "<") and char_refs.cpp
// (numeric and named references, dropped characters, bad references). Each
// row runs out of place and in place, and its output is never longer than
// its input.
#include <gtest/gtest.h>

#include "support/test_support.h"
#include "transform/html/char_refs.h"
#include "transform/html/html_text.h"
#include "transform/transfer/mime_transfer.h"

namespace ngscreen {
namespace {

using namespace std::string_literals;
using testing::escaped;

// Unlike the reference test, each row carries its expected output in full.
struct row {
    const char* name;
    std::string in;
    std::string out;
};

// For each row, decodes out of place into an area one byte longer than the input, then in place in
// a copy; both runs must produce r.out.
template <class F>
void check_rows(F f, const std::vector<row>& rows) {
    for (const row& r : rows) {
        // Names the row and its input in every failure inside this iteration.
        SCOPED_TRACE(std::string(r.name) + ": " + escaped(r.in));
        // The extra byte, filled with 0xEE, shows any write past the input's length.
        std::vector<byte> out(r.in.size() + 1, 0xEE);
        const std::size_t n = f(bytes_of(r.in), out.data());
        EXPECT_LE(n, r.in.size());
        EXPECT_EQ(out[r.in.size()], 0xEE) << "wrote past the input's length";
        EXPECT_EQ(escaped(byte_view(out.data(), n)), escaped(r.out));
        std::vector<byte> buf(r.in.begin(), r.in.end());
        // Input and output share buf here; the length bound and the guard are checked only in the
        // out-of-place run.
        const std::size_t m = f(buf, buf.data());
        EXPECT_EQ(escaped(byte_view(buf.data(), m)), escaped(r.out)) << "in place";
    }
}

TEST(Base64Mime, Rows) {
    // Example: "QUJD" is 16, 20, 9, 3, i.e. 010000 010100 001001 000011, which regroups into 41 42
    // 43, "ABC". The "\0"s literal keeps the zero byte in its expected output.
    check_rows(decode_base64_mime, {
        {"empty", "", ""},
        {"one group", "QUJD", "ABC"},
        {"line ends and spaces skipped", "QU\nJ D\r\n", "ABC"},
        {"two pads", "QQ==", "A"},
        {"one pad", "QUI=", "AB"},
        {"pad ends the group, the next starts fresh", "QQ==QkM=", "ABC"},
        {"no pad at the end", "QUI", "AB"},
        {"one character left", "QUJDR", "ABC"},
        {"bytes outside the table", "Q!U@J#D", "ABC"},
        {"a zero byte decoded stays", "AA==", "\0"s},
        {"utf-8 text", "44GC", "\xE3\x81\x82"},
    });
}

TEST(QuotedPrintableMime, Rows) {
    // Bad escapes, a lone = and a trailing = with one digit stay as they are; "=4a" reads
    // lower-case hex as 0x4A, J.
    check_rows(decode_quoted_printable_mime, {
        {"empty", "", ""},
        {"escapes in both cases", "=41=4a=4A", "AJJ"},
        {"soft break", "a=\nb", "ab"},
        {"soft break with a carriage return", "a=\r\nb", "ab"},
        {"soft break after trailing white space", "a= \t\nb", "ab"},
        {"not hex stays as it is", "=4g=", "=4g="},
        {"equals and a space", "a = b", "a = b"},
        {"equals at the end", "ab=", "ab="},
        {"one hex digit at the end", "ab=4", "ab=4"},
        {"utf-8 split over a soft break", "=E3=81=\n=82", "\xE3\x81\x82"},
        {"underscore stays", "a_b", "a_b"},
    });
}

TEST(QEncoding, Rows) {
    // The Q decoder reads _ as a space, whereas quoted-printable leaves it as _ (see "underscore
    // stays" above).
    check_rows(decode_q_encoding, {
        {"underscore is a space", "a_b", "a b"},
        {"escapes", "=E3=81=82", "\xE3\x81\x82"},
        {"escaped underscore", "=5F", "_"},
        {"lower-case hex", "=e3=81=82", "\xE3\x81\x82"},
        {"bad escape", "=ZZ", "=ZZ"},
    });
}

TEST(StripHtml, Rows) {
    // A < before a space or a digit stays as text, while a < starting a tag, comment, style or
    // script removes everything up to its end, or to the end of the text when nothing closes it.
    check_rows(strip_html, {
        {"empty", "", ""},
        {"tags", "a<b>c</b>d", "acd"},
        {"comment", "a<!-- hidden -->b", "ab"},
        {"comment holding a tag end", "a<!-- x > y -->b", "ab"},
        {"comment not closed", "a<!-- b", "a"},
        {"style", "a<style type=\"text/css\">p { x: y }</style>b", "ab"},
        {"style in capitals", "a<STYLE>p{}</Style >b", "ab"},
        {"script", "a<script>if (a < b) x();</script>b", "ab"},
        {"script not closed", "a<script>x", "a"},
        {"a tag named like style is not style", "a<styles>b</styles>c", "abc"},
        {"plain less-than", "1 < 2 and 3<4", "1 < 2 and 3<4"},
        {"greater-than is text", "1 > 0", "1 > 0"},
        {"end tag", "a</p>b", "ab"},
        {"doctype", "<!DOCTYPE html>a", "a"},
        {"tag not closed", "a<b c", "a"},
        {"shift_jis text between tags", "<p>\x82\xA0\x83\x41</p>", "\x82\xA0\x83\x41"},
        {"less-than last", "a<", "a<"},
        {"zero byte ends", "a\0<b>"s, "a"},
    });
}

// Adds the expected Japanese flag to a row.
struct ref_row {
    const char* name;
    std::string in;
    std::string out;
    bool seen;
};

TEST(CharRefs, Rows) {
    // Example: &#12354; is U+3042 and becomes CP932 82 A0 with seen true, while rows whose output
    // is only ASCII, or whose character is dropped, expect false.
    const ref_row rows[] = {
        // numeric
        {"decimal", "&#12354;", "\x82\xA0", true},
        {"hex", "&#x3042;&#X3044;", "\x82\xA0\x82\xA2", true},
        {"hex digits in capitals", "&#x30A2;", "\x83\x41", true},
        {"no semicolon", "&#12354x", "\x82\xA0x", true},
        {"ascii", "&#65;&#x42;", "AB", false},
        // named
        {"the five", "&amp;&lt;&gt;&quot;&apos;", "&<>\"'", false},
        {"legacy without semicolon", "&amp &lt", "& <", false},
        {"capitals", "&AMP;&LT;", "&<", false},
        {"nbsp is a space", "a&nbsp;b", "a b", false},
        {"hellip", "&hellip;", "\x81\x63", true},
        {"ldquo rdquo", "&ldquo;x&rdquo;", "\x81\x67x\x81\x68", true},
        {"middot is the katakana middle dot", "&middot;", "\x81\x45", true},
        {"mdash is the horizontal bar", "&mdash;", "\x81\x5C", true},
        {"times", "&times;", "\x81\x7E", true},
        {"greek by name", "&alpha;&Omega;", "\x83\xBF\x83\xB6", true},
        {"the longest name, a character CP932 lacks", "a&CounterClockwiseContourIntegral;b", "ab", false},
        {"two characters, the second dropped", "&nvlt;", "<", false},
        // legacy names: without ";" the longest legacy name the letters start with
        {"legacy name before letters", "&notit;", "\x81\xCAit;", true},
        {"legacy name before a letter", "&ampx", "&x", false},
        {"legacy name before kanji", "&lt\x8A\xBF", "<\x8A\xBF", false},
        {"not legacy without semicolon", "&alpha x", "&alpha x", false},
        // the longest of several legacy names the letters start with, past
        // names between it and the letters that are not their prefix
        {"a longer name is not legacy", "&timesb", "\x81\x7E" "b", true},
        {"six letters, then more", "&divideontimes", "\x81\x80ontimes", true},
        {"legacy name and digits", "&lt1&gt2", "<1>2", false},
        {"capital legacy name", "&LTx&GTy", "<x>y", false},
        {"letter case matters", "&Ampx", "&Ampx", false},
        {"shorter than every legacy name", "&d", "&d", false},
        {"no legacy name with that start", "&zzzz", "&zzzz", false},
        {"uml before a letter", "&umlx", "\x81\x4Ex", true},
        // numbers a browser reads otherwise
        {"windows-1252 range", "&#133;&#x85;", "\x81\x63\x81\x63", true},
        {"surrogate", "a&#xD800;b", "ab", false},
        // dropped: CP932 cannot hold it
        {"emoji inside a word", "\x95\xF3&#x1F600;\x90\xCE", "\x95\xF3\x90\xCE", false},
        {"zero-width space by number", "a&#8203;b", "ab", false},
        {"zero-width joiner by name", "a&zwj;b", "ab", false},
        {"nul reference", "a&#0;b", "ab", false},
        {"beyond Unicode", "a&#99999999999999999999;b", "ab", false},
        // left as it stands
        {"unknown name", "&bogus;", "&bogus;", false},
        {"name needing a semicolon", "&hellip x", "&hellip x", false},
        {"no digits", "&#;&#x;", "&#;&#x;", false},
        {"ampersand alone", "a & b", "a & b", false},
        {"ampersand last", "a&", "a&", false},
        {"a long name", "&abcdefghijklmnopqrstuvwxyz;", "&abcdefghijklmnopqrstuvwxyz;", false},
    };
    for (const ref_row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + escaped(r.in));
        std::vector<byte> buf(r.in.begin(), r.in.end());
        // The flag starts false, so a row expecting false shows that the decoder never set it.
        bool seen = false;
        // Decoded in place only, so input and output share buf.
        const std::size_t n = decode_char_refs(buf, buf.data(), seen);
        EXPECT_LE(n, r.in.size());
        EXPECT_EQ(escaped(byte_view(buf.data(), n)), escaped(r.out));
        EXPECT_EQ(seen, r.seen);
    }
}

// A right-to-left override given by a reference turns the text round as
// the raw character does: to its pop, a line end or the text's end.
TEST(CharRefs, RightToLeftOverrideByReference) {
    // Every row here expects the flag false, including the one whose output is two-byte codes
    // copied from the input.
    const ref_row rows[] = {
        {"hex, with its pop", "&#x202E;onisac&#x202C;", "casino", false},
        {"decimal, to the end", "&#8238;onisac", "casino", false},
        {"text around it stays", "ab&#x202E;dc&#x202C;ef", "abcdef", false},
        {"ends at the line end", "x&#x202E;cba\ny", "xabc\ny", false},
        {"two-byte codes stay whole", "&#x202E;\x83\x6D\x83\x57\x83\x4A&#x202C;", "\x83\x4A\x83\x57\x83\x6D", false},
        {"references inside are characters first", "&#x202E;&#x63;ba&#x202C;", "abc", false},
        {"a pop alone does nothing", "ab&#x202C;c", "abc", false},
        {"paragraph separator ends it", "&#x202E;ba&#x2029;dc", "abdc", false},
    };
    // The same in-place loop as above, but without the length check.
    for (const ref_row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + escaped(r.in));
        std::vector<byte> buf(r.in.begin(), r.in.end());
        bool seen = false;
        const std::size_t n = decode_char_refs(buf, buf.data(), seen);
        EXPECT_EQ(escaped(byte_view(buf.data(), n)), escaped(r.out));
        EXPECT_EQ(seen, r.seen);
    }
}

}  // namespace
}  // namespace ngscreen

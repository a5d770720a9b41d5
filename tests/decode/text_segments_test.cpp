// Tests text_segments.cpp: which header fields a reader sees, where plain
// text lines end a segment, and what counts as Japanese. Rows are written in
// UTF-8 and turned into CP932 by iconv; "|" in an expected row stands for
// the segment boundary byte. Each rule has rows both ways: what it must cut
// (or keep) and what it must leave alone.
#include <gtest/gtest.h>

#include "base/segment.h"
#include "decode/text_segments.h"
#include "support/test_support.h"

namespace ngscreen {
namespace {

using testing::escaped;

std::string cp932(std::string_view utf8) { return testing::to_cp932(utf8); }

// The expected text: UTF-8 with "|" for a boundary.
std::string want(std::string_view utf8) {
    std::string s = cp932(utf8);
    for (char& c : s)
        if (c == '|') c = static_cast<char>(segment_boundary);
    return s;
}

// A named case: the input header or text in UTF-8 and the expected output, with "|" for each
// boundary.
struct row {
    const char* name;
    const char* in;
    const char* out;
};

// Screens a copy in place and keeps the first n bytes it reports; the EXPECT_LE checks that the
// output never grows.
std::string header_fields(std::string_view in) {
    std::vector<byte> buf(in.begin(), in.end());
    const std::size_t n = screened_header_fields(buf);
    EXPECT_LE(n, in.size());
    return std::string(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(n));
}

TEST(TextSegments, HeaderFieldsAReaderSees) {
    const std::vector<row> rows = {
        {"subject", "Subject: 未公開株のご案内\n", "未公開株のご案内|"},
        {"each field a segment", "Subject: 副\nTo: 業務 <a@example.jp>\n", "副|業務 |a@example.jp|"},
        {"display name and address apart", "From: \"カジ\" <noriko@example.jp>\n", "\"カジ\" |noriko@example.jp|"},
        {"several addresses", "Cc: a@example.jp, b@example.jp\n", "a@example.jp| b@example.jp|"},
        {"field names in any case", "SUBJECT: x\nreply-to: y\n", "x|y|"},
        {"attachment file name", "Content-Disposition: attachment; filename=\"株主各位.pdf\"\n", "株主各位.pdf|"},
        {"content type name", "Content-Type: application/pdf; name=a.pdf\n", "a.pdf|"},
        {"content type without a name", "Content-Type: text/plain; charset=UTF-8\n", ""},
        {"trace and signature fields dropped",
         "Received: from MSEXCH01 by mx\nDKIM-Signature: v=1; b=sexAbc\nARC-Seal: i=1\nAuthentication-Results: ok\n"
         "Return-Path: <a@b>\n",
         ""},
        {"identifiers dropped", "Message-ID: <casino@x>\nReferences: <a@b>\nIn-Reply-To: <c@d>\n", ""},
        {"X- and List- fields dropped", "X-Mailer: カジノ\nList-Unsubscribe: <mailto:a@b>\nX-MS-Exchange: MSEXCH\n", ""},
        {"a mailbox line is no field", "From sender Mon Jan 1\nSubject: a\n", "a|"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(escaped(header_fields(cp932(r.in))), escaped(want(r.out)));
    }
}

// Under header_fields::part, Subject and X-A are both dropped and only the file name from name= is
// left.
TEST(TextSegments, APartShowsOnlyItsFileNames) {
    std::string in = cp932("Subject: 副業\nContent-Type: text/plain; name=\"カジノ.txt\"\nX-A: b\n");
    std::vector<byte> buf(in.begin(), in.end());
    buf.resize(screened_header_fields(buf, header_fields::part));
    EXPECT_EQ(escaped(std::string(buf.begin(), buf.end())), escaped(want("カジノ.txt|")));
}

// first is the marked text; second is an alternative joined reading, empty when the line ends are
// not in doubt.
struct lines_result {
    std::string first, second;
};

// mark_line_ends rewrites buf in place and, where a line end is uncertain, fills joined with a
// second reading; neither may grow past the input.
lines_result line_ends(std::string_view in) {
    std::vector<byte> buf(in.begin(), in.end());
    std::vector<byte> joined;
    const std::size_t n = mark_line_ends(buf, &joined);
    EXPECT_LE(n, in.size());
    EXPECT_LE(joined.size(), in.size());
    return {std::string(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(n)),
            std::string(joined.begin(), joined.end())};
}

struct line_row {
    const char* name;
    const char* in;
    const char* first;   // this reading
    const char* second;  // the joined reading, "" when none
};

TEST(TextSegments, PlainTextLineEnds) {
    // Thirty full-width characters at two columns each; the line is long enough that the next line
    // reads as its continuation.
    const std::string wide = "本日は晴天なり。本日は晴天なり。本日は晴天なり。本日は未公";  // 60 columns
    const std::string wide2 = "開株のお知らせ、本日は晴天なり。本日は晴天なり。本日は晴天";
    // The rows point into these: they live as long as the rows.
    const std::string short_after_long = wide + "\n副\n業務内容";
    const std::string paragraph = wide + "\n" + wide2, paragraph_joined = wide + wide2;
    // Three groups: line ends that become boundaries, line ends that become no boundary (a wrapped
    // paragraph loses its line feed, while one character a line keeps it), and uncertain ones read
    // both ways.
    const std::vector<line_row> rows = {
        // Boundaries a reader sees.
        {"two form lines", "担当区分：副\n業務内容：営業", "担当区分：副|業務内容：営業", ""},
        {"a form line then a word", "担当区分：副\n業務内容", "担当区分：副|業務内容", ""},
        {"a status at a body end", "ステータス：未公開\n", "ステータス：未公開|", ""},
        {"a sentence end", "ご確認ください。\n株主各位へ", "ご確認ください。|株主各位へ", ""},
        {"a blank line", "副\n\n業", "副||業", ""},
        {"a short line after a long one (the wrapped paragraph's last line)", short_after_long.c_str(), "", ""},
        {"a table row", "副　　　１０\n業務　　２０", "副　　　１０|業務　　２０", ""},
        // Joined: a wrapped paragraph, one letter a line.
        {"a wrapped paragraph", paragraph.c_str(), paragraph_joined.c_str(), ""},
        {"one character a line", "未\n公\n開\n株", "未\n公\n開\n株", ""},
        {"one letter a line", "v\ni\na", "v\ni\na", ""},
        // Uncertain: read both ways.
        {"short lines running on", "こんにちは。未公\n開株です", "こんにちは。未公|開株です", "こんにちは。未公開株です"},
        {"latin lines running on", "buy cheap via\ngra now", "buy cheap via|gra now", "buy cheap via\ngra now"},
        {"single characters running on", "未 公\n開 株", "未 公|開 株", "未 公\n開 株"},
    };
    for (const line_row& r : rows) {
        SCOPED_TRACE(r.name);
        const lines_result got = line_ends(cp932(r.in));
        // This row's expected text depends on wide, so it is checked here: the line feed after the
        // long line is removed, the one after 副 becomes a boundary, and there is no second
        // reading.
        if (std::string_view(r.name).starts_with("a short line after a long one")) {
            EXPECT_EQ(escaped(got.first), escaped(want(wide + "副|業務内容")));
            EXPECT_EQ(got.second, "");
            continue;
        }
        EXPECT_EQ(escaped(got.first), escaped(want(r.first)));
        // An empty second in a row means joined must stay empty.
        EXPECT_EQ(escaped(got.second), escaped(r.second[0] ? want(r.second) : std::string()));
    }
}

// For ASCII text a wrap keeps its line feed: it is neither removed nor made a boundary, so the
// words either side stay apart.
TEST(TextSegments, LatinWrapKeepsItsWhiteSpace) {
    const std::string a = "This is a long line of English text that runs to the wrap width of";
    const std::string b = "the paragraph and goes on here.";
    const lines_result got = line_ends(a + "\n" + b);
    EXPECT_EQ(got.first, a + "\n" + b);
}

TEST(TextSegments, MessageBoundaryBytesAreDropped) {
    // Every 0x1E byte goes, alone, in pairs or at the end, and the returned length trims the
    // buffer to "ab".
    std::string s = "a\x1e" "b\x1e\x1e";
    std::vector<byte> buf(s.begin(), s.end());
    buf.resize(drop_segment_bytes(buf));
    EXPECT_EQ(std::string(buf.begin(), buf.end()), "ab");
}

TEST(TextSegments, JapaneseMeansKanaOrKanji) {
    // Hiragana, katakana (half-width too), kanji and 々 count; symbols, Greek, Cyrillic and
    // Japanese punctuation, ー included, do not.
    const std::vector<std::pair<const char*, bool>> rows = {
        {"こんにちは", true},
        {"カタカナ", true},
        {"漢字", true},
        {"ｶﾀｶﾅ", true},
        {"々", true},
        {"English with a “curly quote” and ● a bullet", false},
        {"Привет мир", false},
        {"Ωmega and ─ box drawing and ①", false},
        {"「」、。・ー", false},
    };
    for (const auto& [text, japanese] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(holds_kana_or_kanji(bytes_of(cp932(text))), japanese);
    }
    // The optional out value is the byte offset of the first kana or kanji: in CP932, ● takes two
    // bytes and the space one, so あ starts at 3.
    std::size_t first = 0;
    EXPECT_TRUE(holds_kana_or_kanji(bytes_of(cp932("● あ")), &first));
    EXPECT_EQ(first, 3u);
}

}  // namespace
}  // namespace ngscreen

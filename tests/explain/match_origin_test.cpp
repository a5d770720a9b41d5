// Tests tools/explain/match_origin.cpp with the part lookup of the report:
// in full-MIME mode a match of the canonical form is shown as the message
// wrote it and placed in the right part or field, though the canonical form
// moved every offset after a rewritten character (full-width katakana are
// half as long in it, white space between kanji is removed).
#include <gtest/gtest.h>

#include "explain/match_origin.h"
#include "explain/part_notes.h"
#include "screen/ng_words.h"
#include "support/test_support.h"

namespace ngscreen::explain {
namespace {

using testing::base64_encode;
using testing::to_cp932;

// Full-width katakana and kanji with spaces between them: the canonical form
// is much shorter than this, so later offsets move a long way.
std::string shrinking_text() {
    std::string s;
    for (int i = 0; i < 40; ++i) s += "アイウエオ 未 公 開 ";
    return s;
}

std::string two_parts(const std::string& first_utf8, const std::string& second_utf8) {
    return "Subject: hello\nContent-Type: multipart/mixed; boundary=b\n\n--b\n"
           "Content-Type: text/plain; charset=utf-8\n\n" +
           first_utf8 + "\n--b\nContent-Type: text/plain; charset=utf-8\n\n" + second_utf8 + "\n--b--\n";
}

TEST(MatchOrigin, FullMimeMatchShownAsWrittenInItsPart) {
    const std::string filler = shrinking_text();
    const struct {
        const char* name;
        std::string message;
        std::string word;     // the list's word, UTF-8
        std::string written;  // the match as the message wrote it, UTF-8
        std::string in;
    } rows[] = {
        {"half-width katakana in the second part", two_parts(filler, "xx ｶｼﾞﾉ yy"), "カジノ", "ｶｼﾞﾉ",
         "part 2 text/plain"},
        {"separate dakuten in the second part", two_parts(filler, "カシ゛ノ"), "カジノ", "カシ゛ノ",
         "part 2 text/plain"},
        // In brackets: a kanji look-alike right after the filler's last kanji
        // would be a kanji beside a kanji.
        {"kanji look-alike", two_parts(filler, "「力ジノ」"), "カジノ", "力ジノ", "part 2 text/plain"},
        {"full-width capitals", two_parts(filler, "ＶＩＡＧＲＡ"), "viagra", "ＶＩＡＧＲＡ", "part 2 text/plain"},
        // Short lines running on: found in the joined reading (text_segments.h).
        {"white space between kanji", two_parts(filler, "未 公\n開　株"), "未公開株", "未 公\n開　株",
         "the second reading of part 2 text/plain"},
        {"in the first part", two_parts("ｶｼﾞﾉ " + filler, "x"), "カジノ", "ｶｼﾞﾉ", "part 1 text/plain"},
        {"a header field after a shrinking one",
         "Subject: =?UTF-8?B?" + base64_encode(filler) + "?=\nTo: =?UTF-8?B?" + base64_encode("ｶｼﾞﾉ") +
             "?= <a@example.jp>\nContent-Type: text/plain; charset=utf-8\n\nbody\n",
         "カジノ", "ｶｼﾞﾉ", "a field a reader sees in the message's header"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string list_text = to_cp932(r.word) + "\n";
        const ng_list list = load_ng_list(std::vector<byte>(list_text.begin(), list_text.end()), list_form::canonical);
        std::vector<byte> message(r.message.begin(), r.message.end());
        const screen_result result = screen_message(
            message, list,
            screen_options{.find_first_in_list = true, .want_tree = true, .mode = screen_mode::full_mime,
                           .keep_text_before_canonical = true});
        ASSERT_TRUE(result.match.has_value());
        const match_origins origins(result);
        const written_match w = origins.locate(result.match->offset, list.words[0].size());
        EXPECT_EQ(testing::escaped(origins.walk_text().subspan(w.offset, w.length)),
                  testing::escaped(to_cp932(r.written)));
        const std::vector<part_note> notes = describe_parts(result.tree, origins.walk_text());
        EXPECT_EQ(locate_in_parts(result.tree, notes, origins.walk_text(), w.offset), r.in);
    }
}

// Without the canonical form (ISO-2022-JP mode) every offset is its own.
TEST(MatchOrigin, Iso2022JpModeOffsetsAreTheirOwn) {
    const std::string list_text = "abc\n";
    const ng_list list = load_ng_list(std::vector<byte>(list_text.begin(), list_text.end()));
    std::string m = "Subject: x\n\nzz abc\n";
    std::vector<byte> message(m.begin(), m.end());
    const screen_result result = screen_message(message, list, screen_options{.find_first_in_list = true});
    ASSERT_TRUE(result.match.has_value());
    const match_origins origins(result);
    const written_match w = origins.locate(result.match->offset, 3);
    EXPECT_EQ(w.offset, result.match->offset);
    EXPECT_EQ(w.length, 3u);
    EXPECT_EQ(origins.walk_text().data(), result.text.data());
}

}  // namespace
}  // namespace ngscreen::explain

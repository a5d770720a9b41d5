// End-to-end tests of a list saved in UTF-8, as people write it, through the
// real `ngscreen`: with --full-mime its words find spam in UTF-8, Shift_JIS,
// EUC-JP and ISO-2022-JP and leave clean mail alone, whatever the list's
// byte-order mark, line ends and empty lines; without it (the ISO-2022-JP
// mode) the list stays byte for byte, as it always was.
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace ngscreen {
namespace {

using testing::base64_encode;
using testing::filter_folder;
using testing::iconv_convert;

constexpr int rejected = 0, accepted = 1;

// A single-part message in `charset`, its Subject and body in that charset.
std::string message(const char* charset, const char* iconv_name, std::string_view subject, std::string_view body) {
    return "From: sender@example.org\nTo: user@test.invalid\nSubject: =?" + std::string(charset) + "?B?" +
           base64_encode(iconv_convert(subject, "UTF-8", iconv_name)) + "?=\nMIME-Version: 1.0\n" +
           "Content-Type: text/plain; charset=" + charset + "\nContent-Transfer-Encoding: base64\n\n" +
           base64_encode(iconv_convert(body, "UTF-8", iconv_name)) + "\n";
}

struct charset_row {
    const char* charset;
    const char* iconv_name;
};
const charset_row charsets[] = {
    {"UTF-8", "UTF-8"}, {"Shift_JIS", "CP932"}, {"EUC-JP", "EUC-JP"}, {"ISO-2022-JP", "ISO-2022-JP"}};

TEST(Utf8List, FullMimeReadsTheListAsWritten) {
    struct list_row {
        const char* name;
        std::string list;
    } lists[] = {
        {"UTF-8", "未承諾広告\n出会い系\nカジノ\n"},
        {"UTF-8 with a byte-order mark and CRLF", "\xEF\xBB\xBF未承諾広告\r\n出会い系\r\nカジノ\r\n"},
        {"UTF-8 with empty lines, as iconv and editors leave them", "未承諾広告\n\n出会い系\n\n\nカジノ"},
        {"UTF-8 and Shift_JIS words mixed", "未承諾広告\n" + testing::to_cp932("出会い系") + "\nカジノ\n"},
    };
    for (const list_row& l : lists) {
        SCOPED_TRACE(l.name);
        filter_folder f(l.list);
        for (const charset_row& c : charsets) {
            SCOPED_TRACE(c.charset);
            EXPECT_EQ(f.screen(message(c.charset, c.iconv_name, "ご案内", "本日限りの未承諾広告です。")), rejected)
                << "the first word";
            EXPECT_EQ(f.screen(message(c.charset, c.iconv_name, "ご案内", "素敵な出会い系サイト")), rejected)
                << "a word below an empty line";
            EXPECT_EQ(f.screen(message(c.charset, c.iconv_name, "カジノのご案内", "本文です。")), rejected)
                << "the last word, in the Subject";
            EXPECT_EQ(f.screen(message(c.charset, c.iconv_name, "会議の資料", "来週の会議の資料をお送りします。")),
                      accepted)
                << "clean mail";
        }
    }
}

// Half-width katakana in a message still meet the list's full-width word:
// the UTF-8 word is converted, then put in the canonical form.
TEST(Utf8List, AUtf8WordMeetsItsDisguise) {
    filter_folder f("カジノ\n");
    EXPECT_EQ(f.screen(message("Shift_JIS", "CP932", "ご案内", "ｶｼﾞﾉで遊ぼう")), rejected);
    EXPECT_EQ(f.screen(message("UTF-8", "UTF-8", "ご案内", "ｶｼﾞﾉで遊ぼう")), rejected);
    EXPECT_EQ(f.screen(message("UTF-8", "UTF-8", "ご案内", "カメラとジノリの食器")), accepted);
}

// The ISO-2022-JP mode keeps its byte-exact list: a UTF-8 word does not
// find converted text, and the first empty line ends the list.
TEST(Utf8List, TheIso2022JpModeKeepsItsList) {
    const std::string spam_jis = "From: a@example.org\nSubject: x\nContent-Type: text/plain; charset=ISO-2022-JP\n\n" +
                                 testing::to_jis("本日限りの未承諾広告です。") + "\n";
    filter_folder utf8_list("未承諾広告\n");
    EXPECT_EQ(utf8_list.screen(spam_jis, false), accepted) << "a UTF-8 word never finds the converted text";
    EXPECT_EQ(utf8_list.screen(spam_jis, true), rejected) << "full-MIME mode reads it";
    filter_folder cut_by_empty_line("viagra\n\n" + testing::to_cp932("未承諾広告") + "\n");
    EXPECT_EQ(cut_by_empty_line.screen(spam_jis, false), accepted) << "the word below the empty line is not used";
    EXPECT_EQ(cut_by_empty_line.screen(spam_jis, true), rejected) << "full-MIME mode skips the empty line";
}

}  // namespace
}  // namespace ngscreen

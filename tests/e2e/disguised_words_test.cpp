// End-to-end tests of the canonical form through the real binary
// (`ngscreen --full-mime`): every disguise of a listed word that a reader
// still reads as the word is found, in each charset mail carries it in;
// the same message with a list that does not hold the word is accepted, so
// the find is the word's; and the ISO-2022-JP mode is not touched by any of it.
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace ngscreen {
namespace {

namespace fs = std::filesystem;
using testing::base64_encode;
using testing::write_file;

std::string cp932(std::string_view utf8) { return testing::to_cp932(utf8); }

using testing::filter_folder;

// The words as an administrator writes them, once each, in Shift_JIS.
const std::string k_list = cp932("未公開株\n出会い\n副業\nカジノ\nviagra\n朗報\n");

// A message whose body, in UTF-8, holds `text` after some Japanese, so
// that a list without the word accepts it.
std::string utf8_message(std::string_view text, std::string_view subtype = "plain") {
    return "Subject: test\nContent-Type: text/" + std::string(subtype) +
           "; charset=UTF-8\nContent-Transfer-Encoding: base64\n\n" +
           base64_encode("こんにちは。" + std::string(text) + "\n") + "\n";
}

std::string message_in(std::string_view charset, std::string_view body) {
    return "Subject: test\nContent-Type: text/plain; charset=" + std::string(charset) +
           "\nContent-Transfer-Encoding: base64\n\n" + base64_encode(std::string(body)) + "\n";
}

struct disguise {
    const char* name;
    std::string message;
};

std::vector<disguise> disguises() {
    return {
        // Half-width katakana, in each charset.
        {"half-width katakana, UTF-8", utf8_message("ｶｼﾞﾉ")},
        {"half-width katakana, Shift_JIS", message_in("Shift_JIS", cp932("こんにちは。ｶｼﾞﾉ"))},
        {"half-width katakana, EUC-JP",
         message_in("EUC-JP", testing::iconv_convert("こんにちは。ｶｼﾞﾉ", "UTF-8", "EUC-JP"))},
        {"half-width katakana, ISO-2022-JP",
         message_in("ISO-2022-JP", testing::iconv_convert("こんにちは。", "UTF-8", "ISO-2022-JP") +
                                       "\x1b(I\x36\x3c\x5e\x49\x1b(B")},
        // Width and letter case.
        {"full-width ASCII", utf8_message("ｖｉａｇｒａ")},
        {"capitals", utf8_message("VIAGRA")},
        {"capital first", utf8_message("Viagra")},
        // Compatibility forms.
        {"circled letters", utf8_message("ⓥⓘⓐⓖⓡⓐ")},
        {"mathematical bold", utf8_message("𝐯𝐢𝐚𝐠𝐫𝐚")},
        {"small roman numeral five", utf8_message("ⅴiagra")},
        {"circled ideograph", utf8_message("未公開㊑")},
        {"compatibility ideograph", utf8_message("\xEF\xA4\xA9報")},
        {"compatibility ideograph outside CP932", utf8_message("未公\U0002F9EE株")},
        {"circled katakana and a combining dakuten", utf8_message("㋕シ\u3099㋨")},
        // The same forms in the other charsets that can carry them.
        {"circled letters, EUC-KR", message_in("EUC-KR", testing::iconv_convert("こんにちは。ⓥⓘⓐⓖⓡⓐ", "UTF-8", "EUC-KR"))},
        {"circled letters, gb18030", message_in("gb18030", testing::iconv_convert("こんにちは。ⓥⓘⓐⓖⓡⓐ", "UTF-8", "GB18030"))},
        {"mathematical bold, gb18030", message_in("gb18030", testing::iconv_convert("こんにちは。𝐯𝐢𝐚𝐠𝐫𝐚", "UTF-8", "GB18030"))},
        {"circled letters, UTF-16", message_in("UTF-16BE", testing::iconv_convert("こんにちは。ⓥⓘⓐⓖⓡⓐ", "UTF-8", "UTF-16BE"))},
        {"mathematical bold, UTF-16", message_in("UTF-16LE", testing::iconv_convert("こんにちは。𝐯𝐢𝐚𝐠𝐫𝐚", "UTF-8", "UTF-16LE"))},
        // Dakuten written apart.
        {"combining dakuten", utf8_message("カシ\u3099ノ")},
        {"half-width dakuten", utf8_message("カシﾞノ")},
        {"spacing dakuten", utf8_message("カシ゛ノ")},
        {"a quotation mark as the dakuten", utf8_message("カシ”ノ")},
        {"a straight quote as the dakuten", utf8_message("カシ\"ノ")},
        {"a double prime as the dakuten", utf8_message("カシ″ノ")},
        // White space between characters.
        {"spaces", utf8_message("未 公 開 株")},
        {"latin letters spelled out", utf8_message("v i a g r a")},
        {"ideographic spaces", utf8_message("未　公　開　株")},
        {"a line end", utf8_message("未公\n開株")},
        {"no-break space", utf8_message("出\u00A0会\u00A0い")},
        {"&nbsp; in HTML", utf8_message("<p>副&nbsp;業</p>", "html")},
        {"a line end in HTML", utf8_message("<p>副\n業</p>", "html")},
        // Hidden filler in HTML.
        {"display:none filler", utf8_message("<p>未<span style=\"display:none\">x</span>公開株</p>", "html")},
        {"font-size:0 filler", utf8_message("<p>未<span style=\"font-size:0\">xyz</span>公開株</p>", "html")},
        {"ruby readings", utf8_message("<ruby>未<rt>み</rt>公開株<rt>こうかいかぶ</rt></ruby>", "html")},
        // HTML a plain tag stripper reads differently from a browser.
        {"abrupt comment <!-->", utf8_message("<p><!-->出会い<!-- x --></p>", "html")},
        {"abrupt comment <!--->", utf8_message("<p><!--->出会い<!-- x --></p>", "html")},
        {"comment ended by --!>", utf8_message("<p><!-- x --!>出会い<!-- y --></p>", "html")},
        {"title holding <!--", utf8_message("<title><!--</title>出会い<!-- x -->", "html")},
        {"> in a quoted attribute before a comment",
         utf8_message("<p title=\"<!--\">出会い</p><p>--></p>", "html")},
        {"> in a quoted attribute before a style", utf8_message("<p title='<style>'>出会い</p>", "html")},
        // Reversed text.
        {"bdo", utf8_message("<bdo dir=\"rtl\">ノジカ</bdo>", "html")},
        {"css override", utf8_message("<span style=\"direction: rtl; unicode-bidi: bidi-override\">業副</span>", "html")},
        {"right-to-left override", utf8_message("\u202Eargaiv\u202C")},
        {"right-to-left override to the line end", utf8_message("\u202Eノジカ\nです")},
        {"right-to-left override around tags in HTML", utf8_message("<p>\u202E<b>ノジ</b>カ\u202C</p>", "html")},
        // Look-alikes.
        {"kanji for katakana", utf8_message("力ジノ")},
        {"small ka", utf8_message("ヵジノ")},
        {"cyrillic a", utf8_message("viаgra")},
        // Characters CP932 cannot hold, read as what they are drawn like or
        // a variant of.
        {"cyrillic i", utf8_message("vіagra")},
        {"small capitals", utf8_message("ᴠɪᴀɢʀᴀ")},
        {"simplified kai", utf8_message("未公开株")},
        {"simplified ye", utf8_message("副业")},
        {"simplified ye, gb18030", message_in("gb18030", testing::iconv_convert("こんにちは。副业", "UTF-8", "GB18030"))},
        {"in the subject", "Subject: =?UTF-8?B?" + base64_encode("ＶＩＡＧＲＡ") +
                               "?=\nContent-Type: text/plain; charset=UTF-8\n\n" "\xE3\x81\x82\n"},
        // A boundary given only as RFC 2231 sections: the part behind it is read.
        {"behind a boundary in RFC 2231 sections",
         "Subject: test\nContent-Type: multipart/mixed; boundary*0=\"ab\"; boundary*1=\"cd\"\n\n--abcd\n"
         "Content-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: base64\n\n" +
             base64_encode("こんにちは。未公開株\n") + "\n--abcd--\n"},
        // A charset name no table knows: the word's bytes are detected.
        {"in the subject, an unknown charset name", "Subject: =?x-unknown?B?" + base64_encode("未公開株") +
                                                       "?=\nContent-Type: text/plain; charset=UTF-8\n\n" "\xE3\x81\x82\n"},
        {"in the subject, an unknown charset name, Shift_JIS bytes",
         "Subject: =?x-sjis-unknown?B?" + base64_encode(cp932("カジノ")) +
             "?=\nContent-Type: text/plain; charset=UTF-8\n\n" "\xE3\x81\x82\n"},
    };
}

TEST(DisguisedWords, EveryDisguiseIsFound) {
    const filter_folder with_words(k_list);
    const filter_folder without(cp932("該当なし\n"));
    for (const disguise& d : disguises()) {
        SCOPED_TRACE(d.name);
        EXPECT_EQ(with_words.screen(d.message), 0) << "the word was not found";
        EXPECT_EQ(without.screen(d.message), 1) << "rejected without the word in the list";
    }
}

// A list word written in any of its forms finds every other form.
TEST(DisguisedWords, TheListIsInTheCanonicalFormToo) {
    const filter_folder f(cp932("ＶＩＡＧＲＡ\nｶｼﾞﾉ\n力ジノ\n未 公 開 株\n"));
    const std::vector<disguise> rows = {
        {"viagra", utf8_message("viagra")},
        {"カジノ", utf8_message("カジノ")},
        {"未公開株", utf8_message("未公開株")},
    };
    for (const disguise& d : rows) {
        SCOPED_TRACE(d.name);
        EXPECT_EQ(f.screen(d.message), 0);
    }
}

// Near misses: ordinary text near a listed word is not made into it.
TEST(DisguisedWords, OrdinaryTextIsNotFound) {
    const filter_folder f(cp932("カジノ\nviagra\n"));
    const std::vector<disguise> rows = {
        {"look-alikes in kanji text", utf8_message("能力と人口のジノ")},
        {"russian", utf8_message("Привет мир")},
        // Letters spelled out one at a time are joined (the disguises
        // above); words of several letters are not.
        {"latin words apart", utf8_message("via gra")},
        {"a name apart", utf8_message("カジ ノリコ")},
        // A quotation mark stays one where no kana follows it.
        {"a word quoted", utf8_message("\"カシ\" と言った")},
        {"a word quoted at a line end", utf8_message("店名は”カシ”\nでした")},
        {"a name apart in a word of an unknown charset name",
         "Subject: =?x-unknown?B?" + base64_encode("カジ ノリコ") +
             "?=\nContent-Type: text/plain; charset=UTF-8\n\n" "\xE3\x81\x82\n"},
        // latin9 is ISO-8859-15: bytes that Shift_JIS reads as kana are not kana there.
        {"a latin9 word", "Subject: =?latin9?Q?=83J=83W=83m?=\nContent-Type: text/plain; charset=UTF-8\n\n" "\xE3\x81\x82\n"},
    };
    for (const disguise& d : rows) {
        SCOPED_TRACE(d.name);
        EXPECT_EQ(f.screen(d.message), 1);
    }
}

// A kanji word next to katakana is still found: "一" before a page count
// is a number, not a prolonged sound mark.
TEST(DisguisedWords, KanjiBeforeKatakanaStaysKanji) {
    const filter_folder f(cp932("一\n"));
    EXPECT_EQ(f.screen(utf8_message("一ページ")), 0);
}

// Folds with context: a look-alike is read as another script only where no
// character of its own script stands beside it (a kanji beside a kanji is a
// kanji), and a circled number marks a list item. Each word both ways: the
// disguise found, ordinary text beside the same look-alike accepted.
TEST(DisguisedWords, FoldsWithContext) {
    const struct {
        const char* name;
        const char* list;  // UTF-8
        const char* text;  // UTF-8, the body after a greeting
        int status;
    } rows[] = {
        {"kanji ka after hiragana", "カジノ", "今すぐ力ジノで遊ぼう", 0},
        {"kanji ka beside a kanji, a line end before katakana", "カジノ", "食器の魅力\nジノリのカップ", 1},
        {"kanji e before katakana", "エロ", "無料の工ロ動画", 0},
        {"kanji e beside a kanji", "エロ", "加工ロットの番号", 1},
        {"kanji ro before katakana", "ロリ", "見放題の口リ画像", 0},
        {"kanji ro beside a kanji", "ロリ", "窓口リストを送ります", 1},
        {"full-width digits", "18禁", "１８禁サイト", 0},
        {"a circled number is a list item", "18禁", "⑱禁止事項", 1},
        {"cyrillic a in a latin word", "viagra", "buy viаgra now", 0},
        {"a russian word after a latin one", "fice", "Wi-Fiсеть", 1},
        // A kanji CP932 holds stays itself: 机 is a desk, not a simplified 機.
        {"a chinese word of kanji CP932 holds", "機会", "机会", 1},
        {"a ukrainian word keeps its letters", "ic", "місто", 1},
        // A degree sign between kana is the handakuten.
        {"a degree sign as the handakuten", "パチンコ", "新装開店のハ°チンコ", 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const filter_folder f(cp932(std::string(r.list) + "\n"));
        EXPECT_EQ(f.screen(utf8_message(r.text)), r.status);
    }
}

// The ISO-2022-JP mode reads the list and the message as they stand.
TEST(DisguisedWords, TheIso2022JpModeIsUnchanged) {
    const filter_folder f(cp932("viagra\nカジノ\n"));
    const std::string jis = testing::iconv_convert("こんにちは", "UTF-8", "ISO-2022-JP");
    EXPECT_EQ(f.screen("Subject: x\n\n" + jis + "VIAGRA\n", false), 1);
    EXPECT_EQ(f.screen("Subject: x\n\n" + jis + "viagra\n", false), 0);
    EXPECT_EQ(f.screen("Subject: x\n\n" + jis + "\x1b(I\x36\x3c\x5e\x49\x1b(B\n", false), 1);
}

}  // namespace
}  // namespace ngscreen

// Tests src/transform/charsets/charset_detect.cpp and html_meta_charset.cpp: rows of
// texts in each encoding (from iconv), broken and mixed texts, and meta tag
// forms.
#include <gtest/gtest.h>

#include "support/test_support.h"
#include "transform/charsets/charset_detect.h"
#include "transform/charsets/html_meta_charset.h"

namespace ngscreen {
namespace {

using testing::escaped;
using testing::iconv_convert;

// Each row pairs a text with the kind detect_charset must report; the encoded rows come from iconv
// converting one UTF-8 string, so the expected bytes never come from the code under test.
TEST(CharsetDetect, Readings) {
    // Kanji, hiragana, full-width punctuation and half-width katakana together, so each encoding
    // made from it carries several byte shapes at once.
    const std::string ja = "未承諾広告です。ご確認ください（全角）ｶﾀｶﾅ";
    const struct {
        const char* name;
        std::string text;
        // charset_kind::none is expected for plain ASCII, for Latin-1 bytes and for Japanese bytes
        // that lie only after a zero byte.
        charset_kind kind;
    } rows[] = {
        {"ASCII", "plain text\n", charset_kind::none},
        {"UTF-8", ja, charset_kind::utf8},
        {"Shift_JIS", iconv_convert(ja, "UTF-8", "CP932"), charset_kind::shift_jis},
        {"EUC-JP", iconv_convert(ja, "UTF-8", "EUC-JP-MS"), charset_kind::euc_jp},
        {"EUC-JP kana only", iconv_convert("あいうえおかきくけこ", "UTF-8", "EUC-JP"), charset_kind::euc_jp},
        {"Shift_JIS with one broken byte", iconv_convert(ja, "UTF-8", "CP932") + "\xFF", charset_kind::shift_jis},
        {"UTF-8 cut in its last character", ja.substr(0, ja.size() - 1), charset_kind::utf8},
        {"katakana-only Shift_JIS", iconv_convert("テスト", "UTF-8", "CP932"), charset_kind::shift_jis},
        {"Latin-1", "caf\xE9 cr\xE8me br\xFBl\xE9\x65", charset_kind::none},
        {"a zero byte ends the text", std::string("abc\0\xE3\x81\x82", 6), charset_kind::none},
    };
    for (const auto& r : rows) {
        // The trace holds the escaped input so a failing row shows its exact bytes.
        SCOPED_TRACE(std::string(r.name) + ": " + escaped(r.text));
        EXPECT_EQ(detect_charset(bytes_of(r.text)), r.kind);
    }
}

// Each row gives the name find_meta_charset must return, spelled and cased as the markup writes
// it.
TEST(HtmlMetaCharset, Forms) {
    const struct {
        std::string html;
        // An empty string means nothing found: charset= outside a meta tag, an empty value, or a
        // tag behind 1020 spaces.
        const char* charset;
    } rows[] = {
        {"<meta charset=\"EUC-JP\">", "EUC-JP"},
        {"<META CHARSET='shift_jis'>", "shift_jis"},
        {"<meta charset=utf-8/>", "utf-8"},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-2022-JP\">", "ISO-2022-JP"},
        {"<meta\ncontent='text/html;charset = euc-jp' http-equiv=content-type>", "euc-jp"},
        {"<meta name=x><meta charset=big5>", "big5"},
        {"<p>charset=utf-8</p>", ""},
        {"<meta charset=>", ""},
        {std::string(1020, ' ') + "<meta charset=utf-8>", ""},
        {"<meta charset=euc-jp", "euc-jp"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(escaped(r.html));
        EXPECT_EQ(find_meta_charset(bytes_of(r.html)), r.charset);
    }
}

}  // namespace
}  // namespace ngscreen

// End-to-end runs of the real filter on mail in the Chinese and Korean
// encodings (GBK, gb18030, Big5, EUC-KR), which hold kana and kanji too:
// full-MIME mode converts a body, a B and a Q encoded word and an RFC 2231
// value in each, so a Japanese NG word written in them is found and clean
// Japanese text in them counts as Japanese; the ISO-2022-JP mode reads none of
// these charsets, and its verdicts stay what they were.
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace ngscreen {
namespace {

using testing::base64_encode;
using testing::filter_folder;
using testing::iconv_convert;

// "=XX" for every byte: a Q encoded word's text.
std::string q_text(const std::string& bytes) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += '=';
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

std::string percent(const std::string& bytes) {
    std::string q = q_text(bytes);
    for (char& c : q)
        if (c == '=') c = '%';
    return q;
}

TEST(CjkMail, EachEncodingInEachPlace) {
    const filter_folder f(testing::to_cp932("未承諾") + "\n");
    const struct {
        const char* label;
        const char* iconv_name;
    } encodings[] = {
        {"GBK", "GBK"}, {"gb18030", "GB18030"}, {"gb2312", "GBK"}, {"Big5", "BIG5-HKSCS"},
        {"big5-hkscs", "BIG5-HKSCS"}, {"EUC-KR", "EUC-KR"}, {"ks_c_5601-1987", "CP949"},
    };
    for (const auto& e : encodings) {
        SCOPED_TRACE(e.label);
        const std::string label = e.label;
        const std::string ng = iconv_convert("未承諾のお知らせ", "UTF-8", e.iconv_name);
        const std::string clean = iconv_convert("こんにちは、お知らせです", "UTF-8", e.iconv_name);
        const std::string type = "Content-Type: text/plain; charset=" + label + "\n";
        const struct {
            const char* place;
            std::string message;
            int full_mime, iso_2022_jp;
        } rows[] = {
            // The ISO-2022-JP mode reads no such body: no Japanese, rejected either way.
            {"NG word in the body", "Subject: a\n" + type + "\n" + ng + "\n", 0, 0},
            {"clean body", "Subject: a\n" + type + "\n" + clean + "\n", 1, 0},
            {"NG word in a base64 body", "Subject: a\n" + type + "Content-Transfer-Encoding: base64\n\n" +
                                             base64_encode(ng) + "\n", 0, 0},
            {"NG word in a B word", "Subject: =?" + label + "?B?" + base64_encode(ng) + "?=\n" + type + "\n" + clean + "\n",
             0, 0},
            {"NG word in a Q word", "Subject: =?" + label + "?Q?" + q_text(ng) + "?=\n" + type + "\n" + clean + "\n", 0,
             0},
            {"NG word in an RFC 2231 value",
             "Subject: a\nContent-Type: text/plain; charset=" + label + "; name*=" + label + "''" + percent(ng) + "\n\n" +
                 clean + "\n",
             0, 0},
            {"clean B word and body", "Subject: =?" + label + "?B?" + base64_encode(clean) + "?=\n" + type + "\n" + clean +
                                          "\n", 1, 0},
        };
        for (const auto& r : rows) {
            SCOPED_TRACE(r.place);
            EXPECT_EQ(f.screen(r.message, true), r.full_mime);
            EXPECT_EQ(f.screen(r.message, false), r.iso_2022_jp);
        }
    }
}

}  // namespace
}  // namespace ngscreen

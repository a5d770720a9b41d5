// End-to-end: messages of every shape the walk decodes, each screened by the
// real binary with a clean list (the verdict says whether Japanese text was
// converted) and with a list holding a word of its text (found or not).
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace ngscreen {
namespace {

namespace fs = std::filesystem;
using testing::base64_encode;
using testing::to_jis;
using testing::to_sjis;

class screening : public ::testing::Test {
protected:
    void SetUp() override {
        program_ = dir_ / "ngscreen";
        fs::copy_file(testing::filter_binary(), program_);
    }
    int screen(const std::string& message, const std::string& list) {
        testing::write_file(dir_ / "NGWORD.txt", list);
        testing::write_file(dir_ / "message.eml", message);
        return testing::run_program(program_.string(), {program_.string(), "message.eml"}, dir_.path()).status;
    }
    testing::temp_dir dir_;
    fs::path program_;
};

const std::string text = "お世話になっております。未承諾広告ではありません。";
const std::string word = to_sjis("未承諾広告") + "\n";
const std::string clean_list = to_sjis("存在しない言葉") + "\n";

struct row {
    const char* name;
    std::string message;
    int clean;      // status with a list whose word is not in the text
    int with_word;  // status with a list holding a word of the text
};

TEST_F(screening, BodyStagesTable) {
    const std::string jis = to_jis(text) + "\n";
    // quoted-printable of the ISO-2022-JP text, with a soft break inside a run
    std::string qp;
    for (unsigned char c : jis) {
        if (c == 0x1B) qp += "=1B";
        else if (c == '=') qp += "=3D";
        else qp += char(c);
        if (qp.size() % 20 == 19) qp += "=\n";
    }
    const row rows[] = {
        {"declared charset", "Content-Type: text/plain; charset=ISO-2022-JP\n\n" + jis, 1, 0},
        {"sniffed at top level", "Subject: x\n\n" + jis, 1, 0},
        {"inside base64", "Content-Type: text/plain; charset=iso-2022-jp\nContent-Transfer-Encoding: base64\n\n" +
                              base64_encode(jis) + "\n", 1, 0},
        {"base64, sniffed", "Content-Transfer-Encoding: base64\n\n" + base64_encode(jis) + "\n", 1, 0},
        {"inside quoted-printable",
         "Content-Type: text/plain; charset=\"ISO-2022-JP\"\nContent-Transfer-Encoding: quoted-printable\n\n" + qp, 1, 0},
        {"html declared", "Content-Type: text/html; charset=ISO-2022-JP\n\n<p>" + jis + "</p>", 1, 0},
        // not converted: no Japanese text, so rejected either way
        {"charset misspelt in a sub-part", "Content-Type: multipart/mixed; boundary=\"b\"\n\n--b\n"
                                           "Content-Type: text/plain; charset=Iso-2022-Jp\n\n" + jis + "--b--\n", 0, 0},
        {"utf-8 text", "Content-Type: text/plain; charset=UTF-8\n\n" + text + "\n", 0, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(screen(r.message, clean_list), r.clean);
        EXPECT_EQ(screen(r.message, word), r.with_word);
    }
}

TEST_F(screening, TagsSplittingAWordAreJoinedInHtmlOnly) {
    const std::string split = to_jis("未承") + "<b>" + to_jis("諾広告") + "</b>";
    EXPECT_EQ(screen("Content-Type: text/html; charset=ISO-2022-JP\n\n" + split, word), 0);
    EXPECT_EQ(screen("Content-Type: text/plain; charset=ISO-2022-JP\n\n" + split, word), 1);
    EXPECT_EQ(screen("Subject: x\n\n<html>" + split, word), 0) << "a single-part message is sniffed for <html>";
}

TEST_F(screening, EncodedSubjectAloneIsJapaneseText) {
    const std::string subject = "=?ISO-2022-JP?B?" + base64_encode(to_jis("会議のお知らせ")) + "?=";
    const std::string message = "Subject: " + subject + "\nContent-Type: text/plain\n\nSee you at ten.\n";
    EXPECT_EQ(screen(message, clean_list), 1);
    EXPECT_EQ(screen(message, to_sjis("会議") + "\n"), 0);
    EXPECT_EQ(screen("Content-Type: text/plain\n\nSee you at ten.\n", clean_list), 0);
}

TEST_F(screening, MultipartTable) {
    const std::string jis_part = "Content-Type: text/plain; charset=ISO-2022-JP\n\n" + to_jis(text) + "\n";
    const std::string attachment_name = "=?ISO-2022-JP?B?" + base64_encode(to_jis("未承諾広告.pdf")) + "?=";
    const row rows[] = {
        {"text and attachment", "Content-Type: multipart/mixed; boundary=\"b\"\n\n--b\n" + jis_part +
                                    "--b\nContent-Type: application/pdf; name=\"x.pdf\"\n\nJVBERi0=\n--b--\n", 1, 0},
        {"word only in the attachment's name", "Content-Type: multipart/mixed; boundary=\"b\"\n\n--b\n"
                                               "Content-Type: text/plain; charset=ISO-2022-JP\n\n" + to_jis("こんにちは") +
                                               "\n--b\nContent-Type: application/pdf; name=\"" + attachment_name +
                                               "\"\n\nJVBERi0=\n--b--\n", 1, 0},
        {"alternative", "Content-Type: multipart/alternative; boundary=\"a\"\n\n--a\n" + jis_part +
                            "--a\nContent-Type: text/html; charset=ISO-2022-JP\n\n<p>" + to_jis(text) + "</p>\n--a--\n", 1, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(screen(r.message, clean_list), r.clean);
        EXPECT_EQ(screen(r.message, word), r.with_word);
    }
}

TEST_F(screening, HundredThousandLevelsOfNesting) {
    // The word and the Japanese text sit at the bottom, far past the depth
    // the walk decodes: that part is taken as it stands (undecoded), so only
    // the encoded subject counts as Japanese, and a word planted in plain
    // ASCII at the bottom is still found.
    std::string message = "Subject: =?ISO-2022-JP?B?" + base64_encode(to_jis("入れ子")) + "?=\n";
    for (int i = 0; i < 100000; ++i) {
        const std::string b = "b" + std::to_string(i);
        message += "Content-Type: multipart/mixed; boundary=\"" + b + "\"\n\n--" + b + "\n";
    }
    message += "Content-Type: text/plain\n\nbottom-word\n";
    for (int i = 100000 - 1; i >= 0; --i) message += "\n--b" + std::to_string(i) + "--\n";
    EXPECT_EQ(screen(message, clean_list), 1);
    EXPECT_EQ(screen(message, "bottom-word\n"), 0);
}

TEST_F(screening, HundredThousandSubParts) {
    std::string message = "Subject: =?ISO-2022-JP?B?" + base64_encode(to_jis("多数")) + "?=\n"
                          "Content-Type: multipart/mixed; boundary=\"b\"\n\n";
    for (int i = 0; i < 100000; ++i) message += "--b\nContent-Type: text/plain\n\npart " + std::to_string(i) + "\n";
    message += "--b--\n";
    EXPECT_EQ(screen(message, clean_list), 1);
    EXPECT_EQ(screen(message, "part 99999\n"), 0);
    EXPECT_EQ(screen(message, "part 100000\n"), 1);
}

}  // namespace
}  // namespace ngscreen

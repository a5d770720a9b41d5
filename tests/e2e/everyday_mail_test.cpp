// End-to-end, through the real binary: messages stored with CRLF line ends
// in every shape the walk decodes, Japanese subjects folded over several
// encoded words, and word lists saved with or without a final line end.
// Each row is screened with a list holding the word and with a clean list.
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace ngscreen {
namespace {

namespace fs = std::filesystem;
using testing::base64_encode;
using testing::escaped;
using testing::to_jis;
using testing::to_sjis;

class everyday_mail : public ::testing::Test {
protected:
    void SetUp() override {
        program_ = dir_ / "ngscreen";
        fs::copy_file(testing::filter_binary(), program_);
    }
    int screen(const std::string& message, const std::string& list) {
        testing::write_file(dir_ / "NGWORD.txt", list);
        testing::write_file(dir_ / "message.eml", message);
        const testing::run_result r = testing::run_program(program_.string(), {program_.string(), "message.eml"}, dir_.path());
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "") << "a run that screens prints nothing";
        return r.status;
    }
    testing::temp_dir dir_;
    fs::path program_;
};

const std::string word = to_sjis("未承諾広告");
const std::string word_list = word + "\n";
const std::string clean_list = to_sjis("存在しない言葉") + "\n";
const std::string text = "お世話になっております。未承諾広告ではありません。";

std::string with_crlf(const std::string& lf) {
    std::string crlf;
    for (const char c : lf) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    return crlf;
}

// Quoted-printable of `bytes` with a soft line break every 19 characters,
// so that breaks fall inside escape sequences and inside the word.
std::string quoted_printable(const std::string& bytes) {
    std::string qp;
    std::size_t column = 0;
    for (const unsigned char c : bytes) {
        const std::string piece = c == 0x1B ? "=1B" : c == '=' ? "=3D" : c == '\n' ? "\n" : std::string(1, char(c));
        if (column + piece.size() > 19 && c != '\n') {
            qp += "=\n";
            column = 0;
        }
        qp += piece;
        column = c == '\n' ? 0 : column + piece.size();
    }
    return qp;
}

// A base64 body in lines of 16 characters.
std::string base64_lines(const std::string& bytes) {
    const std::string b = base64_encode(bytes);
    std::string lines;
    for (std::size_t i = 0; i < b.size(); i += 16) lines += b.substr(i, 16) + "\n";
    return lines;
}

struct shape_row {
    const char* name;
    std::string message;  // written with LF; screened in LF and CRLF forms
};

TEST_F(everyday_mail, CrlfMessagesOfEveryShapeScreenLikeLf) {
    const std::string jis = to_jis(text) + "\n";
    const std::string jis_part = "Content-Type: text/plain; charset=ISO-2022-JP\n\n" + jis;
    const shape_row rows[] = {
        {"single part", "Subject: x\nContent-Type: text/plain; charset=ISO-2022-JP\n\n" + jis},
        {"single part, sniffed", "Subject: x\n\n" + jis},
        {"base64", "Content-Type: text/plain; charset=ISO-2022-JP\nContent-Transfer-Encoding: base64\n\n" +
                       base64_lines(jis)},
        {"quoted-printable with soft breaks",
         "Content-Type: text/plain; charset=ISO-2022-JP\nContent-Transfer-Encoding: quoted-printable\n\n" +
             quoted_printable(jis)},
        {"html", "Content-Type: text/html; charset=ISO-2022-JP\n\n<p>" + to_jis("未承") + "<b>" + to_jis("諾広告") +
                     "</b></p>\n"},
        {"multipart", "Content-Type: multipart/mixed; boundary=\"b\"\n\npreamble\n--b\n" + jis_part +
                          "--b\nContent-Type: application/pdf\n\nJVBERi0=\n--b--\nepilogue\n"},
        {"multipart, word in the second part",
         "Content-Type: multipart/alternative; boundary=\"b\"\n\n--b\nContent-Type: text/plain; charset=ISO-2022-JP\n\n" +
             to_jis("こんにちは") + "\n--b\n" + jis_part + "--b--\n"},
        {"multipart, base64 sub-part",
         "Content-Type: multipart/mixed; boundary=\"b\"\n\n--b\nContent-Type: text/plain; charset=ISO-2022-JP\n"
         "Content-Transfer-Encoding: base64\n\n" + base64_lines(jis) + "--b--\n"},
        {"multipart, quoted-printable sub-part",
         "Content-Type: multipart/mixed; boundary=\"b\"\n\n--b\nContent-Type: text/plain; charset=ISO-2022-JP\n"
         "Content-Transfer-Encoding: quoted-printable\n\n" + quoted_printable(jis) + "--b--\n"},
        {"nested multipart", "Content-Type: multipart/mixed; boundary=\"o\"\n\n--o\n"
                             "Content-Type: multipart/alternative; boundary=\"i\"\n\n--i\n" + jis_part +
                                 "--i--\n--o--\n"},
        {"word in an attachment's name", "Content-Type: multipart/mixed; boundary=\"b\"\n\n--b\n" +
                                             std::string("Content-Type: text/plain; charset=ISO-2022-JP\n\n") +
                                             to_jis("添付します") + "\n--b\nContent-Type: application/pdf; name=\"=?ISO-2022-JP?B?" +
                                             base64_encode(to_jis("未承諾広告.pdf")) + "?=\"\n\nJVBERi0=\n--b--\n"},
    };
    for (const shape_row& r : rows) {
        SCOPED_TRACE(r.name);
        for (const bool crlf : {false, true}) {
            SCOPED_TRACE(crlf ? "CRLF" : "LF");
            const std::string message = crlf ? with_crlf(r.message) : r.message;
            EXPECT_EQ(screen(message, word_list), 0);
            EXPECT_EQ(screen(message, clean_list), 1);
        }
    }
}

TEST_F(everyday_mail, CarriageReturnsThatAreNotLineEnds) {
    const std::string header = "Subject: x\r\nContent-Type: text/plain; charset=ISO-2022-JP\r\n\r\n";
    // A lone carriage return inside the text stays: the word is split.
    EXPECT_EQ(screen(header + to_jis("未承") + "\r" + to_jis("諾広告") + "\r\n", word_list), 1);
    // Of "\r\r\n" only the last carriage return goes: a word that ends in a
    // carriage return (its list line "ab\r\r\n") is found before "\r\r\n",
    // not before a plain "\r\n".
    const std::string body = to_jis("会議") + "\r\n";
    EXPECT_EQ(screen(header + "ab\r\r\n" + body, "ab\r\r\n"), 0);
    EXPECT_EQ(screen(header + "ab\r\n" + body, "ab\r\r\n"), 1);
    // A zero byte ends the message: CRLF line ends after it change nothing.
    EXPECT_EQ(screen(header + body + std::string(1, '\0') + "\r\n\r\n" + to_jis("未承諾広告") + "\r\n", word_list), 1);
}

std::string encoded(const std::string& utf8) { return "=?ISO-2022-JP?B?" + base64_encode(to_jis(utf8)) + "?="; }

struct fold_row {
    const char* name;
    std::string header;  // the message's first lines, before the body
    int with_word;       // status with the list holding the word (1: not found)
};

TEST_F(everyday_mail, FoldedSubjectsTable) {
    const std::string body = "Content-Type: text/plain\n\nhello\n";
    const std::string lower = "=?iso-2022-jp?B?" + base64_encode(to_jis("諾広告")) + "?=";
    const fold_row rows[] = {
        // the white space between two words is dropped: the word is whole
        {"fold with a space", "Subject: " + encoded("未承") + "\n " + encoded("諾広告") + "\n", 0},
        {"fold with a tab", "Subject: " + encoded("未承") + "\n\t" + encoded("諾広告") + "\n", 0},
        {"several continuation lines", "Subject: " + encoded("お知らせ：未") + "\n " + encoded("承") + "\n  " +
                                           encoded("諾広") + "\n\t" + encoded("告です") + "\n", 0},
        {"space on one line", "Subject: " + encoded("未承") + " " + encoded("諾広告") + "\n", 0},
        {"small-letter prefix", "Subject: " + encoded("未承") + "\n " + lower + "\n", 0},
        {"CRLF fold", with_crlf("Subject: " + encoded("未承") + "\n " + encoded("諾広告") + "\n"), 0},
        // anything else between them keeps its bytes: the word stays split
        {"text between the words", "Subject: " + encoded("未承") + " - " + encoded("諾広告") + "\n", 1},
        {"next field's word", "Subject: " + encoded("未承") + "\nX-Note: " + encoded("諾広告") + "\n", 1},
        {"line feed with nothing after it", "Subject: " + encoded("未承") + "\n" + encoded("諾広告") + "\n", 1},
        {"word of another encoding after the fold",
         "Subject: " + encoded("未承") + "\n =?ISO-2022-JP?Q?=1B$B9-9p=1B(B?=\n", 1},
    };
    for (const fold_row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string message = r.header + (r.header.find('\r') != std::string::npos ? with_crlf(body) : body);
        EXPECT_EQ(screen(message, word_list), r.with_word);
        EXPECT_EQ(screen(message, clean_list), 1) << "the subject is Japanese text";
    }
}

struct list_row {
    const char* name;
    std::string list;
    int status;  // for a Japanese message holding the word
};

TEST_F(everyday_mail, ListLastLineTable) {
    const std::string message = "Subject: x\nContent-Type: text/plain; charset=ISO-2022-JP\n\n" + to_jis(text) + "\n";
    const std::string other = to_sjis("会議");
    const list_row rows[] = {
        {"final line end", word + "\n", 0},
        {"no final line end", word, 0},
        {"no final line end, after other words", other + "\n" + other + "\r\n" + word, 0},
        {"CRLF lines, no final line end", other + "\r\n" + word, 0},
        {"final CRLF", other + "\r\n" + word + "\r\n", 0},
        {"empty line before the last line", other + "\n\n" + word, 1},
        {"zero byte in the last line", other + "\n" + word + std::string(1, '\0'), 1},
        {"zero byte in the last line, word before it", word + "\n" + other + std::string(1, '\0') + "x", 0},
        {"zero byte in an earlier line", other + std::string(1, '\0') + "\n" + word, 1},
        {"last line ends in a lone carriage return", other + "\n" + word + "\r", 1},
    };
    for (const list_row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + escaped(r.list));
        EXPECT_EQ(screen(message, r.list), r.status);
    }
}

}  // namespace
}  // namespace ngscreen

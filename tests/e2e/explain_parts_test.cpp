// End-to-end: the explain report lists every part with its type, charset
// and transfer encoding, says why a part gave nothing (one fixture message
// in tests/fixtures/explain for each reason), points the "no Japanese"
// reason at the skipped Japanese parts, and says in which header field or
// part a match stands. Also "-" for the standard input and "-jN".
#include <gtest/gtest.h>

#include "decode/iso2022jp_walker.h"
#include "e2e/explain_support.h"

#ifdef NGSCREEN_EXPLAIN_BINARY

namespace ngscreen {
namespace {

namespace fs = std::filesystem;
using testing::run_explain;

fs::path fixture(const char* name) { return testing::fixtures_dir() / "explain" / name; }

std::string report_of(const fs::path& message) {
    const testing::run_result r = run_explain({"--list", "examples/NGWORD.txt", message.string()}, testing::source_dir());
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

TEST(ExplainParts, EachSkipReasonOnItsFixture) {
    const struct {
        const char* fixture;
        std::vector<std::string> lines;  // each must stand in the report
    } rows[] = {
        {"type-letter-case.eml",
         {"  reason:    no NG word, and no ISO-2022-JP text was converted\n"
          "             Japanese text may stand in part 1 text/pLAIN, not converted (see parts)\n",
          "             1        text/pLAIN  charset: ISO-2022-JP  encoding: -\n"
          "                      skipped: type \"text/pLAIN\" not handled (only the letter case differs: the filter "
          "knows \"text/plain\" in exactly that case); only its header lines are searched\n"}},
        {"charset-not-jis.eml",
         {"Japanese text may stand in part 1 text/plain, part 2 text/html, not converted (see parts)\n",
          "             1        text/plain  charset: UTF-8  encoding: base64\n"
          "                      not converted: charset UTF-8 is not ISO-2022-JP: its text is searched as raw bytes, not "
          "converted (--full-mime converts it)\n",
          "             2        text/html  charset: Shift_JIS  encoding: 8bit\n"
          "                      not converted: charset Shift_JIS is not ISO-2022-JP: its text is searched as it "
          "stands (NG words match it), but it counts as no Japanese text (--full-mime counts it)\n"}},
        {"charset-spelling.eml",
         {"Japanese text may stand in part 1 text/plain, not converted (see parts)\n",
          "                      not converted: charset written \"Iso-2022-Jp\": the filter converts only "
          "charset=ISO-2022-JP or iso-2022-jp (quoted or not), so this text is not converted\n"}},
        {"no-boundary.eml",
         {"  parts:     message  multipart/mixed  charset: -  encoding: -\n"
          "                      skipped: no boundary the filter can read (it needs boundary=\"...\"): its parts "
          "are not walked\n"}},
        {"depth-limit.eml",
         {"skipped: nested more than 100 levels deep: taken as it stands, nothing in it decoded or converted\n",
          "and 81 more parts, none of them skipped (--tree lists them all)\n",
          "Japanese text may stand in part 1.1.(97 more).1.1 (no type), not converted (see parts)\n"}},
        {"match-in-part.eml",
         {"  in:        part 1.2 text/html\n",
          "  parts:     message  multipart/mixed  charset: -  encoding: -\n"
          "             1        multipart/alternative  charset: -  encoding: -\n"
          "             1.1      text/plain  charset: ISO-2022-JP  encoding: -\n"
          "             1.2      text/html  charset: ISO-2022-JP  encoding: -\n"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.fixture);
        const std::string out = report_of(fixture(r.fixture));
        for (const std::string& line : r.lines) EXPECT_NE(out.find(line), std::string::npos) << line << "\nin:\n" << out;
    }
}

TEST(ExplainParts, MatchInTheHeaderOfAPartNamesTheField) {
    testing::temp_dir dir;
    const std::string attachment_name = "=?ISO-2022-JP?B?" + testing::base64_encode(testing::to_jis("未承諾広告")) + "?=";
    testing::write_file(dir / "m.eml",
                        "Subject: x\nContent-Type: multipart/mixed; boundary=\"b\"\n\n--b\n"
                        "Content-Type: text/plain; charset=ISO-2022-JP\n\n" + testing::to_jis("本文") +
                            "\n--b\nContent-Type: application/pdf;\n name=\"" + attachment_name +
                            "\"\nContent-Transfer-Encoding: base64\n\nJVBERi0=\n--b--\n");
    const std::string out = report_of(dir / "m.eml");
    EXPECT_NE(out.find("  in:        the Content-Type field of the header of part 2 application/pdf\n"),
              std::string::npos) << out;
    EXPECT_NE(out.find("skipped: type \"application/pdf\" not handled; only its header lines are searched"),
              std::string::npos) << out;
}

TEST(ExplainParts, StandardInputAndShortJobs) {
    const fs::path sample = testing::source_dir() / "examples" / "ng-word-japanese.eml";
    testing::run_result one = testing::run_program(
        testing::explain_binary().string(),
        {testing::explain_binary().string(), "--list", "examples/NGWORD.txt", "-"}, testing::source_dir(),
        sample.string());
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out.rfind("(standard input): reject\n  reason:    NG word on line 1 of the list\n", 0), 0u) << one.out;

    testing::run_result batch = testing::run_program(
        testing::explain_binary().string(),
        {testing::explain_binary().string(), "--list", "examples/NGWORD.txt", "-j2", "examples/clean-japanese.eml", "-"},
        testing::source_dir(), sample.string());
    EXPECT_EQ(batch.status, 0) << batch.err;
    EXPECT_NE(batch.out.find("reject  ng-word      (standard input)"), std::string::npos) << batch.out;

    const testing::run_result bad = run_explain({"-j0", "examples/english.eml"}, testing::source_dir());
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--jobs takes a whole number from 1 to 1024, not '0'"), std::string::npos) << bad.err;
}

// --word WORD (UTF-8): why the word is or is not found, one row per answer.
TEST(ExplainParts, WordFoundOrWhyNot) {
    testing::temp_dir dir;
    // Split across a line: the body breaks the word between its characters.
    testing::write_file(dir / "split.eml", "Subject: x\nContent-Type: text/plain; charset=ISO-2022-JP\n\n" +
                                               testing::to_jis("本日特") + "\n" + testing::to_jis("売です") + "\n");
    // In UTF-8 in a header encoded word.
    testing::write_file(dir / "utf8-subject.eml",
                        "Subject: =?UTF-8?B?" + testing::base64_encode("特売のお知らせ") + "?=\n\n" +
                            testing::to_jis("本文") + "\n");
    // In UTF-8 in an 8-bit body.
    testing::write_file(dir / "utf8.eml", "Subject: x\nContent-Type: text/plain; charset=UTF-8\n\n本日特売\n");
    // In EUC-JP in an 8-bit body.
    testing::write_file(dir / "euc.eml", "Subject: x\nContent-Type: text/plain; charset=EUC-JP\n\n" +
                                             testing::iconv_convert("本日特売", "UTF-8", "EUC-JP") + "\n");
    const struct {
        const char* name;
        fs::path message;
        std::string answer;
    } rows[] = {
        {"found, in the header", testing::source_dir() / "examples" / "ng-word-japanese.eml",
         "found at byte 54, in the Subject field of the message's header\n"},
        {"only in a part of a type not handled", fixture("type-letter-case.eml"),
         "it stands in part 1 text/pLAIN, which the filter skips: type \"text/pLAIN\" not handled"},
        {"only in UTF-8", dir / "utf8.eml", "it stands in UTF-8 at byte 58, in the body of the message (text/plain)"},
        {"only split across a line", dir / "split.eml",
         "it stands split across a line end at byte 62, in the body of the message (text/plain)"},
        {"only in an encoded word of another charset", dir / "utf8-subject.eml",
         "it stands in an encoded word of charset UTF-8 at byte 9, in the Subject field of the message's header"},
        {"only in EUC-JP", dir / "euc.eml", "it stands in EUC-JP at byte 57, in the body of the message (text/plain)"},
        {"nowhere", testing::source_dir() / "examples" / "english.eml", "nor anywhere else"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const testing::run_result out =
            run_explain({"--list", "examples/NGWORD.txt", "--word", r.name == std::string("found, in the header")
                                                                        ? "未承諾広告" : "特売",
                         r.message.string()},
                        testing::source_dir());
        EXPECT_EQ(out.status, 0) << out.err;
        EXPECT_NE(out.out.find(r.answer), std::string::npos) << out.out;
    }
    const testing::run_result emoji = run_explain({"--word", "😀", "examples/english.eml"}, testing::source_dir());
    EXPECT_EQ(emoji.status, 2);
    EXPECT_NE(emoji.err.find("--word: U+1F600 \"😀\" has no CP932 code"), std::string::npos) << emoji.err;
    const testing::run_result two = run_explain({"--word", "x", "examples/english.eml", "examples/english.eml"},
                                                testing::source_dir());
    EXPECT_EQ(two.status, 2);
}

// --full-mime --word: the word is put in the canonical form the list words
// and the screening text are in, so any spelling of a list word finds it,
// and the probe line shows the form it looked for.
TEST(ExplainParts, WordInFullMimeIsLookedForInCanonicalForm) {
    testing::temp_dir dir;
    testing::write_file(dir / "NGWORD.txt", "viagra\n" + testing::to_sjis("カジノ") + "\n");
    testing::write_file(dir / "m.eml", "Subject: x\nContent-Type: text/plain; charset=UTF-8\n\nｶｼﾞﾉ and Viagra\n");
    const struct {
        const char* word;
        std::string line;    // the --word line
        std::string answer;  // the probe's answer
    } rows[] = {
        {"VIAGRA", "\"VIAGRA\" (56 49 41 47 52 41), canonical form \"viagra\" (76 69 61 67 72 61), line 1 of the list",
         "found at byte"},
        {"ｖｉａｇｒａ", "canonical form \"viagra\" (76 69 61 67 72 61), line 1 of the list", "found at byte"},
        {"カジノ", "canonical form \"ｶｼﾞﾉ\" (B6 BC DE C9), line 2 of the list", "found at byte"},
        {"viagra", "\"viagra\" (76 69 61 67 72 61), line 1 of the list", "found at byte"},
        {"ポーカー", "not in the list", "nor anywhere else"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.word);
        const testing::run_result out =
            run_explain({"--full-mime", "--list", "NGWORD.txt", "--word", r.word, "m.eml"}, dir.path());
        EXPECT_EQ(out.status, 0) << out.err;
        EXPECT_NE(out.out.find(r.line), std::string::npos) << out.out;
        EXPECT_NE(out.out.find(r.answer), std::string::npos) << out.out;
    }
    // The ISO-2022-JP mode searches the text as it stands: the word as typed.
    const testing::run_result iso =
        run_explain({"--list", "NGWORD.txt", "--word", "VIAGRA", "m.eml"}, dir.path());
    EXPECT_NE(iso.out.find("\"VIAGRA\" (56 49 41 47 52 41), not in the list"), std::string::npos) << iso.out;
}

// Batch lines carry the decoded subject, cut to fit; the summary names the
// list, counts every word in every message that holds it (not only the
// word that decided the message) and names the words that never matched.
TEST(ExplainParts, BatchSubjectsAndEveryWordCounted) {
    testing::temp_dir dir;
    testing::write_file(dir / "NGWORD.txt", testing::to_sjis("未承諾広告") + "\n" + testing::to_sjis("特売") + "\n" +
                                                testing::to_sjis("出会い") + "\nviagra\n");
    // Both words stand in a.eml; the first in the list decides it.
    testing::write_file(dir / "a.eml", testing::jis_message("未承諾広告のお知らせ", "本日の特売です"));
    testing::write_file(dir / "b.eml", testing::jis_message("特売", "本文"));
    testing::write_file(dir / "c.eml", testing::jis_message(std::string(30, 'x') + "とても長い件名はここで切られます", "本文"));
    const testing::run_result r = run_explain({"--list", "NGWORD.txt", "a.eml", "b.eml", "c.eml"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "reject  ng-word      a.eml  line 1 \"未承諾広告\"  Subject: 未承諾広告のお知らせ\n"
              "reject  ng-word      b.eml  line 2 \"特売\"  Subject: 特売\n"
              "accept  japanese     c.eml  Subject: xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxとても...\n"
              "\n"
              "3 messages: 1 accepted, 2 rejected, 0 unreadable\n"
              "  accept  japanese     1  no NG word, Japanese text converted\n"
              "  reject  ng-word      2  an NG word occurs (0 likely false matches)\n"
              "  reject  no-japanese  0  no NG word, no ISO-2022-JP text converted\n"
              "  error   unreadable   0  the file could not be read\n"
              "list: NGWORD.txt (4 words)\n"
              "mode: iso-2022-jp (ISO-2022-JP text only; --full-mime for mail in any charset)\n"
              "NG words that matched, with the messages holding each:\n"
              "  2  line 2 \"特売\" (93 C1 94 84)\n"
              "  1  line 1 \"未承諾広告\" (96 A2 8F B3 91 F8 8D 4C 8D 90)\n"
              "NG words that never matched: 2\n"
              "  line 3 \"出会い\" (8F 6F 89 EF 82 A2)\n"
              "  line 4 \"viagra\" (76 69 61 67 72 61)\n");
}

// Full-MIME mode: each part's type, charset and transfer encoding as its
// header writes them, the charset a text part was read as and why, and the
// field or part a match stands in.
TEST(ExplainParts, FullMimeNamesEachPartAndWhereAWordStands) {
    testing::temp_dir dir;
    const std::string word = testing::base64_encode("未承諾広告");
    const std::string body = "Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: text/plain; "
                             "charset=utf-8\nContent-Transfer-Encoding: base64\n\nQUJD\n--b\nContent-Type: text/html; "
                             "charset=\"EUC-JP\"\nContent-Transfer-Encoding: quoted-printable\n\n<p>x</p>\n--b--\n";
    testing::write_file(dir / "subject.eml", "Subject: =?UTF-8?B?" + word + "?=\n" + body);
    testing::write_file(dir / "body.eml", "Subject: plain\n" + body.substr(0, body.find("QUJD")) + word +
                                              body.substr(body.find("QUJD") + 4));
    std::string deep;
    for (int i = 0; i <= max_walk_depth; ++i) deep += "Content-Type: message/rfc822\n\n";
    testing::write_file(dir / "deep.eml", deep + "\nabc\n");
    testing::write_file(dir / "twice.eml",
                        "Content-Type: text/html; charset=utf-8\nContent-Type: text/plain; charset=utf-8\n\n"
                        "<p>x</p><!-- 未承諾広告 -->\n");
    const std::string parts = "  parts:     message  multipart/mixed  charset: -  encoding: -\n"
                              "             1        text/plain  charset: utf-8  encoding: base64  read as: utf-8 (label)\n"
                              "             2        text/html  charset: EUC-JP  encoding: quoted-printable  read as: "
                              "euc-jp (label)\n";
    const struct {
        const char* file;
        std::vector<std::string> lines;
    } rows[] = {
        // The field is named as the message wrote it, though the canonical
        // text full-MIME mode screens folds its letters.
        // Full-MIME mode keeps the values of the fields a reader sees, without
        // their names.
        {"subject.eml", {"  in:        a field a reader sees in the message's header\n", parts}},
        {"body.eml", {"  in:        part 1 text/plain\n", parts}},
        {"deep.eml",
         {"deep.eml: reject\n",
          "  other:     the ISO-2022-JP mode would reject: no NG word, and no ISO-2022-JP text was converted\n"
          "  reason:    too deep to screen: the parts nest deeper than the walk reads\n"}},
        // A header that gives two readings: the part list says so, and a
        // word only the second shows is found in it.
        {"twice.eml",
         {"  in:        the second reading of the message (text/html)\n",
          "  parts:     message  text/html  charset: utf-8  encoding: -  read as: utf-8 (label)\n"
          "                      read twice: content-type text/html / text/plain\n"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.file);
        const testing::run_result res =
            run_explain({"--full-mime", "--list", (testing::source_dir() / "examples" / "NGWORD.txt").string(),
                         (dir / r.file).string()},
                        dir.path());
        EXPECT_EQ(res.status, 0) << res.err;
        for (const std::string& line : r.lines) EXPECT_NE(res.out.find(line), std::string::npos) << line << "\nin:\n" << res.out;
    }
}

// Full-MIME mode searches the canonical form, whose offsets are not the
// walk's: a match in a later part, behind text the form shortened, is still
// placed in its own part, and shown as the message wrote it.
TEST(ExplainParts, FullMimeShowsAMatchAsWrittenInItsOwnPart) {
    testing::temp_dir dir;
    std::string filler;
    for (int i = 0; i < 40; ++i) filler += "アイウエオ 未 公 開 ";
    testing::write_file(dir / "NGWORD.txt", testing::to_cp932("カジノ") + "\n");
    testing::write_file(dir / "later.eml", "Subject: hello\nContent-Type: multipart/mixed; boundary=b\n\n--b\n"
                                           "Content-Type: text/plain; charset=utf-8\n\n" + filler +
                                               "\n--b\nContent-Type: text/plain; charset=utf-8\n\nxx ｶｼﾞﾉ\n--b--\n");
    const testing::run_result res =
        run_explain({"--full-mime", "--list", (dir / "NGWORD.txt").string(), (dir / "later.eml").string()}, dir.path());
    EXPECT_EQ(res.status, 0) << res.err;
    for (const std::string line : {"  in:        part 2 text/plain\n", "(B6 BC DE C9)\n  in:"})
        EXPECT_NE(res.out.find(line), std::string::npos) << line << "\nin:\n" << res.out;
    EXPECT_NE(res.out.find("  written:   \""), std::string::npos) << res.out;
}

}  // namespace
}  // namespace ngscreen

#endif

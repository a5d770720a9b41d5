// End-to-end tests of full-MIME mode through the real binary: the option's
// place on the command line, the verdicts of every message of the real
// corpus with a clean list, and every labelled phrase of the corpus found
// in its message (through the core, which tells a found word from a message
// rejected as having no Japanese text). Also ngscreen-explain --full-mime.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "screen/screen.h"
#include "support/test_support.h"

namespace ngscreen {
namespace {

namespace fs = std::filesystem;
using testing::base64_encode;
using testing::write_file;

std::string sjis(std::string_view utf8) { return testing::to_cp932(utf8); }

using testing::filter_folder;

const std::string utf8_ng = "Subject: =?UTF-8?B?" + base64_encode("ご案内") +
                            "?=\nContent-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: base64\n\n" +
                            base64_encode("未承諾広告のお知らせ") + "\n";
const std::string utf8_clean = "Subject: =?utf-8?q?=E3=81=94=E6=A1=88=E5=86=85?=\nContent-Type: text/html; "
                               "charset=utf-8\n\n<p>&#x4F1A;&#35696;&nbsp;" "\xE3\x81\xAE" "</p>\n";

TEST(FullMime, TheOptionOnTheCommandLine) {
    filter_folder f(sjis("未承諾広告") + "\n");
    write_file(f.dir / "ng.eml", utf8_ng);
    write_file(f.dir / "clean.eml", utf8_clean);
    write_file(f.dir / "--full-mime", utf8_clean);
    const std::string ng = (f.dir / "ng.eml").string(), clean = (f.dir / "clean.eml").string();
    struct row {
        const char* name;
        std::vector<std::string> args;
        int status;
    };
    const row rows[] = {
        {"NG word in UTF-8 base64 found", {"--full-mime", ng}, 0},
        {"clean UTF-8 HTML accepted", {"--full-mime", clean}, 1},
        {"without the option UTF-8 is no Japanese", {clean}, 0},
        {"without the option the NG word is not read either", {ng}, 0},
        // the file named "--full-mime" is the clean UTF-8 message, screened in
        // the ISO-2022-JP mode, where it holds no Japanese
        {"a lone --full-mime is a message path", {"--full-mime"}, 0},
        {"the option after the path is a wrong argument count", {clean, "--full-mime"}, 1},
        {"any other first argument is a wrong argument count", {"--other", clean}, 1},
        {"the option twice", {"--full-mime", "--full-mime", clean}, 1},
        {"a missing message", {"--full-mime", (f.dir / "none.eml").string()}, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(f.run(r.args), r.status);
    }
}

// A file named "--full-mime" given alone is screened as a message, in the
// ISO-2022-JP mode; without such a file the run cannot screen.
TEST(FullMime, ALoneOptionNameIsScreenedAsAFile) {
    filter_folder f("zzz\n");
    write_file(f.dir / "--full-mime", "Subject: x\nContent-Type: text/plain; charset=ISO-2022-JP\n\n" +
                                          testing::to_jis("会議") + "\n");
    EXPECT_EQ(f.run({"--full-mime"}), 1);
    fs::remove(f.dir / "--full-mime");
    EXPECT_EQ(f.run({"--full-mime"}), 1) << "no such file: cannot screen";
}

// A part whose header names two types, charsets or transfer encodings is
// screened both ways by the real filter; the ISO-2022-JP mode keeps its verdict.
TEST(FullMime, AmbiguousPartsAreReadBothWays) {
    filter_folder f(sjis("未承諾広告") + "\n");
    const std::string clean_text = "会議のお知らせ", ng_text = "未承諾広告";
    const auto html = [](const std::string& hidden) {
        return "Subject: s\nContent-Type: text/html; charset=utf-8\nContent-Type: text/plain; charset=utf-8\n\n"
               "<p>会議</p><!-- " + hidden + " -->\n";
    };
    const auto sjis_body = [](const std::string& text) {
        return "Subject: s\nContent-Type: text/plain; charset=utf-8; charset=shift_jis\n\n" + sjis(text) + "\n";
    };
    const auto encodings = [](const std::string& text) {
        return "Subject: s\nContent-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: 7bit\n"
               "Content-Transfer-Encoding: base64\n\n" + base64_encode(text) + "\n";
    };
    const struct {
        const char* name;
        std::string message;
        bool full_mime;
        int status;
    } rows[] = {
        {"the word in a comment only text/plain shows", html(ng_text), true, 0},
        {"the same message clean", html(clean_text), true, 1},
        {"the word only the second charset reads", sjis_body(ng_text), true, 0},
        {"the same message clean", sjis_body(clean_text), true, 1},
        {"the word only the base64 reading shows", encodings(ng_text), true, 0},
        {"the same message clean, its Japanese only in the base64 reading", encodings(clean_text), true, 1},
        // The ISO-2022-JP mode reads none of these as Japanese text: no NG word
        // and no ISO-2022-JP is a reject, as before.
        {"ISO-2022-JP mode, html", html(clean_text), false, 0},
        {"ISO-2022-JP mode, base64", encodings(clean_text), false, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        write_file(f.dir / "m.eml", r.message);
        const std::string path = (f.dir / "m.eml").string();
        EXPECT_EQ(r.full_mime ? f.run({"--full-mime", path}) : f.run({path}), r.status);
    }
}

// Messages of the corpus with no Japanese text in full-MIME mode: English
// mail in ASCII, Latin-1 and windows-1252 (copied, not converted) and UTF-8
// English without a character CP932 holds in two bytes.
// Holding Japanese means a kana or a kanji: 046 (Russian) and 049 (German
// with typographic quotes) hold none, though Cyrillic and the quotes are
// double-byte CP932 characters.
const std::set<std::string> no_japanese = {
    "032", "033", "034", "035", "036", "037", "038", "039", "040", "041",
    "042", "043", "044", "045", "046", "047", "048", "049", "050",
};

TEST(FullMime, CorpusVerdictsWithACleanList) {
    const auto corpus = testing::corpus_dir();
    filter_folder f("no such phrase\n");
    int messages = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        if (entry.path().extension() != ".eml") continue;
        const std::string id = entry.path().filename().string().substr(0, 3);
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_EQ(f.run({"--full-mime", entry.path().string()}), no_japanese.count(id) ? 0 : 1);
        ++messages;
    }
    EXPECT_EQ(messages, 50);
}

TEST(FullMime, EveryLabelledPhraseIsFound) {
    const auto corpus = testing::corpus_dir();
    int rows = 0;
    for (const auto& [file, part, phrase, phrase_hex, columns] : testing::corpus_labels()) {
        SCOPED_TRACE(file + " " + part + " " + phrase);
        std::vector<byte> message = testing::to_bytes(testing::read_file(corpus / file));
        const ng_list list =
            load_ng_list(testing::to_bytes(testing::from_hex(phrase_hex) + "\n"), list_form::canonical);
        const screen_result r =
            screen_message(message, list, screen_options{.find_first_in_list = true, .mode = screen_mode::full_mime});
        EXPECT_TRUE(r.match.has_value()) << "not found";
        EXPECT_EQ(r.verdict, verdict_kind::reject);
        ++rows;
    }
    EXPECT_EQ(rows, 120);
}

#ifdef NGSCREEN_EXPLAIN_BINARY
TEST(FullMime, ExplainShowsTheModesText) {
    testing::temp_dir dir;
    write_file(dir / "m.eml", utf8_ng);
    write_file(dir / "list.txt", sjis("未承諾広告") + "\n");
    const std::string explain = NGSCREEN_EXPLAIN_BINARY;
    // --text shows the canonical form the words are searched in, and
    // --before-canonical the text as the walk built it.
    const auto text = testing::run_program(explain, {explain, "--full-mime", "--text", (dir / "m.eml").string()}, dir.path());
    EXPECT_EQ(text.status, 0);
    // The subject is a segment of its own, its end shown as a line end.
    EXPECT_NE(text.out.find(sjis("ご案内") + "\n"), std::string::npos) << testing::escaped(text.out);
    EXPECT_EQ(text.out.find("ubject"), std::string::npos) << "no field names" << testing::escaped(text.out);
    EXPECT_NE(text.out.find(sjis("未承諾広告のお知らせ")), std::string::npos);
    const auto before = testing::run_program(
        explain, {explain, "--full-mime", "--text", "--before-canonical", (dir / "m.eml").string()}, dir.path());
    EXPECT_EQ(before.status, 0);
    EXPECT_NE(before.out.find(sjis("ご案内") + "\n"), std::string::npos) << testing::escaped(before.out);
    const auto alone = testing::run_program(explain, {explain, "--text", "--before-canonical", (dir / "m.eml").string()},
                                            dir.path());
    EXPECT_EQ(alone.status, 2) << "--before-canonical without --full-mime";
    const auto report = testing::run_program(
        explain, {explain, "--full-mime", "--list", (dir / "list.txt").string(), (dir / "m.eml").string()}, dir.path());
    EXPECT_EQ(report.status, 0);
    EXPECT_NE(report.out.find(": reject"), std::string::npos) << report.out;
    const auto iso = testing::run_program(
        explain, {explain, "--list", (dir / "list.txt").string(), (dir / "m.eml").string()}, dir.path());
    EXPECT_NE(iso.out.find(": reject"), std::string::npos) << "no Japanese in the ISO-2022-JP mode";
    EXPECT_NE(iso.out.find("  reason:    no NG word, and no ISO-2022-JP text was converted\n"), std::string::npos)
        << iso.out;
    // The report says what the mode the milter uses would answer instead.
    EXPECT_NE(iso.out.find(": reject\n  other:     full-MIME mode would reject: NG word on line 1 of the list"),
              std::string::npos)
        << iso.out;
    EXPECT_NE(iso.out.find("  mode:      iso-2022-jp (ISO-2022-JP text only"), std::string::npos) << iso.out;
    // The part tree names the charset each text part was converted from.
    const std::string multi = "Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: text/plain; "
                              "charset=\"EUC-JP\"\nContent-Transfer-Encoding: base64\n\n" +
                              base64_encode("\xA4\xA2") + "\n--b\nContent-Type: text/plain; charset=x-unknown\n\n"
                              "caf\xE9\n--b--\n";
    write_file(dir / "multi.eml", multi);
    const auto tree = testing::run_program(explain, {explain, "--full-mime", "--tree", (dir / "multi.eml").string()}, dir.path());
    EXPECT_EQ(tree.status, 0);
    EXPECT_NE(tree.out.find("stages: base64,convert,body  appended: 2  converted: euc-jp to CP932\n"), std::string::npos)
        << tree.out;
    EXPECT_NE(tree.out.find("charset: x-unknown (kept as it stands)\n"), std::string::npos) << tree.out;
}
#endif

}  // namespace
}  // namespace ngscreen

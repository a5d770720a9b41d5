// End-to-end tests of the filter on hostile messages: the small forms of
// every case that tools/make-hostile writes (100,000 sub-parts and levels of
// nesting scaled to 1,000, a boundary of 1 KB, encoded-word prefixes that
// never close, zero bytes and CRLF, ...), each screened by a copy of the
// real binary. Each case runs twice: against its own list, and against a
// list whose one word stands nowhere, which shows whether the walk converted
// ISO-2022-JP text anywhere. Each also runs in full-MIME mode
// (--full-mime), with its own two statuses. The expected statuses follow
// from the rules: a planted word counts only where the walk decodes the text
// it stands in. In full-MIME mode a "<" before no markup is text
// (unclosed_tag) and zero bytes end nothing (nul_crlf); it converts the
// Chinese and Korean encodings, which the ISO-2022-JP mode does not read.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "support/test_support.h"

namespace ngscreen {
namespace {

namespace fs = std::filesystem;
using testing::run_program;
using testing::temp_dir;

struct row {
    const char* name;
    int status;           // against the case's own list
    int without_word;     // against a list whose word is nowhere: 1 when Japanese text was converted
    int full_status;      // the same two in full-MIME mode (ngscreen --full-mime)
    int full_without_word;
    const char* why;
};

const row rows[] = {
    {"plain", 1, 1, 1, 1, "clean Japanese text"},
    {"base64_body", 0, 1, 0, 1, "the decoded body holds the word at its end"},
    {"many_parts", 0, 1, 0, 1, "every sub-part is walked, the last one too"},
    {"deep_nesting", 0, 1, 0, 0,
     "beyond 100 levels a part is appended as it stands, its ASCII word with it; full-MIME mode rejects the "
     "structure itself as too deep to screen"},
    {"deep_nesting_jis", 1, 1, 0, 0,
     "beyond 100 levels nothing is converted: the ISO-2022-JP word stays unfound in the ISO-2022-JP mode; full-MIME "
     "mode rejects the message as too deep to screen"},
    {"header_words", 0, 1, 0, 1, "the last of the header's words is decoded too"},
    {"open_encoded_words", 0, 1, 0, 1, "prefixes without ?= are plain text, the word after them stays whole"},
    {"long_line", 0, 1, 0, 1, "a line without line feed is converted to its end"},
    {"no_line_feed", 0, 1, 0, 1, "no header end: all header, its encoded word decoded and its word kept"},
    {"long_boundary", 0, 1, 0, 1, "a boundary of any length cuts the body"},
    {"unclosed_tag", 1, 1, 0, 1, "a < with no > drops the rest of the HTML body, the word with it"},
    {"big_list", 0, 1, 0, 1, "the last of 1,000 words is searched"},
    {"long_words", 0, 1, 0, 1, "a word far beyond 255 bytes is searched whole"},
    {"nul_crlf", 1, 1, 0, 1, "the text ends at the first zero byte; the words stand behind it"},
    {"dash_body", 0, 1, 0, 1, "the empty boundary: ---- closes, -- opens the part holding the word"},
    {"escape_everywhere", 0, 1, 0, 1, "escapes that designate nothing are data; the word after them is converted"},
    {"all_line_feeds", 0, 0, 0, 0, "no Japanese text anywhere"},
    {"boundary_near_misses", 0, 1, 0, 1, "delimiter lines one byte off are plain text"},
    {"field_near_misses", 0, 1, 0, 1, "field texts one byte short set nothing; the last header line does"},
    {"many_empty_parts", 0, 1, 0, 1, "empty sub-parts add nothing, the last part holds the word"},
    {"first_byte_headers", 0, 1, 0, 1, "a field line behind a run of its first byte is found, the tag stripped"},
    {"qp_soft_breaks", 0, 1, 0, 1, "soft line breaks join the word's bytes again"},
    // Full-MIME mode's own stages; the ISO-2022-JP mode reads none of these words.
    {"utf8_base64_body", 0, 0, 0, 1, "full-MIME: the UTF-8 body is converted to its end"},
    {"utf8_invalid", 0, 0, 0, 1, "full-MIME: bytes that are not UTF-8 pass, the word after them is converted"},
    {"reference_flood", 0, 0, 0, 1, "full-MIME: broken references stay text; zero-width ones inside the word go"},
    {"style_flood", 0, 0, 0, 1, "full-MIME: every style and script element ends; the word after them stays"},
    {"q_words", 0, 0, 0, 1, "full-MIME: adjacent Q words over folds join into the word"},
    {"deep_messages", 0, 0, 0, 0, "full-MIME: beyond 100 levels the rest stands as it is: its ASCII word is found, "
                                  "its UTF-8 is not converted"},
    {"escape_pairs", 0, 1, 0, 1, "shifts in and out with nothing between are empty; the word after them is converted"},
    {"eq_flood", 0, 1, 0, 1, "=?= starts no encoded word; the word after it is converted"},
    // The Chinese and Korean encodings, read in full-MIME mode only.
    {"gbk_body", 0, 0, 0, 1, "full-MIME: the GBK body is converted to its end"},
    {"gbk_invalid", 0, 0, 0, 1, "full-MIME: bad GBK sequences go, the line feed ends them, the word after is found"},
    {"gb18030_body", 0, 0, 0, 1, "full-MIME: the gb18030 body is converted to its end"},
    {"gb18030_invalid", 0, 0, 0, 1, "full-MIME: cut and broken four-byte forms go, the word after them is found"},
    {"big5_body", 0, 0, 0, 1, "full-MIME: the Big5 body is converted to its end"},
    {"big5_invalid", 0, 0, 0, 1, "full-MIME: bad Big5 sequences go, the word after them is found"},
    {"euc_kr_body", 0, 0, 0, 1, "full-MIME: the EUC-KR body is converted to its end"},
    {"euc_kr_invalid", 0, 0, 0, 1, "full-MIME: bad EUC-KR sequences go, the word after them is found"},
};

class hostile : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        cases_ = new temp_dir;
        const fs::path script = testing::source_dir() / "tools" / "make-hostile";
        const testing::run_result r = run_program(
            NGSCREEN_PYTHON, {NGSCREEN_PYTHON, script.string(), "--scale", "0.01", cases_->path().string()},
            cases_->path());
        ASSERT_EQ(r.status, 0) << r.err;
    }
    static void TearDownTestSuite() {
        delete cases_;
        cases_ = nullptr;
    }
    // name -> list file, from the generator's own table of cases
    static std::map<std::string, std::string> generated_cases() {
        std::map<std::string, std::string> cases;
        std::ifstream f(cases_->path() / "cases.tsv");
        for (std::string line; std::getline(f, line);) {
            std::istringstream fields(line);
            std::string name, message, list;
            std::getline(fields, name, '\t');
            std::getline(fields, message, '\t');
            std::getline(fields, list, '\t');
            cases[name] = list;
        }
        return cases;
    }
    static temp_dir* cases_;
};

temp_dir* hostile::cases_ = nullptr;

TEST_F(hostile, EveryGeneratedCaseHasAnExpectedStatus) {
    const std::map<std::string, std::string> cases = generated_cases();
    for (const row& r : rows) EXPECT_TRUE(cases.count(r.name)) << r.name << " is not generated";
    for (const auto& [name, list] : cases) {
        bool found = false;
        for (const row& r : rows) found = found || name == r.name;
        EXPECT_TRUE(found) << name << " has no row here";
    }
}

TEST_F(hostile, StatusTable) {
    const std::map<std::string, std::string> cases = generated_cases();
    const temp_dir bin;
    const fs::path program = bin / "ngscreen";
    fs::copy_file(testing::filter_binary(), program);
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + r.why);
        if (!cases.count(r.name)) continue;  // reported by the test above
        const std::string message = (cases_->path() / (std::string(r.name) + ".eml")).string();
        const std::string own = testing::read_file(cases_->path() / cases.at(r.name));
        const struct {
            std::string list;
            bool full_mime;
            int status;
        } runs[] = {{own, false, r.status},
                    {"\xFF\xFEnowhere\n", false, r.without_word},
                    {own, true, r.full_status},
                    {"\xFF\xFEnowhere\n", true, r.full_without_word}};
        for (const auto& run : runs) {
            testing::write_file(bin / "NGWORD.txt", run.list);
            std::vector<std::string> argv{program.string(), message};
            if (run.full_mime) argv.insert(argv.begin() + 1, "--full-mime");
            const testing::run_result result = run_program(program.string(), argv, bin.path());
            EXPECT_EQ(result.status, run.status)
                << "list of " << run.list.size() << " bytes" << (run.full_mime ? ", full-MIME mode" : "");
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, "");
        }
    }
}

}  // namespace
}  // namespace ngscreen

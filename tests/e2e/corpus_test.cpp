// End-to-end over the shared corpus of real messages: every message gives a
// verdict, the Japanese messages that carry ISO-2022-JP text where the walk
// reads it are accepted with a clean list, and each labelled phrase, listed
// in Shift_JIS, is found where the walk reaches its text.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "support/test_support.h"
#ifdef NGSCREEN_EXPLAIN_BINARY
#include "e2e/explain_support.h"
#endif

namespace ngscreen {
namespace {

namespace fs = std::filesystem;

// Messages whose ISO-2022-JP text the walk converts: in a text part it
// reaches, or in an encoded word of the header.
const std::set<std::string> accepted_clean = {
    "001", "002", "004", "005", "006", "007", "009", "011", "014", "021", "022", "023", "024", "026",
};

// Labelled phrases the walk does not reach, each for a reason of the mail's
// own shape.
const std::set<std::pair<std::string, std::string>> phrases_not_reached = {
    // the message is multipart/report, a type the walk gives its header only
    {"024", "products"},
};

// Used by the explain agreement test below, which builds only with the tool.
[[maybe_unused]] std::string without_cr_before_lf(const std::string& bytes) {
    std::string lf;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) lf += bytes[i];
    return lf;
}

int run_with_list(const fs::path& program, const fs::path& dir, const std::string& list, const fs::path& message) {
    testing::write_file(dir / "NGWORD.txt", list);
    return testing::run_program(program.string(), {program.string(), message.string()}, dir).status;
}

TEST(Corpus, EveryMessageGetsItsVerdict) {
    const auto corpus = testing::corpus_dir();
    ASSERT_TRUE(fs::is_directory(corpus)) << corpus;
    testing::temp_dir dir;
    const fs::path program = dir / "ngscreen";
    fs::copy_file(testing::filter_binary(), program);
    int messages = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        if (entry.path().extension() != ".eml") continue;
        const std::string id = entry.path().filename().string().substr(0, 3);
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_EQ(run_with_list(program, dir.path(), "no such phrase\n", entry.path()), accepted_clean.count(id) ? 1 : 0);
        ++messages;
    }
    EXPECT_GT(messages, 0);
}

TEST(Corpus, LabelledPhrasesAreFound) {
    const auto corpus = testing::corpus_dir();
    ASSERT_TRUE(fs::is_directory(corpus)) << corpus;
    testing::temp_dir dir;
    const fs::path program = dir / "ngscreen";
    fs::copy_file(testing::filter_binary(), program);
    for (const auto& [file, part, phrase, phrase_hex, columns] : testing::corpus_labels()) {
        const std::string id = file.substr(0, 3);
        if (!accepted_clean.count(id)) continue;  // rejected whatever the list holds
        SCOPED_TRACE(file + " " + part + " " + phrase);
        const int expected = phrases_not_reached.count({id, phrase}) ? 1 : 0;
        EXPECT_EQ(run_with_list(program, dir.path(), testing::from_hex(phrase_hex) + "\n", corpus / file), expected);
    }
}

#ifdef NGSCREEN_EXPLAIN_BINARY
// A message stored with CRLF line ends is screened as its LF form: the
// screening text is the same, byte for byte, and so is every verdict.
TEST(Corpus, CrlfMessagesScreenLikeTheirLfForms) {
    const auto corpus = testing::corpus_dir();
    testing::temp_dir dir;
    testing::write_file(dir / "NGWORD.txt", "no such phrase\n");
    int messages = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        const std::string bytes = testing::read_file(entry.path());
        if (entry.path().extension() != ".eml" || bytes.find("\r\n") == std::string::npos) continue;
        SCOPED_TRACE(entry.path().filename().string());
        testing::write_file(dir / "lf.eml", without_cr_before_lf(bytes));
        const testing::run_result crlf_text = testing::run_explain(
            {"--list", (dir / "NGWORD.txt").string(), "--text", entry.path().string()}, dir.path());
        const testing::run_result lf_text =
            testing::run_explain({"--list", (dir / "NGWORD.txt").string(), "--text", "lf.eml"}, dir.path());
        EXPECT_EQ(crlf_text.status, 0) << crlf_text.err;
        EXPECT_FALSE(crlf_text.out.empty());
        EXPECT_EQ(testing::escaped(crlf_text.out), testing::escaped(lf_text.out));
        ++messages;
    }
    // 012, 013, 014, 026, 027, 028 and 035 at least
    EXPECT_GE(messages, 7);
}
#endif

}  // namespace
}  // namespace ngscreen

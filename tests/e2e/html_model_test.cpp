// End-to-end rows of the HTML reading model (README.md, "HTML is read as a
// reader sees it"), each a small message in tests/fixtures/html-model/ run
// through the real `ngscreen --full-mime`: a "catch-" message holds a list
// word a reader sees, disguised by one rule of the model, and is refused
// (and accepted with a list that lacks the word, so the find is the
// word's); a "keep-" message is legitimate mail near a list word that no
// reader reads, and is accepted. Where a fixture has a screenshot beside it
// (the same name, .png), that is what a browser shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/test_support.h"
#include "transform/html/html_reader.h"

namespace ngscreen {
namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const std::string k_words = testing::to_cp932("未公開株\nカジノ\n出会い系\n副業\nviagra\n");

TEST(HtmlModel, EveryFixtureReadsAsAReaderSeesIt) {
    if (!html_tree_available()) GTEST_SKIP() << "this build reads HTML by tokens";
    const testing::filter_folder with_words(k_words);
    const testing::filter_folder without(testing::to_cp932("該当なし\n"));
    std::size_t rows = 0;
    for (const auto& entry : fs::directory_iterator(testing::fixtures_dir() / "html-model")) {
        if (entry.path().extension() != ".eml") continue;
        const std::string name = entry.path().stem().string();
        const std::string message = read_all(entry.path());
        SCOPED_TRACE(name);
        if (name.rfind("catch-", 0) == 0) {
            EXPECT_EQ(with_words.screen(message), 0) << "the word a reader sees was not found";
            EXPECT_EQ(without.screen(message), 1) << "refused without the word in the list";
        } else {
            EXPECT_EQ(with_words.screen(message), 1) << "a word no reader reads was found";
        }
        ++rows;
    }
    EXPECT_GT(rows, 0u);
}

// The ISO-2022-JP mode reads HTML by its tag stripper, as before: the
// hidden decoy joins, as it always did in that mode.
TEST(HtmlModel, TheIso2022JpModeIsUnchanged) {
    const testing::filter_folder f(testing::to_cp932("カジノ\n"));
    const std::string jis = testing::to_jis("<span style=\"display:none\">カジ</span>ノリコ");
    EXPECT_EQ(f.screen("Subject: x\nContent-Type: text/html; charset=ISO-2022-JP\n\n" + jis + "\n", false), 0);
}

}  // namespace
}  // namespace ngscreen

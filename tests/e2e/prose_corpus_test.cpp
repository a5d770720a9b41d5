// End-to-end over the false-alarm corpus of Japanese prose
// (tests/corpus/prose: the Japanese lines of Debian's Japanese manual pages
// as mail in UTF-8, ISO-2022-JP and Shift_JIS, made by its
// make-prose-corpus.py): with a list of common Japanese spam words, the real
// filter in full-MIME mode accepts every message, so no fold of the
// canonical form makes a spam word out of ordinary Japanese text; and each
// message is rejected for a word it does hold (its subject's), so the run
// reads the messages at all.
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace ngscreen {
namespace {

namespace fs = std::filesystem;

fs::path prose_dir() { return testing::source_dir() / "tests" / "corpus" / "prose"; }

TEST(ProseCorpus, NoMessageIsRefusedForASpamWord) {
    const testing::filter_folder spam_words(testing::to_cp932(testing::read_file(prose_dir() / "words.txt")));
    int messages = 0;
    for (const auto& entry : fs::directory_iterator(prose_dir())) {
        if (entry.path().extension() != ".eml") continue;
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_EQ(spam_words.screen(testing::read_file(entry.path())), 1);
        ++messages;
    }
    EXPECT_GT(messages, 0);
}

TEST(ProseCorpus, AWordTheProseHoldsIsFound) {
    const testing::filter_folder common_word(testing::to_cp932("のマニュアル\n"));
    for (const auto& entry : fs::directory_iterator(prose_dir())) {
        if (entry.path().extension() != ".eml") continue;
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_EQ(common_word.screen(testing::read_file(entry.path())), 0);
    }
}

}  // namespace
}  // namespace ngscreen

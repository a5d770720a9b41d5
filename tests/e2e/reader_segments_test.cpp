// End-to-end: the real filter (`ngscreen --full-mime`) on the messages of
// tests/fixtures/reader, with the list of common spam words beside them
// (tests/fixtures/reader/NGWORD.txt). accept/ holds legitimate mail near
// list words (names in forms, form lines, tables, machine header fields,
// English place names, a word's halves in two parts, a header field and the
// body): no reader reads a list word there, and each must be accepted.
// reject/ holds disguises a reader plainly reads (a word spelled out one
// character at a time or one a line, a wrapped paragraph, short lines
// running on, a word in the subject, a display name or a file name) and
// English mail with no kana or kanji: each must be rejected. The ISO-2022-JP
// mode is not touched: its verdicts on the same messages are not checked
// here.
#include <gtest/gtest.h>

#include <set>

#include "support/test_support.h"

namespace ngscreen {
namespace {

namespace fs = std::filesystem;

std::set<fs::path> messages_in(const fs::path& folder) {
    std::set<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".eml") files.insert(e.path());
    return files;
}

// The filter with the list beside it; each message given as a file.
struct list_beside {
    testing::filter_folder f{testing::read_file(testing::fixtures_dir() / "reader" / "NGWORD.txt")};
    int screen(const fs::path& message) const { return f.run({"--full-mime", message.string()}); }
};

TEST(ReaderSegments, LegitimateMailNearListWordsIsAccepted) {
    const list_beside f;
    const std::set<fs::path> files = messages_in(testing::fixtures_dir() / "reader" / "accept");
    ASSERT_FALSE(files.empty());
    for (const fs::path& m : files) {
        SCOPED_TRACE(m.filename().string());
        EXPECT_EQ(f.screen(m), 1);
    }
}

TEST(ReaderSegments, DisguisesAReaderReadsAreRejected) {
    const list_beside f;
    const std::set<fs::path> files = messages_in(testing::fixtures_dir() / "reader" / "reject");
    ASSERT_FALSE(files.empty());
    for (const fs::path& m : files) {
        SCOPED_TRACE(m.filename().string());
        EXPECT_EQ(f.screen(m), 0);
    }
}

}  // namespace
}  // namespace ngscreen

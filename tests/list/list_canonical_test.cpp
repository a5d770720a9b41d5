// Tests list_canonical.cpp and the list check's canonical findings through
// the real ngscreen-list: `show` gives the canonical form where it differs,
// `check` reports words that full-MIME mode makes the same and spaces
// between Japanese characters (tidy findings: status 0, 1 with --strict); a
// list with neither stays clean.
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace ngscreen {
namespace {

namespace fs = std::filesystem;
using testing::run_program;
using testing::run_result;

std::string cp932(std::string_view utf8) { return testing::to_cp932(utf8); }

run_result run_list(const std::vector<std::string>& args, const fs::path& cwd) {
    std::vector<std::string> argv{NGSCREEN_LIST_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(NGSCREEN_LIST_BINARY, argv, cwd);
}

TEST(ListCanonical, ShowGivesTheFormWhereItDiffers) {
    testing::temp_dir dir;
    testing::write_file(dir / "l.txt", cp932("未承諾広告\nＶＩＡＧＲＡ\nカジノ\n"));
    const run_result r = run_list({"show", "l.txt"}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "     1  \"未承諾広告\"\n"
                     "     2  \"ＶＩＡＧＲＡ\"  full-MIME: \"viagra\"\n"
                     "     3  \"カジノ\"  full-MIME: \"ｶｼﾞﾉ\"\n");
}

TEST(ListCanonical, CheckReportsTheSameWordAndSpaces) {
    testing::temp_dir dir;
    testing::write_file(dir / "l.txt", cp932("viagra\nＶＩＡＧＲＡ\n未 公 開 株\nfree money\nカジ ノリコ\n"));
    const run_result r = run_list({"check", "l.txt"}, dir.path());
    EXPECT_EQ(r.status, 0) << "tidy findings only: " << r.out;
    EXPECT_EQ(run_list({"check", "--strict", "l.txt"}, dir.path()).status, 1);
    EXPECT_NE(r.out.find("l.txt:2: same-canonical: \"ＶＩＡＧＲＡ\": the same word as line 1"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("l.txt:3: space-between: \"未 公 開 株\""), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("l.txt:4:"), std::string::npos) << "a space between Latin words stays: " << r.out;
    EXPECT_EQ(r.out.find("l.txt:5:"), std::string::npos) << "a space between Japanese words stays: " << r.out;
}

TEST(ListCanonical, ACleanListStaysClean) {
    testing::temp_dir dir;
    testing::write_file(dir / "l.txt", cp932("未承諾広告\n出会い系\n"));
    const run_result r = run_list({"check", "l.txt"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.out;
}

}  // namespace
}  // namespace ngscreen

// End-to-end tests of the likely-false-match flag of ngscreen-explain: a
// word found on bytes that are not its characters (an ASCII word on the
// trail byte of a double-byte Shift_JIS character, a word ending on a lead
// byte, a Japanese word made of the halves of two characters) is flagged,
// in the report, the tsv column and the summary count; a word that also
// stands on character boundaries is not. The verdict stays the filter's.
#include <gtest/gtest.h>

#include "e2e/explain_support.h"

#ifdef NGSCREEN_EXPLAIN_BINARY

namespace ngscreen {
namespace {

namespace fs = std::filesystem;
using testing::jis_message;
using testing::run_explain;

struct false_match_row {
    const char* name;
    std::string message;
    std::string list;
    bool likely_false;
    std::string report_line;  // a line the report must hold ("" for none beyond the word)
};

// Character bytes, for reading the rows: ソ 83 5C, ァ 83 40, 表 95 5C,
// ｈ 82 88, 檗 9F 40, 亜 88 9F.
std::vector<false_match_row> rows() {
    return {
        // flagged: the word is only ever part of another character
        {"backslash on the trail of ソ", jis_message("ソフト", "資料"), "\\\n", true,
         "  warning:   likely false match: the match begins inside the double-byte character ソ (83 5C),\n"
         "             and the word stands nowhere on character boundaries; the verdict stays the filter's\n"
         "             no other word does: without this match the message would be accepted (Japanese text "
         "converted)\n"},
        {"at sign on the trail of ァ", jis_message("ァ", "本文"), "@\n", true,
         "begins inside the double-byte character ァ (83 40)"},
        {"backslash on the trail of 表 in the body", jis_message("", "表示"), "\\\n", true,
         "begins inside the double-byte character 表 (95 5C)"},
        {"word ending on the lead byte of ソ", jis_message("", "Aソ"), "A" + testing::from_hex("83") + "\n", true,
         "the match ends inside the double-byte character ソ (83 5C)"},
        {"亜 made of the halves of ｈ and 檗", jis_message("", "ｈ檗"), testing::to_sjis("亜") + "\n", true,
         "the match begins inside the double-byte character ｈ (82 88) and ends inside the double-byte character "
         "檗 (9F 40)"},
        // the body begins at byte 63: "Subject: ソフト\n" 16 bytes, the
        // Content-Type line 46, the empty line 1
        {"another word stands on boundaries", jis_message("ソフト", "viagra"), "\\\nviagra\n", true,
         "stands on character boundaries at byte 63: without this match the message would still be rejected\n"},
        // not flagged: the word is really there
        {"backslash also standing alone later", jis_message("ソ", "C:\\temp"), "\\\n", false,
         "  note:      this first occurrence begins inside the double-byte character ソ (83 5C),\n"
         "             but the word also stands on character boundaries at byte "},
        {"at sign in ASCII", jis_message("", "mail me @ home"), "@\n", false, ""},
        {"Japanese word on its characters", jis_message("ソフト", "本文"), testing::to_sjis("フト") + "\n", false, ""},
    };
}

TEST(ExplainFalseMatch, FlaggedOnlyWhereTheWordIsNotItsCharacters) {
    testing::temp_dir dir;
    const fs::path program = dir / "ngscreen";
    fs::copy_file(testing::filter_binary(), program);
    std::size_t flagged = 0;
    for (const false_match_row& r : rows()) {
        SCOPED_TRACE(r.name);
        testing::write_file(dir / "m.eml", r.message);
        testing::write_file(dir / "NGWORD.txt", r.list);

        // The verdict is the filter's: a word occurs, the message is rejected.
        EXPECT_EQ(testing::run_program(program.string(), {"ngscreen", "m.eml"}, dir.path()).status, 0);

        const testing::run_result tsv = run_explain({"--list", "NGWORD.txt", "--format", "tsv", "m.eml"}, dir.path());
        ASSERT_EQ(tsv.status, 0) << tsv.err;
        const auto t = testing::tsv_rows(tsv.out);
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(t[0][testing::col_verdict], "reject");
        EXPECT_EQ(t[0][testing::col_reason], "ng-word");
        EXPECT_EQ(t[0][testing::col_word_line], "1");
        EXPECT_EQ(t[0][testing::col_likely_false], r.likely_false ? "1" : "0");

        const testing::run_result report = run_explain({"--list", "NGWORD.txt", "m.eml"}, dir.path());
        ASSERT_EQ(report.status, 0) << report.err;
        EXPECT_EQ(report.out.find("m.eml: reject\n"), 0u) << report.out;
        EXPECT_EQ(report.out.find("warning:") != std::string::npos, r.likely_false) << report.out;
        EXPECT_NE(report.out.find(r.report_line), std::string::npos) << report.out;

        // Two paths: the batch form, one line each.
        const testing::run_result line = run_explain({"--list", "NGWORD.txt", "m.eml", "m.eml"}, dir.path());
        EXPECT_EQ(line.out.find("  likely false match") != std::string::npos, r.likely_false) << line.out;
        if (r.likely_false) ++flagged;
    }

    // The batch counts them: every row's message in one folder, one list.
    testing::temp_dir box;
    const std::vector<false_match_row> all = rows();
    for (std::size_t i = 0; i < all.size(); ++i) {
        testing::write_file(box / (std::to_string(i) + ".eml"), all[i].message);
    }
    // With the one word "\": five messages hold ソ or 表 and no "\" of its
    // own, one ("C:\temp") holds a real one, three hold neither.
    testing::write_file(dir / "slash.txt", "\\\n");
    const testing::run_result batch = run_explain({"--list", (dir / "slash.txt").string(), box.path().string()}, dir.path());
    EXPECT_NE(batch.out.find("  reject  ng-word      6  an NG word occurs (5 likely false matches)\n"),
              std::string::npos)
        << batch.out;
    EXPECT_EQ(flagged, 6u);
}

}  // namespace
}  // namespace ngscreen

#endif

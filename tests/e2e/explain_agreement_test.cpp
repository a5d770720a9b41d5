// End-to-end: ngscreen-explain never disagrees with the filter. For every
// message of examples/, tests/fixtures/ and the shared corpus, with the
// sample list and with a list of many words (the corpus's labelled phrases,
// "@" and "\" that sit on trail bytes, common Japanese words):
//   the verdict of each tsv row equals the real filter's exit status, and
//     its word, offset and text length equal what the core reports;
//   the one-message report gives the same verdict;
//   --text is byte for byte the core's screening text, as long as the walk said.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "e2e/explain_support.h"
#include "platform/file_load.h"
#include "screen/screen.h"

#ifdef NGSCREEN_EXPLAIN_BINARY

namespace ngscreen {
namespace {

namespace fs = std::filesystem;
using testing::run_explain;

std::vector<fs::path> messages_to_compare() {
    std::vector<fs::path> paths;
    for (const auto& e : fs::directory_iterator(testing::source_dir() / "examples"))
        if (e.path().extension() == ".eml") paths.push_back(e.path());
    if (fs::is_directory(testing::fixtures_dir()))
        for (const auto& e : fs::recursive_directory_iterator(testing::fixtures_dir()))
            if (e.is_regular_file()) paths.push_back(e.path());
    for (const auto& e : fs::directory_iterator(testing::corpus_dir()))
        if (e.path().extension() == ".eml") paths.push_back(e.path());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// A list of many words: the sample list's, every labelled phrase of the
// corpus, ASCII bytes that are also trail bytes, and common Japanese words.
std::string many_word_list() {
    std::string list = testing::read_file(testing::source_dir() / "examples" / "NGWORD.txt");
    list += "@\n\\\n~\nhttp\n";
    for (const char* w : {"です", "お願い", "円", "会議", "テスト", "ソフト", "表示"}) list += testing::to_sjis(w) + "\n";
    for (const testing::corpus_label& row : testing::corpus_labels())
        if (!row.phrase_hex.empty()) list += testing::from_hex(row.phrase_hex) + "\n";
    return list;
}

struct list_row {
    const char* name;
    std::string list;
};

std::vector<list_row> lists() {
    return {{"sample list", testing::read_file(testing::source_dir() / "examples" / "NGWORD.txt")},
            {"many words", many_word_list()}};
}

screen_result core_result(const fs::path& message, const ng_list& list) {
    std::optional<std::vector<byte>> bytes = load_file(message.string());
    EXPECT_TRUE(bytes.has_value()) << message;
    return screen_message(*bytes, list, screen_options{.find_first_in_list = true});
}

TEST(ExplainAgreement, BatchVerdictsMatchTheFilterAndTheCore) {
    const std::vector<fs::path> messages = messages_to_compare();
    ASSERT_FALSE(messages.empty());
    for (const list_row& l : lists()) {
        SCOPED_TRACE(l.name);
        testing::temp_dir dir;
        const fs::path program = dir / "ngscreen";
        fs::copy_file(testing::filter_binary(), program);
        testing::write_file(dir / "NGWORD.txt", l.list);
        const ng_list list = load_ng_list(testing::to_bytes(l.list));

        std::vector<std::string> args{"--list", (dir / "NGWORD.txt").string(), "--format", "tsv"};
        for (const fs::path& m : messages) args.push_back(m.string());
        const testing::run_result r = run_explain(args, dir.path());
        ASSERT_EQ(r.status, 0) << r.err;
        const auto rows = testing::tsv_rows(r.out);
        ASSERT_EQ(rows.size(), messages.size());
        for (std::size_t i = 0; i < messages.size(); ++i) {
            SCOPED_TRACE(messages[i].string());
            const auto& row = rows[i];
            ASSERT_EQ(row.size(), std::size_t(testing::tsv_columns));
            EXPECT_EQ(row[testing::col_source], messages[i].string());
            const int filter_status =
                testing::run_program(program.string(), {"ngscreen", messages[i].string()}, dir.path()).status;
            EXPECT_EQ(row[testing::col_verdict], filter_status == 0 ? "reject" : "accept");

            const screen_result core = core_result(messages[i], list);
            EXPECT_EQ(row[testing::col_text_bytes], std::to_string(core.walk_count));
            if (core.match) {
                EXPECT_EQ(row[testing::col_reason], "ng-word");
                EXPECT_EQ(row[testing::col_word_line], std::to_string(core.match->word + 1));
                EXPECT_EQ(row[testing::col_offset], std::to_string(core.match->offset));
                EXPECT_EQ(testing::from_hex(row[testing::col_word_hex]),
                          testing::to_string(list.words[core.match->word]));
            } else {
                EXPECT_EQ(row[testing::col_reason], core.japanese_seen ? "japanese" : "no-japanese");
            }
        }
    }
}

TEST(ExplainAgreement, ReportAndTextMatchTheFilterAndTheCore) {
    const std::vector<fs::path> messages = messages_to_compare();
    const list_row l = lists().back();
    testing::temp_dir dir;
    const fs::path program = dir / "ngscreen";
    fs::copy_file(testing::filter_binary(), program);
    testing::write_file(dir / "NGWORD.txt", l.list);
    const ng_list list = load_ng_list(testing::to_bytes(l.list));
    const std::string list_path = (dir / "NGWORD.txt").string();
    for (const fs::path& m : messages) {
        SCOPED_TRACE(m.string());
        const int filter_status = testing::run_program(program.string(), {"ngscreen", m.string()}, dir.path()).status;

        const testing::run_result report = run_explain({"--list", list_path, m.string()}, dir.path());
        ASSERT_EQ(report.status, 0) << report.err;
        EXPECT_EQ(report.out.substr(0, report.out.find('\n')),
                  m.string() + (filter_status == 0 ? ": reject" : ": accept"));

        const testing::run_result text = run_explain({"--list", list_path, "--text", m.string()}, dir.path());
        ASSERT_EQ(text.status, 0) << text.err;
        EXPECT_EQ(text.err, "");
        const screen_result core = core_result(m, list);
        EXPECT_EQ(text.out.size(), core.walk_count);
        EXPECT_EQ(testing::escaped(text.out), testing::escaped(testing::to_string(core.text)));
    }
}

}  // namespace
}  // namespace ngscreen

#endif

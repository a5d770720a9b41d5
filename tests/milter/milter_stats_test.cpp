// milter_stats_test.cpp — tools/milter/milter_stats: the counters as the
// text shows them (each outcome with its configured action, the histogram's
// cumulative buckets), and the file written whole or not at all.
#include "milter/milter_stats.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace ngscreen::milter {
namespace {

// Matches a whole line by looking for it between two newlines, so a line that only begins with
// want does not count. A line at the very start of text has no newline before it and would not be
// found.
bool has_line(const std::string& text, const std::string& line) {
    return text.find("\n" + line + "\n") != std::string::npos;
}

TEST(MilterStats, CountsShownWithTheirLabels) {
    // The expected lines pair reject ng-word and reject no-japanese with tag, too-large with
    // reject and too-deep with quarantine, while accept japanese shows accept.
    milter_options options;
    options.on_ng_word = action::tag;
    options.on_too_large = action::reject;
    options.on_too_deep = action::quarantine;
    milter_stats s;
    s.count_message(outcome_kind::reject_ng_word);
    s.count_message(outcome_kind::reject_ng_word);
    s.count_message(outcome_kind::accept_japanese);
    s.count_message(outcome_kind::reject_too_deep);
    s.count_skip(skip_kind::authenticated);
    s.count_tempfail("out-of-memory");
    // A tempfail reason that render does not name is expected under reason="other"; out-of-memory
    // keeps its own label.
    s.count_tempfail("something-new");
    s.count_removed_tags(3);
    // true is counted under result="done" and false under result="refused", once and twice here.
    s.count_reload(true);
    s.count_reload(false);
    s.count_reload(false);
    s.set_list_words(42);
    const std::string text = s.render(options);
    SCOPED_TRACE(text);
    for (const char* want : {
             "ngscreen_milter_messages_total{verdict=\"reject\",reason=\"ng-word\",action=\"tag\"} 2",
             "ngscreen_milter_messages_total{verdict=\"accept\",reason=\"japanese\",action=\"accept\"} 1",
             "ngscreen_milter_messages_total{verdict=\"reject\",reason=\"no-japanese\",action=\"tag\"} 0",
             "ngscreen_milter_messages_total{verdict=\"unscreened\",reason=\"too-large\",action=\"reject\"} 0",
             "ngscreen_milter_messages_total{verdict=\"reject\",reason=\"too-deep\",action=\"quarantine\"} 1",
             "ngscreen_milter_skipped_total{reason=\"authenticated\"} 1",
             "ngscreen_milter_skipped_total{reason=\"network\"} 0",
             "ngscreen_milter_tempfails_total{reason=\"out-of-memory\"} 1",
             "ngscreen_milter_tempfails_total{reason=\"other\"} 1",
             "ngscreen_milter_forged_tags_removed_total 3",
             "ngscreen_milter_list_words 42",
             "ngscreen_milter_list_reloads_total{result=\"done\"} 1",
             "ngscreen_milter_list_reloads_total{result=\"refused\"} 2",
             "# TYPE ngscreen_milter_screening_seconds histogram",
         })
        EXPECT_TRUE(has_line(text, want)) << want;
    // The text must end in a newline, which also lets has_line find the last line.
    EXPECT_EQ(text.back(), '\n');
}

TEST(MilterStats, HistogramBucketsAreCumulative) {
    // Each bucket counts the observations at or below its bound, so the counts never fall as the
    // bounds rise. Traced: le 0.0001 holds 0.00005 and 0.0001 (2), 0.0005 adds 0.0003 (3), 0.0025
    // adds both 0.002 (5), 1 adds 0.5 (6) and +Inf adds 7.0 (7). The sum, 7.50445, is printed with
    // nine decimals.
    milter_stats s;
    // Rows: {seconds observed}; on a bound counts in that bound's bucket.
    for (const double t : {0.00005, 0.0001, 0.0003, 0.002, 0.002, 0.5, 7.0}) s.observe_screening(t);
    const std::string text = s.render(milter_options{});
    SCOPED_TRACE(text);
    for (const char* want : {
             "ngscreen_milter_screening_seconds_bucket{le=\"0.0001\"} 2",
             "ngscreen_milter_screening_seconds_bucket{le=\"0.00025\"} 2",
             "ngscreen_milter_screening_seconds_bucket{le=\"0.0005\"} 3",
             "ngscreen_milter_screening_seconds_bucket{le=\"0.001\"} 3",
             "ngscreen_milter_screening_seconds_bucket{le=\"0.0025\"} 5",
             "ngscreen_milter_screening_seconds_bucket{le=\"0.1\"} 5",
             "ngscreen_milter_screening_seconds_bucket{le=\"1\"} 6",
             "ngscreen_milter_screening_seconds_bucket{le=\"+Inf\"} 7",
             "ngscreen_milter_screening_seconds_count 7",
             "ngscreen_milter_screening_seconds_sum 7.504450000",
         })
        EXPECT_TRUE(has_line(text, want)) << want;
}

// Reads the whole file in binary mode, so the comparison with render is byte for byte.
std::string read_all(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(MilterStats, FileReplacedWholeOrLeftAlone) {
    char dir_template[] = "/tmp/ngscreen-stats.XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    const std::filesystem::path dir = dir_template;
    const std::string path = (dir / "ngscreen.prom").string();
    milter_stats s;
    const milter_options options;
    {
        // An existing file at the target, so the check that follows shows it is replaced by
        // exactly the rendered text, with nothing of "old" left.
        std::ofstream old(path);
        old << "old\n";
    }
    s.count_message(outcome_kind::accept_japanese);
    // nullopt means the write succeeded; on failure write_file returns a message.
    EXPECT_EQ(s.write_file(path, options), std::nullopt);
    EXPECT_EQ(read_all(path), s.render(options));
    struct stat st{};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    // Nothing but the file is left in the folder.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++entries;
    // One entry: no temporary file from the write stays behind.
    EXPECT_EQ(entries, 1u);

    // A folder that is gone: the reason, and nothing written.
    const std::optional<std::string> error = s.write_file((dir / "missing" / "x.prom").string(), options);
    ASSERT_TRUE(error.has_value());
    // The message carries the system's error text for the missing folder.
    EXPECT_NE(error->find("No such file"), std::string::npos) << *error;
    // A target that is a folder: the rename fails and the temporary file goes.
    std::filesystem::create_directory(dir / "taken.prom");
    // A child inside it makes taken.prom a non-empty folder, which the write cannot replace.
    std::filesystem::create_directory(dir / "taken.prom" / "inside");
    EXPECT_TRUE(s.write_file((dir / "taken.prom").string(), options).has_value());
    entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++entries;
    // Two entries, ngscreen.prom and taken.prom: the failed write leaves no temporary file.
    EXPECT_EQ(entries, 2u);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ngscreen::milter

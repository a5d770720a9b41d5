// End-to-end: every command of the session in docs/explain.md, run for real
// with ngscreen-explain on the PATH, prints what the manual shows. Each
// fenced block runs in one fresh folder holding a link to examples/, its
// commands in order (a later one may read a file an earlier one wrote),
// standard error merged into standard output as a terminal would show it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "e2e/explain_support.h"

#ifdef NGSCREEN_EXPLAIN_BINARY

namespace ngscreen {
namespace {

namespace fs = std::filesystem;

struct session_command {
    std::string command;
    std::string output;
};

// The blocks of the "## A session" section: each a list of "$ " lines and
// the lines up to the next one.
std::vector<std::vector<session_command>> session_blocks(const std::string& doc) {
    std::vector<std::vector<session_command>> blocks;
    const std::size_t section = doc.find("\n## A session\n");
    if (section == std::string::npos) return blocks;
    const std::size_t end = doc.find("\n## ", section + 1);
    const std::vector<std::string> lines = testing::split(doc.substr(section, end - section), '\n');
    bool in_block = false;
    for (const std::string& line : lines) {
        if (line.starts_with("```")) {
            in_block = !in_block;
            if (in_block) blocks.emplace_back();
            continue;
        }
        if (!in_block) continue;
        if (line.starts_with("$ ")) blocks.back().push_back({line.substr(2), ""});
        else if (!blocks.back().empty()) blocks.back().back().output += line + "\n";
    }
    return blocks;
}

TEST(ExplainDocs, SessionCommandsPrintWhatTheManualShows) {
    const std::string doc = testing::read_file(testing::source_dir() / "docs" / "explain.md");
    const auto blocks = session_blocks(doc);
    ASSERT_FALSE(blocks.empty()) << "docs/explain.md has no session";
    const char* old_path = std::getenv("PATH");
    const std::string path = testing::explain_binary().parent_path().string() + ":" + (old_path ? old_path : "/usr/bin:/bin");
    ::setenv("PATH", path.c_str(), 1);
    std::size_t commands = 0;
    for (const auto& block : blocks) {
        testing::temp_dir dir;
        fs::create_directory_symlink(testing::source_dir() / "examples", dir / "examples");
        for (const session_command& c : block) {
            SCOPED_TRACE(c.command);
            const testing::run_result r =
                testing::run_program("/bin/sh", {"sh", "-c", "(" + c.command + ") 2>&1"}, dir.path());
            EXPECT_EQ(r.out, c.output);
            ++commands;
        }
    }
    ::setenv("PATH", old_path ? old_path : "", 1);
    EXPECT_GE(commands, 5u);
}

}  // namespace
}  // namespace ngscreen

#endif

// End-to-end: the fixture messages in tests/fixtures/messages, each with the
// verdict the filter must give against tests/fixtures/NGWORD.txt. Each
// fixture shows one way a message breaks the usual shape of mail.
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace ngscreen {
namespace {

namespace fs = std::filesystem;

TEST(FixtureMessages, Verdicts) {
    const struct {
        const char* file;
        int status;
    } rows[] = {
        // the first sub-part has no blank line: it is all header, and the
        // second part's Japanese text is found and accepted
        {"header-end-beyond-part.eml", 1},
        // a sub-part starting with its blank line has a body: the word in it is found
        {"body-part-without-header-fields.eml", 0},
        {"body-part-without-header-fields-clean.eml", 1},
        // the last part of a truncated message runs to the end of the text
        {"truncated-last-part.eml", 0},
        {"unquoted-boundary.eml", 1},
    };
    testing::temp_dir dir;
    const fs::path program = dir / "ngscreen";
    fs::copy_file(testing::filter_binary(), program);
    fs::copy_file(testing::fixtures_dir() / "NGWORD.txt", dir / "NGWORD.txt");
    for (const auto& r : rows) {
        SCOPED_TRACE(r.file);
        const fs::path message = testing::fixtures_dir() / "messages" / r.file;
        ASSERT_TRUE(fs::exists(message));
        EXPECT_EQ(testing::run_program(program.string(), {program.string(), message.string()}, dir.path()).status,
                  r.status);
    }
}

}  // namespace
}  // namespace ngscreen

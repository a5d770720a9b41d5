// Tests src/decode/mime_delimiter.cpp: one row per delimiter line form,
// each alone in a body and after a line of text, and the lines that merely
// hold "--boundary" somewhere.
#include <gtest/gtest.h>

#include "decode/mime_delimiter.h"
#include "support/test_support.h"

namespace ngscreen {
namespace {

using testing::escaped;

TEST(MimeDelimiter, LineForms) {
    const struct {
        const char* line;  // after a line start
        bool found;
        delimiter_kind kind;
        std::size_t size;  // bytes the delimiter line takes
    } rows[] = {
        {"--bnd\nx", true, delimiter_kind::delimiter, 6},
        {"--bnd  \nx", true, delimiter_kind::delimiter, 8},
        {"--bnd\t \t\nx", true, delimiter_kind::delimiter, 9},
        {"--bnd", true, delimiter_kind::delimiter, 5},
        {"--bnd \t", true, delimiter_kind::delimiter, 7},
        {"--bnd--\nx", true, delimiter_kind::close_delimiter, 8},
        {"--bnd-- \nx", true, delimiter_kind::close_delimiter, 9},
        {"--bnd--", true, delimiter_kind::close_delimiter, 7},
        {"--bnd-- \t", true, delimiter_kind::close_delimiter, 9},
        {"--bndx\n", false, {}, 0},
        {"--bnd x\n", false, {}, 0},
        {"--bnd-\n", false, {}, 0},
        {"--bnd---\n", false, {}, 0},
        {"--bnd--x\n", false, {}, 0},
        {" --bnd\n", false, {}, 0},
        {"text --bnd\n", false, {}, 0},
        {"ご案内です --bnd\n", false, {}, 0},
        {"x--bnd--\n", false, {}, 0},
        {"-bnd\n", false, {}, 0},
    };
    for (const auto& r : rows) {
        for (const std::string lead : {"", "text line\n"}) {
            const std::string body = lead + r.line;
            SCOPED_TRACE(escaped(body));
            const delimiter_hit hit = next_mime_delimiter(bytes_of(body), bytes_of("bnd"), 0);
            if (!r.found) {
                EXPECT_EQ(hit.pos, npos);
                continue;
            }
            EXPECT_EQ(hit.pos, lead.size());
            EXPECT_EQ(hit.kind, r.kind);
            EXPECT_EQ(hit.size, r.size);
        }
    }
}

// A rejected candidate does not hide a real delimiter on a later line, nor
// does one in the same line as the line's real start.
TEST(MimeDelimiter, RealLineAfterFalseCandidates) {
    const std::string body = "a --bnd --bnd\n--bndx --bnd\n--bnd--bnd\n--bnd \nrest\n";
    const delimiter_hit hit = next_mime_delimiter(bytes_of(body), bytes_of("bnd"), 0);
    EXPECT_EQ(hit.pos, body.find("--bnd \n"));
    EXPECT_EQ(hit.kind, delimiter_kind::delimiter);
    EXPECT_EQ(hit.size, 7u);
    EXPECT_EQ(next_mime_delimiter(bytes_of(body), bytes_of("bnd"), hit.pos + hit.size).pos, npos);
}

// Lines of dashes against a boundary of dashes: every position a candidate,
// and the answer still the one real line (the search stays linear; the
// sanitizer build would show a read out of bounds).
TEST(MimeDelimiter, BoundaryOfDashes) {
    const std::string boundary(40, '-');
    std::string body;
    for (int i = 0; i < 200; ++i) body += std::string(100, '-') + "x\n";
    body += "--" + boundary + "--\n";
    const delimiter_hit hit = next_mime_delimiter(bytes_of(body), bytes_of(boundary), 0);
    EXPECT_EQ(hit.pos, body.size() - boundary.size() - 5);
    EXPECT_EQ(hit.kind, delimiter_kind::close_delimiter);
}

}  // namespace
}  // namespace ngscreen

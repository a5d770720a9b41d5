// Tests tools/explain/mbox_split.cpp: where messages begin and end in an mbox
// file, and the ">From " unescape.
#include <gtest/gtest.h>

#include "explain/mbox_split.h"
#include "support/test_support.h"

namespace ngscreen::explain {
namespace {

using testing::escaped;

// Each message view split_mbox gives is passed through escaped, so a failing row prints its line
// ends visibly.
std::vector<std::string> split(std::string_view mbox) {
    std::vector<std::string> out;
    for (byte_view m : split_mbox(bytes_of(mbox))) out.push_back(escaped(m));
    return out;
}

struct split_row {
    const char* name;
    std::string in;
    std::vector<std::string> messages;
};

TEST(MboxSplit, SplitTable) {
    // The envelope line is dropped and the message starts after it; only the one empty line before
    // the next envelope line goes too, so X, two empty lines and From b keep X and one empty line.
    // An envelope line needs From and a space at a line start. Bytes before the first envelope
    // line form a message of their own, and an empty file yields no messages.
    const split_row rows[] = {
        // main path
        {"two messages", "From a\nX: 1\n\nbody\n\nFrom b\nY: 2\n", {"X: 1\n\nbody\n", "Y: 2\n"}},
        {"one message", "From a@b Mon\nX: 1\n", {"X: 1\n"}},
        {"empty file", "", {}},
        // the envelope line and the separating empty line
        {"only one empty line dropped", "From a\nX\n\n\nFrom b\nY\n", {"X\n\n", "Y\n"}},
        {"no empty line between", "From a\nX\nFrom b\nY\n", {"X\n", "Y\n"}},
        {"envelope line without line end", "From a", {""}},
        {"envelope line only", "From a\n", {""}},
        {"last message without line end", "From a\nX: 1", {"X: 1"}},
        // what is not an envelope line
        {"from inside a line", "From a\nX: From b\n", {"X: From b\n"}},
        {"escaped from line", "From a\n>From b\n", {">From b\n"}},
        {"lower case from", "From a\nfrom b\n", {"from b\n"}},
        {"from without space", "From a\nFromage\n", {"Fromage\n"}},
        {"cr lf line ends", "From a\r\nX\r\n\r\nFrom b\r\nY\r\n", {"X\r\n\r\n", "Y\r\n"}},
        // bytes before the first envelope line
        {"not an mbox", "X: 1\n\nbody\n", {"X: 1\n\nbody\n"}},
        {"text before the first from", "junk\n\nFrom a\nX\n", {"junk\n", "X\n"}},
        {"one line feed only", "\n", {"\n"}},
    };
    for (const split_row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + escaped(r.in));
        std::vector<std::string> expected;
        // The expected messages go through escaped too, so both vectors compare in the same form.
        for (const std::string& m : r.messages) expected.push_back(escaped(m));
        EXPECT_EQ(split(r.in), expected);
    }
}

struct unescape_row {
    const char* name;
    std::string in, out;
};

TEST(MboxSplit, UnescapeTable) {
    // Exactly one leading > is removed, and only where a line starts with > marks followed by From
    // and a space; other lines, >>> alone included, stay as they are, and CR LF line ends are
    // kept.
    const unescape_row rows[] = {
        {"one quote", ">From b\n", "From b\n"},
        {"two quotes lose one", ">>From b\n", ">From b\n"},
        {"quote then other text kept", ">Fro\n>Hello\n", ">Fro\n>Hello\n"},
        {"from not at line start", "a >From b\n", "a >From b\n"},
        {"every line", "x\n>From a\ny\n>>From b\n", "x\nFrom a\ny\n>From b\n"},
        {"last line without line end", "x\n>From a", "x\nFrom a"},
        {"quotes alone", ">>>\n", ">>>\n"},
        {"quote at the very end", "x\n>", "x\n>"},
        {"empty", "", ""},
        {"cr lf kept", ">From a\r\n", "From a\r\n"},
    };
    for (const unescape_row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + escaped(r.in));
        // Compared as escaped bytes, so a difference in line ends shows in the failure.
        EXPECT_EQ(escaped(unescape_mbox_message(bytes_of(r.in))), escaped(r.out));
    }
}

}  // namespace
}  // namespace ngscreen::explain

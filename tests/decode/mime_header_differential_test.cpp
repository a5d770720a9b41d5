// mime_header_differential_test.cpp — decode/mime_header.cpp's
// parse_content_type and parse_transfer_encoding (the value read in place
// when it holds no comment, its parameters gone over without a vector)
// against the plain reference (reference/mime_header), which copies,
// splits and lowers.
// Groups: every short value over the characters that steer the parse
// (parentheses, quotes, backslash, ";", "=", "/", blanks, letters in both
// cases), and every short sequence of whole words and marks (parameter
// names in mixed case, values, quotes, comments).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode/mime_header.h"
#include "reference/mime_header.h"
#include "support/test_support.h"

namespace ngscreen::testing {
namespace {

std::string shown(const content_type& ct) {
    return "[" + ct.type + "/" + ct.subtype + " charset=" + ct.charset +
           " boundary=" + (ct.boundary ? "[" + *ct.boundary + "]" : std::string("none")) +
           (ct.flowed ? " flowed" : "") + (ct.delsp ? " delsp" : "") + "]";
}

// Every value made of up to `length` of the given pieces, joined.
template <class Check>
void each_sequence(const std::vector<std::string>& alphabet, std::size_t length, Check&& check) {
    std::vector<std::size_t> at;
    for (;;) {
        std::string value;
        for (const std::size_t i : at) value += alphabet[i];
        check(value);
        if (::testing::Test::HasFailure()) return;
        std::size_t k = 0;
        while (k < at.size() && ++at[k] == alphabet.size()) at[k++] = 0;
        if (k == at.size()) {
            if (at.size() == length) return;
            at.push_back(0);
        }
    }
}

void expect_agrees(const std::string& value) {
    const content_type got = parse_content_type(value);
    const content_type expected = reference::reference_parse_content_type(value);
    ASSERT_EQ(shown(got), shown(expected)) << "value [" << escaped(value) << "]";
    ASSERT_EQ(parse_transfer_encoding(value), reference::reference_parse_transfer_encoding(value))
        << "value [" << escaped(value) << "]";
}

TEST(MimeHeaderDifferential, EveryShortValueOverTheMarks) {
    const std::vector<std::string> marks = {"(", ")", "\"", "\\", ";", "=", "/", " ", "a", "B"};
    each_sequence(marks, 6, expect_agrees);
}

TEST(MimeHeaderDifferential, EveryShortSequenceOfWords) {
    const std::vector<std::string> words = {"text/plain", " multipart/Mixed", ";", "charset=", "BOUNDARY =",
                                            "Format=", "delsp= ", "flowed", "YES", "\"a;b\"", "(c;d=e)",
                                            "\\\"", "base64", "Quoted-Printable", " ", "x"};
    each_sequence(words, 4, expect_agrees);
}

}  // namespace
}  // namespace ngscreen::testing

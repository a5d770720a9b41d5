// message_builder_test.cpp — tools/milter/message_builder: the stored form
// of header fields (leading space, folded values), body line ends across
// chunk boundaries (every split of every row), and the size limit.
#include "milter/message_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ngscreen::milter {
namespace {

std::string text(const std::vector<byte>& v) { return std::string(v.begin(), v.end()); }

std::string escaped(const std::string& s) {
    std::string out;
    for (const char c : s) out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

struct header_row {
    const char* name;
    const char* value;
    bool leading_space;
    const char* stored;
};

TEST(MessageBuilder, HeaderFieldsAsStored) {
    const header_row rows[] = {
        // The server sends the value after the colon as it came.
        {"Subject", " Hi", true, "Subject: Hi\n"},
        {"Subject", "Hi", true, "Subject:Hi\n"},
        {"Subject", "\tHi", true, "Subject:\tHi\n"},
        {"X-Empty", "", true, "X-Empty:\n"},
        // Without the option the server has dropped the space: put it back.
        {"Subject", "Hi", false, "Subject: Hi\n"},
        // Folded values: "\n" or "\r\n" before the continuation, both "\n".
        {"To", " a,\n\tb", true, "To: a,\n\tb\n"},
        {"To", " a,\r\n b", true, "To: a,\n b\n"},
        // A lone CR inside a value stays, also at its very end.
        {"X-Cr", " a\rb\r", true, "X-Cr: a\rb\r\n"},
    };
    for (const header_row& r : rows) {
        SCOPED_TRACE(escaped(std::string(r.name) + "|" + r.value));
        message_builder m(1000);
        m.add_header(r.name, r.value, r.leading_space);
        m.end_header();
        EXPECT_EQ(escaped(text(m.finish())), escaped(std::string(r.stored) + "\n"));
    }
}

struct body_row {
    const char* label;
    std::string sent;
    std::string stored;
};

// Every row is also fed in two and in three pieces split at every offset,
// and one byte at a time: the result never depends on where the chunks end.
TEST(MessageBuilder, BodyLineEndsAcrossChunks) {
    const body_row rows[] = {
        {"CRLF lines", "a\r\nb\r\n", "a\nb\n"},
        {"empty lines", "\r\n\r\n", "\n\n"},
        {"lone CR kept", "a\rb\r\n", "a\rb\n"},
        {"CR CR LF keeps the first CR", "a\r\r\n", "a\r\n"},
        {"CR at the very end kept", "a\r\nb\r", "a\nb\r"},
        {"LF alone", "a\nb\n", "a\nb\n"},
        {"zero byte kept", std::string("a\0b\r\n", 5), std::string("a\0b\n", 4)},
    };
    for (const body_row& r : rows) {
        SCOPED_TRACE(r.label);
        const std::string want = "S: x\n\n" + r.stored;
        auto build = [&](const std::vector<std::size_t>& cuts) {
            message_builder m(1000);
            m.add_header("S", " x", true);
            m.end_header();
            std::size_t from = 0;
            for (std::size_t cut : cuts) {
                m.add_body(bytes_of(std::string_view(r.sent).substr(from, cut - from)));
                from = cut;
            }
            m.add_body(bytes_of(std::string_view(r.sent).substr(from)));
            return text(m.finish());
        };
        EXPECT_EQ(escaped(build({})), escaped(want));
        for (std::size_t i = 0; i <= r.sent.size(); ++i) {
            EXPECT_EQ(escaped(build({i})), escaped(want)) << "split at " << i;
            for (std::size_t j = i; j <= r.sent.size(); ++j)
                EXPECT_EQ(escaped(build({i, j})), escaped(want)) << "split at " << i << " and " << j;
        }
        std::vector<std::size_t> every;
        for (std::size_t i = 1; i < r.sent.size(); ++i) every.push_back(i);
        EXPECT_EQ(escaped(build(every)), escaped(want)) << "one byte at a time";
    }
}

TEST(MessageBuilder, HeaderWithoutItsEndOrBody) {
    message_builder no_eoh(1000);
    no_eoh.add_header("A", " 1", true);
    EXPECT_EQ(text(no_eoh.finish()), "A: 1\n\n");  // a server that sends no end of header
    message_builder body_first(1000);
    body_first.add_body(bytes_of("x\r\n"));
    EXPECT_EQ(escaped(text(body_first.finish())), escaped("\nx\n"));  // no header at all
}

TEST(MessageBuilder, SizeLimit) {
    message_builder m(12);
    m.add_header("A", " 1", true);  // 5 bytes
    m.end_header();                 // 6
    m.add_body(bytes_of("12345\r\n"));  // 12: exactly the limit, kept
    EXPECT_FALSE(m.over_limit());
    m.add_body(bytes_of("x"));  // 13: past it
    EXPECT_TRUE(m.over_limit());
    m.add_body(bytes_of("more\r\n"));
    EXPECT_EQ(m.size(), 18u);  // counted on, for the log
    EXPECT_TRUE(m.finish().empty());  // nothing kept
    EXPECT_EQ(m.finish().capacity(), 0u);  // and the memory given back
}

}  // namespace
}  // namespace ngscreen::milter

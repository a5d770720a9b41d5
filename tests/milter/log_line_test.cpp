// log_line_test.cpp — tools/milter/log_line: how single values are escaped
// (bare and quoted rows), and every field of a log line fed every hostile
// value: one line of printable UTF-8, the same fields in the same order,
// and each value read back exactly.
#include "milter/log_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ngscreen::milter {
namespace {

// One case of the escaping table, holding the raw input and the exact text log_value and
// log_quoted must make of it; the same table is also the pool of hostile values that the second
// test feeds to every field.
struct row {
    const char* name;
    std::string in;
    // Expected log_value output: "-" for an empty value, a backslash doubled, and each space,
    // quote, control byte and ill-formed or line-breaking UTF-8 byte written as \xNN in lower-case
    // hex, as the rows show.
    std::string bare;
    // Expected log_quoted output, wrapped in double quotes: spaces stay as they are, a quote
    // becomes \" and an empty value becomes "" rather than "-".
    std::string quoted;
};

// Built once on the first call as a function-local static and shared by both tests, which walk it
// in the same order.
const std::vector<row>& rows() {
    static const std::vector<row> r = {
        // plain values
        {"ascii", "4F2A31C0E1", "4F2A31C0E1", "\"4F2A31C0E1\""},
        {"empty", "", "-", "\"\""},
        {"japanese kept", "\xE6\x9C\xAA\xE6\x89\xBF\xE8\xAB\xBE", "\xE6\x9C\xAA\xE6\x89\xBF\xE8\xAB\xBE",
         "\"\xE6\x9C\xAA\xE6\x89\xBF\xE8\xAB\xBE\""},
        {"four-byte character kept", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
        // a forged line, as reported: a queue id carrying a line feed
        {"forged line", "QID\nngscreen-milter: FAKE: accept reason=japanese",
         "QID\\x0angscreen-milter:\\x20FAKE:\\x20accept\\x20reason=japanese",
         "\"QID\\x0angscreen-milter: FAKE: accept reason=japanese\""},
        // control bytes
        {"CR LF", "a\r\nb", "a\\x0d\\x0ab", "\"a\\x0d\\x0ab\""},
        {"NUL inside", std::string("a\0b", 3), "a\\x00b", "\"a\\x00b\""},
        {"tab", "a\tb", "a\\x09b", "\"a\\x09b\""},
        {"DEL", "a\x7F", "a\\x7f", "\"a\\x7f\""},
        {"ESC of a terminal sequence", "\x1B[2J", "\\x1b[2J", "\"\\x1b[2J\""},
        // fields posing as others
        {"space before a fake field", "x action=accept", "x\\x20action=accept", "\"x action=accept\""},
        {"quote closing a quoted value", "a\" line=9", "a\\x22\\x20line=9", "\"a\\\" line=9\""},
        {"backslash posing as an escape", "\\x0a", "\\\\x0a", "\"\\\\x0a\""},
        // not UTF-8
        {"lone 0xFF", "\xFF", "\\xff", "\"\\xff\""},
        {"Shift_JIS bytes", "\x96\xA2", "\\x96\\xa2", "\"\\x96\\xa2\""},
        {"overlong slash", "\xC0\xAF", "\\xc0\\xaf", "\"\\xc0\\xaf\""},
        {"overlong three bytes", "\xE0\x80\xAF", "\\xe0\\x80\\xaf", "\"\\xe0\\x80\\xaf\""},
        {"surrogate", "\xED\xA0\x80", "\\xed\\xa0\\x80", "\"\\xed\\xa0\\x80\""},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80", "\"\\xf4\\x90\\x80\\x80\""},
        {"cut at the end", "a\xE3\x81", "a\\xe3\\x81", "\"a\\xe3\\x81\""},
        {"lead byte then ASCII", "\xE3" "A", "\\xe3" "A", "\"\\xe3" "A\""},
        // well-formed, yet a line break to some readers
        {"C1 next line", "a\xC2\x85" "b", "a\\xc2\\x85b", "\"a\\xc2\\x85b\""},
        {"line separator", "a\xE2\x80\xA8" "b", "a\\xe2\\x80\\xa8b", "\"a\\xe2\\x80\\xa8b\""},
        {"paragraph separator", "\xE2\x80\xA9", "\\xe2\\x80\\xa9", "\"\\xe2\\x80\\xa9\""},
        {"no-break space kept", "a\xC2\xA0" "b", "a\xC2\xA0" "b", "\"a\xC2\xA0" "b\""},
    };
    return r;
}

// Makes bytes readable in failure messages: printable ASCII is kept and every other byte is
// written as <xx>, so "a\tb" shows as a<09>b and a multi-byte character shows as its separate
// bytes.
std::string shown(const std::string& s) {
    std::string out;
    for (const unsigned char ch : s) {
        if (ch >= 0x20 && ch < 0x7F) {
            out += static_cast<char>(ch);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02x>", ch);
            out += hex;
        }
    }
    return out;
}

TEST(LogLine, EscapesEachValue) {
    for (const row& r : rows()) {
        SCOPED_TRACE(std::string(r.name) + ": " + shown(r.in));
        // Both sides go through shown, so that a failing expectation prints control and non-ASCII
        // bytes in a form that can be read.
        EXPECT_EQ(shown(log_value(r.in)), shown(r.bare));
        EXPECT_EQ(shown(log_quoted(r.in)), shown(r.quoted));
    }
}

// The reading a log parser would do: "\\" and "\xNN" (and "\"" in a quoted
// value) back to bytes.
std::string unescape(std::string_view s) {
    // Walks the text once. For "\xNN" the two hex digits become one byte and i jumps past the x
    // and both digits (i += 3, then the loop's ++i). For any other backslash the next character is
    // taken as it is. For example "a\x0ab" gives 'a', then stoi("0a", 16) = 10, a line feed, then
    // 'b'.
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
        } else if (s[i + 1] == 'x') {
            out += static_cast<char>(std::stoi(std::string(s.substr(i + 2, 2)), nullptr, 16));
            i += 3;
        } else {
            out += s[++i];
        }
    }
    return out;
}

// Splits "QID: OUTCOME k=v k=\"v v\" ..." into its parts; a quoted value
// ends at the first quote not escaped.
std::vector<std::string> fields(const std::string& line) {
    // The queue id is everything before the first ": ". The rest is cut at spaces that fall
    // outside double quotes.
    std::vector<std::string> out;
    const std::size_t colon = line.find(": ");
    out.push_back(line.substr(0, colon));
    std::size_t i = colon + 2;
    while (i < line.size()) {
        std::size_t end = i;
        bool quoted = false;
        // A backslash skips the byte after it, so an escaped quote (\") neither opens nor closes a
        // quoted span; inside a quoted span a space does not end the field.
        while (end < line.size() && (quoted || line[end] != ' ')) {
            if (line[end] == '\\') {
                ++end;
            } else if (line[end] == '"') {
                quoted = !quoted;
            }
            ++end;
        }
        out.push_back(line.substr(i, end - i));
        // end + 1 steps over the single space between fields. A well-formed line yields 10 parts:
        // the queue id, the outcome and the eight key=value fields.
        i = end + 1;
    }
    return out;
}

bool is_one_printable_utf8_line(const std::string& s) {
    // Any byte below 0x20, or DEL, fails at once, so no line feed, CR, tab or other control byte
    // may remain in the line.
    for (const unsigned char ch : s)
        if (ch < 0x20 || ch == 0x7F) return false;
    // Every non-ASCII byte came through unescaped only as part of a
    // well-formed sequence: escaping the line again changes no byte.
    std::string quoted(1, '"');
    // Builds what log_quoted must return for a line that needs no further escaping: only a
    // backslash before each backslash and quote, plus the wrapping quotes. Equality therefore
    // shows there is no ill-formed or line-breaking byte left to escape.
    for (const char ch : s) {
        if (ch == '\\' || ch == '"') quoted += '\\';
        quoted += ch;
    }
    quoted += '"';
    return log_quoted(s) == quoted;
}

// Each of the eight named fields in turn takes every row's input while the other fields keep
// ordinary values. line and size stay numeric throughout.
TEST(LogLine, EveryFieldHoldsEveryHostileValue) {
    const std::vector<std::string> names = {"queue-id", "outcome", "reason", "client", "user",
                                            "word",     "action",  "time"};
    for (const std::string& target : names) {
        for (const row& r : rows()) {
            SCOPED_TRACE("field " + target + ", value " + std::string(r.name) + ": " + shown(r.in));
            // Returns the hostile input for the field under test and the given ordinary value for
            // every other field.
            const auto value = [&](const std::string& name, const char* normal) {
                return name == target ? r.in : std::string(normal);
            };
            log_line line(value("queue-id", "4F2A31C0E1"), value("outcome", "reject"));
            line.add("reason", value("reason", "ng-word"))
                .add("client", value("client", "192.0.2.1"))
                .add("user", value("user", "alice"))
                .add_quoted("word", value("word", "viagra"))
                .add("line", std::size_t{3})
                .add("action", value("action", "tag"))
                .add("size", std::size_t{1234})
                .add("time", value("time", "0.05ms"));
            const std::string& text = line.text();
            ASSERT_TRUE(is_one_printable_utf8_line(text)) << shown(text);
            const std::vector<std::string> got = fields(text);
            ASSERT_EQ(got.size(), 10u) << shown(text);
            // An empty queue id is expected back as NOQUEUE, not as "-" or an empty text.
            const std::string qid = target == "queue-id" && r.in.empty() ? "NOQUEUE" : value("queue-id", "4F2A31C0E1");
            EXPECT_EQ(unescape(got[0]), qid);
            // "-" in the outcome position stands for an empty value, as log_value writes it.
            EXPECT_EQ(got[1] == "-" ? "" : unescape(got[1]), value("outcome", "reject"));
            const std::vector<std::string> keys = {"reason", "client", "user", "word", "line", "action", "size", "time"};
            for (std::size_t k = 0; k < keys.size(); ++k) {
                const std::string& f = got[k + 2];
                // Each field must start with its own key and '=' in this fixed order. A value
                // posing as a field, such as "x action=accept", would therefore show up as a wrong
                // key or as a count other than 10.
                ASSERT_EQ(f.substr(0, keys[k].size() + 1), keys[k] + "=") << shown(f);
                std::string v = f.substr(keys[k].size() + 1);
                // word is added with add_quoted, so it always keeps its quotes, even when empty.
                // Only the bare fields map "-" back to an empty value.
                if (keys[k] == "word") {
                    ASSERT_TRUE(v.size() >= 2 && v.front() == '"' && v.back() == '"') << shown(v);
                    v = v.substr(1, v.size() - 2);
                } else if (v == "-") {
                    v.clear();
                }
                // Numeric fields come out as plain digits and are compared as they stand, without
                // unescaping.
                if (keys[k] == "line") EXPECT_EQ(v, "3");
                else if (keys[k] == "size") EXPECT_EQ(v, "1234");
                else EXPECT_EQ(shown(unescape(v)), shown(value(keys[k], keys[k] == "reason" ? "ng-word"
                                                                   : keys[k] == "client" ? "192.0.2.1"
                                                                   : keys[k] == "user"   ? "alice"
                                                                   : keys[k] == "word"   ? "viagra"
                                                                   : keys[k] == "action" ? "tag"
                                                                                         : "0.05ms")));
            }
        }
    }
}

}  // namespace
}  // namespace ngscreen::milter

// Tests src/decode/multipart.cpp and the delimiter handling of the walk:
// boundary extraction in its quoted, bare and unclosed forms, sub-parts in
// order, preamble and epilogue, nesting, delimiters anywhere, truncated
// messages and the depth bound. The boundary and traversal tables run
// through the plain references too.
#include <gtest/gtest.h>

#include "decode/multipart.h"
#include "decode/iso2022jp_walker.h"
#include "reference/multipart.h"
#include "support/test_support.h"
#include "support/walk_support.h"

namespace ngscreen {
namespace {

using testing::base64_encode;
using testing::escaped;
using testing::to_jis;
using testing::to_sjis;

using testing::walked;
constexpr auto walk = testing::walk_message;

std::string boundary_of(std::string_view header) {
    const auto b = extract_boundary(bytes_of(header));
    return b ? std::string(as_chars(*b)) : "<none>";
}

TEST(Boundary, ExtractionTable) {
    struct row {
        const char* name;
        std::string header, boundary;
    } rows[] = {
        {"quoted", "Content-Type: multipart/mixed; boundary=\"abc\"\n\n", "abc"},
        {"quoted on a folded line", "Content-Type: multipart/mixed;\n boundary=\"a b'c\"\n\n", "a b'c"},
        {"empty quoted", "Content-Type: multipart/mixed; boundary=\"\"\n\n", ""},
        {"none", "Content-Type: multipart/mixed\n\n", "<none>"},
        // the bare form, without quotes, still names a boundary
        {"bare", "Content-Type: multipart/mixed; boundary=abc\n\n", "abc"},
        {"bare before parameter", "Content-Type: multipart/mixed; boundary=abc; charset=x\n\n", "abc"},
        {"bare with space", "Content-Type: multipart/mixed; boundary=abc def\n\n", "abc"},
        {"bare crlf", "Content-Type: multipart/mixed; boundary=abc\r\n\r\n", "abc"},
        {"bare at end", "boundary=xyz", "xyz"},
        // the quoted form anywhere wins over an earlier bare one
        {"quoted later wins", "X: boundary=one\nContent-Type: multipart/mixed; boundary=\"two\"\n\n", "two"},
        // no closing quote: to the end of the line, not the rest of the header
        {"unclosed quote", "Content-Type: multipart/mixed; boundary=\"abc\nX: y\n\n", "abc"},
        {"unclosed quote at end", "boundary=\"abc", "abc"},
        // a closing quote on a later line still closes it
        {"quote on a later line", "boundary=\"ab\ncd\"\n\n", "ab\ncd"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + escaped(r.header));
        EXPECT_EQ(escaped(boundary_of(r.header)), escaped(r.boundary));
        std::string plain;
        EXPECT_EQ(escaped(reference::reference_extract_boundary(r.header, plain) ? plain : "<none>"),
                  escaped(r.boundary))
            << "reference";
    }
}

TEST(DelimiterScanner, FindsEitherKindAtAnyPosition) {
    const delimiter_scanner scanner(bytes_of("b"));
    const std::string body = "x--b-y --b--\n z--b\n--bb\n--b\r\n";
    delimiter_hit hit = scanner.next(bytes_of(body), 0);
    EXPECT_EQ(hit.pos, 7u);
    EXPECT_EQ(hit.kind, delimiter_kind::close_delimiter);
    EXPECT_EQ(hit.size, 6u);
    hit = scanner.next(bytes_of(body), 8);
    EXPECT_EQ(hit.pos, 15u);
    EXPECT_EQ(hit.kind, delimiter_kind::delimiter);
    EXPECT_EQ(hit.size, 4u);
    EXPECT_EQ(scanner.next(bytes_of(body), 16).pos, npos);  // "--bb\n" and "--b\r\n" are no delimiters
}

TEST(DelimiterScanner, OverlappingCandidates) {
    // "---a" holds "--a" one byte in; a scanner that restarted after a failed
    // partial match at the first "-" would miss it.
    const delimiter_scanner scanner(bytes_of("-a"));
    EXPECT_EQ(scanner.next(bytes_of("----a\n"), 0).pos, 1u);
    const delimiter_scanner empty(bytes_of(""));
    EXPECT_EQ(empty.next(bytes_of("a-b---\n"), 0).pos, 4u);  // "----\n" would need four
    EXPECT_EQ(empty.next(bytes_of("a-b---\n"), 0).kind, delimiter_kind::delimiter);
}

const std::string hello_jis = to_jis("こんにちは");
const std::string hello_sjis = to_sjis("こんにちは");

struct row {
    const char* name;
    std::string message, text;
};

void check(const row& r) { testing::expect_walk(r.name, r.message, r.text); }

std::string header(std::string_view type, std::string_view boundary) {
    return "Content-Type: multipart/" + std::string(type) + "; boundary=\"" + std::string(boundary) + "\"\n\n";
}

TEST(Multipart, TraversalTable) {
    const std::string mixed = header("mixed", "b");
    const std::string plain = "Content-Type: text/plain; charset=ISO-2022-JP\n\n";
    const std::string attachment =
        "Content-Type: application/octet-stream; name=\"=?ISO-2022-JP?B?" + base64_encode(to_jis("資料")) +
        "?=\"\nContent-Transfer-Encoding: base64\n\n";
    const std::string long250(250, 'x');
    const std::string long1000(1000, 'y');
    const row rows[] = {
        {"text and attachment in order",
         mixed + "preamble\n--b\n" + plain + hello_jis + "\n--b\n" + attachment + "AAAA\n--b--\nepilogue\n",
         mixed + hello_sjis + "\n" + "Content-Type: application/octet-stream; name=\"" + to_sjis("資料") +
             "\"\nContent-Transfer-Encoding: base64\n\n"},
        {"alternative keeps both, html stripped",
         header("alternative", "alt") + "--alt\nContent-Type: text/plain\n\nplain\n--alt\nContent-Type: text/html\n\n<p>html</p>\n--alt--\n",
         header("alternative", "alt") + "plain\nhtml\n"},
        {"nested part followed directly by the next",
         mixed + "--b\n" + header("alternative", "in") + "--in\n\none\n--in\n\ntwo\n--in--\n--b\n\nthree\n--b--\n",
         mixed + "one\ntwo\nthree\n"},
        {"250-byte boundary",
         header("mixed", long250) + "--" + long250 + "\n\nbody\n--" + long250 + "--\n",
         header("mixed", long250) + "body\n"},
        {"1000-byte boundary",
         header("mixed", long1000) + "--" + long1000 + "\n\nbody\n--" + long1000 + "--\n",
         header("mixed", long1000) + "body\n"},
        {"empty boundary", header("mixed", "") + "pre\n--\n\nbody\n----\npost\n", header("mixed", "") + "body\n"},
        {"delimiter in mid-line", mixed + "--b\n\nab--b\n\ncd--b--\n", mixed + "abcd"},
        {"delimiter after the close delimiter", mixed + "--b\n\none\n--b--\nep\n--b\n\ntwo\n--b--\n",
         mixed + "one\ntwo\n"},
        {"crlf delimiter is text", mixed + "--b\n\none\r\n--b\r\ntwo\n--b--\n", mixed + "one\r\n--b\r\ntwo\n"},
        {"bare boundary", "Content-Type: multipart/mixed; boundary=b\n\n--b\n\none\n--b--\n",
         "Content-Type: multipart/mixed; boundary=b\n\none\n"},
        {"unclosed quoted boundary", "Content-Type: multipart/mixed; boundary=\"b\n\n--b\n\none\n--b--\n",
         "Content-Type: multipart/mixed; boundary=\"b\n\none\n"},
        // a truncated message: its last sub-part runs to the body's end, not lost
        {"truncated message", mixed + "--b\n\none\n--b\n\ntwo and more", mixed + "one\ntwo and more"},
        // preamble and epilogue count only for a container that is text
        {"text container keeps preamble",
         "Content-Type: text/plain\nContent-Type: multipart/mixed; boundary=\"b\"\n\npre\n--b\n\none\n--b--\npost\n",
         "Content-Type: text/plain\nContent-Type: multipart/mixed; boundary=\"b\"\n\npre\none\npost\n"},
        {"text part with a boundary is cut too",
         "Content-Type: text/plain; boundary=\"b\"\n\nA--b\n\nB\n--b--\nC",
         "Content-Type: text/plain; boundary=\"b\"\n\nAB\nC"},
        {"sub-part header not appended for text", mixed + "--b\nContent-Type: text/plain\nX-Secret: s\n\nbody\n--b--\n",
         mixed + "body\n"},
        {"image sub-part gives its header", mixed + "--b\nContent-Type: image/jpeg\n\n\xFF\xD8\n--b--\n",
         mixed + "Content-Type: image/jpeg\n\n"},
        // a sub-part's header end is searched in its own bytes only, never in the next part
        {"header end beyond the part",
         mixed + "--b\nContent-Type: text/plain\n--b\nContent-Type: text/plain\n\nsecond\n--b--\n", mixed + "second\n"},
        // a delimiter directly after a delimiter: an empty sub-part
        {"empty sub-part", mixed + "--b\n--b\n\none\n--b--\n", mixed + "one\n"},
        // a sub-part without header fields begins with its blank line
        {"sub-part without header fields", mixed + "--b\n\nbody\n--b--\n", mixed + "body\n"},
        {"multipart top level is never sniffed", mixed + "--b\nContent-Type: text/plain\n\n<html>a<b>c\n--b--\n",
         mixed + "<html>a<b>c\n"},
        {"sub-part is not sniffed for ESC $ B", mixed + "--b\nContent-Type: text/plain\n\n" + hello_jis + "\n--b--\n",
         mixed + hello_jis + "\n"},
        {"base64 container decoded before cutting",
         "Content-Type: multipart/mixed; boundary=\"b\"\nContent-Transfer-Encoding: base64\n\n" +
             base64_encode("--b\n\ninner\n--b--\n") + "\n",
         "Content-Type: multipart/mixed; boundary=\"b\"\nContent-Transfer-Encoding: base64\n\ninner\n"},
        // a sub-part both text and multipart is converted when it holds ESC $ B
        {"text container sub-part converted",
         mixed + "--b\nContent-Type: text/plain\nContent-Type: multipart/mixed; boundary=\"c\"\n\n" + hello_jis +
             "\n--c\n\nx\n--c--\n--b--\n",
         mixed + hello_sjis + "\nx\n"},
    };
    for (const row& r : rows) check(r);
}

TEST(Multipart, JapaneseInSubPartsSetsSeen) {
    const std::string msg = header("mixed", "b") + "--b\nContent-Type: text/plain; charset=ISO-2022-JP\n\n" + hello_jis +
                            "\n--b--\n";
    EXPECT_TRUE(walk(msg).seen);
    const std::string undeclared = header("mixed", "b") + "--b\nContent-Type: text/plain\n\n" + hello_jis + "\n--b--\n";
    EXPECT_FALSE(walk(undeclared).seen);
}

std::string nested(int levels, std::string_view innermost) {
    std::string open;
    std::vector<std::string> closes;
    for (int i = 0; i < levels; ++i) {
        const std::string b = "n" + std::to_string(i);
        open += "Content-Type: multipart/mixed; boundary=\"" + b + "\"\n\n--" + b + "\n";
        closes.push_back("\n--" + b + "--\n");
    }
    std::string message = open;
    message += innermost;
    for (auto it = closes.rbegin(); it != closes.rend(); ++it) message += *it;
    return message;
}

TEST(Multipart, DepthIsBounded) {
    // Nesting is bounded: the part at depth 100 is walked; deeper parts go in
    // as they stand.
    const std::string inner = "Content-Type: text/plain; charset=ISO-2022-JP\n\n" + hello_jis;
    const walked at_limit = walk(nested(max_walk_depth, inner));
    EXPECT_NE(at_limit.text.find(hello_sjis), std::string::npos);
    EXPECT_TRUE(at_limit.seen);
    const walked beyond = walk(nested(max_walk_depth + 1, inner));
    EXPECT_EQ(beyond.text.find(hello_sjis), std::string::npos);
    EXPECT_NE(beyond.text.find(inner), std::string::npos) << "the too-deep part is appended undecoded";
    EXPECT_FALSE(beyond.seen);
    EXPECT_EQ(beyond.count, beyond.text.size());
}

TEST(Multipart, DeepNestingEndsNormally) {
    const walked got = walk(nested(100000, "\nend"));
    EXPECT_EQ(got.count, got.text.size());
}

TEST(Multipart, ManySubPartsEndNormally) {
    std::string msg = header("mixed", "b");
    for (int i = 0; i < 100000; ++i) msg += "--b\n\nx\n";
    msg += "--b--\n";
    const walked got = walk(msg);
    EXPECT_EQ(got.text, header("mixed", "b") + [] {
        std::string s;
        for (int i = 0; i < 100000; ++i) s += "x\n";
        return s;
    }());
}

}  // namespace
}  // namespace ngscreen

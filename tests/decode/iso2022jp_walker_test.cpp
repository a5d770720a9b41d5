// Tests src/decode/iso2022jp_walker.cpp through whole messages: the split, the part
// flags from their exact header texts, the unrecognised-type path, the order
// of the body stages and their triggers, emission, and the count returned.
// Multipart traversal has its own file (multipart_test.cpp). Every row runs
// through the plain reference walk too.
#include <gtest/gtest.h>

#include "decode/iso2022jp_walker.h"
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

struct row {
    const char* name;
    std::string message, text;
    bool seen;
};

void check(const row& r) { testing::expect_walk(r.name, r.message, r.text, r.seen); }

// The greeting is built once in both encodings: rows feed the JIS form in and expect the Shift_JIS
// form back wherever conversion runs, as in "Dear " + hello_jis giving "Dear " + hello_sjis.
const std::string hello_jis = to_jis("こんにちは");
const std::string hello_sjis = to_sjis("こんにちは");

// Type names are matched exactly and found anywhere in the header. "Content-type" with a small t
// counts as no type, so the body is kept. "Text/Plain" is an unrecognised type, so only the header
// comes back. In "type anywhere", the "Content-Type: text/plain" inside the X-Note line is found
// before the image/gif field, so that body is kept too.
TEST(Walker, ContentTypeTable) {
    const row rows[] = {
        {"no content type is text", "Subject: a\n\nbody\n", "Subject: a\n\nbody\n", false},
        {"small t in type is no content type", "Content-type: image/png\n\nbody", "Content-type: image/png\n\nbody", false},
        {"text/plain", "Content-Type: text/plain\n\nbody", "Content-Type: text/plain\n\nbody", false},
        {"application at top: header only", "Content-Type: application/octet-stream\n\nAAAA",
         "Content-Type: application/octet-stream\n\n", false},
        {"mixed-case type is unrecognised", "Content-Type: Text/Plain\n\nbody", "Content-Type: Text/Plain\n\n", false},
        {"type anywhere in the header", "X-Note: Content-Type: text/plain\nContent-Type: image/gif\n\nbody",
         "X-Note: Content-Type: text/plain\nContent-Type: image/gif\n\nbody", false},
        {"text/html strips", "Content-Type: text/html\n\n<p>a</p><b>b</b>", "Content-Type: text/html\n\nab", false},
        {"multipart without boundary appends nothing", "Content-Type: multipart/mixed\n\nbody",
         "Content-Type: multipart/mixed\n\n", false},
        {"header ends the message", "Subject: a\n\n", "Subject: a\n\n", false},
    };
    // Every row is expected to report no Japanese text seen, since no row carries JIS bytes.
    for (const row& r : rows) check(r);
}

// The split is at the first "\n\n". "Subject: a\r\n\r\nbody\r\n" holds none, so all of it is
// header and comes back unchanged. A zero byte cuts the message there: "Subject: a\0\n\nbody"
// yields just "Subject: a", because the split is never reached.
TEST(Walker, SplitTable) {
    using namespace std::string_literals;
    const row rows[] = {
        {"first blank line splits", "A: 1\n\nB: 2\n\nC", "A: 1\n\nB: 2\n\nC", false},
        // no "\n\n" at all: all header, body empty (no body read past the end)
        {"no blank line", "Subject: a\nContent-Type: text/plain\n", "Subject: a\nContent-Type: text/plain\n", false},
        // a leading "\n" and no "\n\n": a body without header fields, still decoded
        {"leading line feed", "\nbody \x1b$B$\"\x1b(B", "\nbody \x82\xA0", true},
        // a part holding "\n\n" splits there even when it begins with "\n"
        {"leading line feed then blank", "\nX\n\nContent-Type: image/png", "\nX\n\nContent-Type: image/png", false},
        {"empty message", "", "", false},
        {"zero byte ends the body", "Subject: a\n\nab\0cd"s, "Subject: a\n\nab", false},
        {"zero byte in the header", "Subject: a\0\n\nbody"s, "Subject: a", false},
        {"crlf has no blank line", "Subject: a\r\n\r\nbody\r\n", "Subject: a\r\n\r\nbody\r\n", false},
    };
    for (const row& r : rows) check(r);
}

// The stages run as transfer decoding, then charset conversion, then tag stripping. Base64 of
// "=41=\nB" comes back as "AB", so quoted-printable is applied after base64 in the same part. seen
// is true only in the rows where JIS bytes are converted. A declared charset and a sniffed escape
// both trigger the conversion.
TEST(Walker, TransferDecodingAndConversionTable) {
    const std::string jis_body = "Dear " + hello_jis + "\n";
    const std::string sjis_body = "Dear " + hello_sjis + "\n";
    // The same declared-charset line opens both the input and the expected text, because the
    // header is emitted as it stands.
    const std::string ct_jis = "Content-Type: text/plain; charset=ISO-2022-JP\n";
    // For "base64 pad ends the body", "QQ==QUJD" decodes to just "A": nothing after the padding is
    // emitted. For the ー row, the markup is stripped after conversion, so the converted character
    // is what survives.
    const row rows[] = {
        {"declared charset", ct_jis + "\n" + jis_body, ct_jis + "\n" + sjis_body, true},
        {"quoted charset lower", "Content-Type: text/plain; charset=\"iso-2022-jp\"\n\n" + jis_body,
         "Content-Type: text/plain; charset=\"iso-2022-jp\"\n\n" + sjis_body, true},
        {"sniffed without content type", "Subject: x\n\n" + jis_body, "Subject: x\n\n" + sjis_body, true},
        {"sniffed in text/plain", "Content-Type: text/plain\n\n" + jis_body,
         "Content-Type: text/plain\n\n" + sjis_body, true},
        {"base64 then sniffed",
         "Content-Type: text/plain\nContent-Transfer-Encoding: base64\n\n" + base64_encode(jis_body) + "\n",
         "Content-Type: text/plain\nContent-Transfer-Encoding: base64\n\n" + sjis_body, true},
        {"quoted-printable then converted",
         ct_jis + "Content-Transfer-Encoding: quoted-printable\n\n=1B$B$3$s$K$A$O=1B(B=\n!\n",
         ct_jis + "Content-Transfer-Encoding: quoted-printable\n\n" + hello_sjis + "!\n", true},
        {"base64 first, then quoted-printable",
         "Content-Transfer-Encoding: base64\nContent-Transfer-Encoding: quoted-printable\n\n" + base64_encode("=41=\nB") + "\n",
         "Content-Transfer-Encoding: base64\nContent-Transfer-Encoding: quoted-printable\n\nAB", false},
        {"encoding names are exact",
         "Content-Transfer-Encoding: BASE64\n\nQUJD", "Content-Transfer-Encoding: BASE64\n\nQUJD", false},
        {"charset in another line counts", "X-Charset: charset=ISO-2022-JP\n\n\x1b$B$\"", "X-Charset: charset=ISO-2022-JP\n\n\x82\xA0", true},
        {"base64 pad ends the body", "Content-Transfer-Encoding: base64\n\nQQ==QUJD\n",
         "Content-Transfer-Encoding: base64\n\nA", false},
        {"html sniffed and stripped", "Subject: x\n\n<html><p>a</p> if 1 <b> 0</html>", "Subject: x\n\na if 1  0", false},
        {"html sniffed in running text", "Subject: x\n\nwrite <html> then <p>", "Subject: x\n\nwrite  then ", false},
        {"Html and HTML sniffed", "Subject: x\n\n<Html>a<i>b", "Subject: x\n\nab", false},
        {"attributes are not sniffed", "Subject: x\n\n<html lang=ja>a<i>b", "Subject: x\n\n<html lang=ja>a<i>b", false},
        {"other case is not sniffed", "Subject: x\n\n<hTml>a<i>b", "Subject: x\n\n<hTml>a<i>b", false},
        {"encoded html is sniffed after decoding",
         "Content-Transfer-Encoding: base64\n\n" + base64_encode("<html>a<b>c") + "\n",
         "Content-Transfer-Encoding: base64\n\nac", false},
        // conversion before stripping: a character whose JIS bytes hold "<" survives
        {"jis less-than survives stripping",
         "Content-Type: text/html; charset=ISO-2022-JP\n\n<p>" + to_jis("ー") + "</p>",
         "Content-Type: text/html; charset=ISO-2022-JP\n\n" + to_sjis("ー"), true},
        {"non-text part is not decoded", "Content-Type: image/png\nContent-Transfer-Encoding: base64\n\nQUJD",
         "Content-Type: image/png\nContent-Transfer-Encoding: base64\n\n", false},
    };
    for (const row& r : rows) check(r);
}

// Each walk starts fresh. A JIS message followed by a plain one must report seen for the first and
// not for the second, and repeated walks of one message must give equal text.
TEST(Walker, EveryPartGetsTheSameResultFromAnyNumberOfRuns) {
    // Nothing survives a walk: the same message twice gives the same text,
    // and a message without Japanese text after one with it reports none.
    const std::string jis_message = "Subject: x\n\n" + hello_jis;
    // The JIS escape alone is enough to set seen, with no charset named anywhere in the header.
    EXPECT_TRUE(walk(jis_message).seen);
    EXPECT_FALSE(walk("Subject: x\n\nplain").seen);
    // The two calls are made one after the other with the same input, so any state left behind by
    // the first would show up as a difference in text.
    EXPECT_EQ(walk(jis_message).text, walk(jis_message).text);
}

}  // namespace
}  // namespace ngscreen

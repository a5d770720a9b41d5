// Tests src/decode/mime_header.cpp: fields by name in any letter case and
// unfolded, the content type and its parameters, the transfer encoding, and
// the header rendering (B and Q words in every Japanese charset, letter
// case, adjacent words and folds, other charsets left alone, raw header
// text, broken words).
#include <gtest/gtest.h>

#include "decode/mime_header.h"
#include "support/test_support.h"

namespace ngscreen {
namespace {

using testing::escaped;
using testing::iconv_convert;

std::string sjis(std::string_view utf8) { return iconv_convert(utf8, "UTF-8", "CP932"); }

TEST(MimeHeader, FindsFields) {
    const std::string header =
        "Subject: a\n"
        "content-TYPE :text/plain;\n"
        "\tcharset=utf-8\n"
        "Content-Type: text/html\n"
        "X-Content-Type: no\n"
        "Content-Transfer-Encoding:BASE64\n\n";
    EXPECT_EQ(find_header_field(bytes_of(header), "Content-Type"), "text/plain;\tcharset=utf-8");
    EXPECT_EQ(find_header_field(bytes_of(header), "content-transfer-encoding"), "BASE64");
    EXPECT_EQ(find_header_field(bytes_of(header), "Content-Disposition"), std::nullopt);
    // a name that only ends like the field is another field
    EXPECT_EQ(find_header_field(bytes_of("X-Content-Type: a\n\n"), "Content-Type"), std::nullopt);
}

TEST(MimeHeader, FindsEveryFieldOfAName) {
    const std::string header = "Content-Type: text/html\nSubject: x\ncontent-type:\n text/plain\n\n";
    EXPECT_EQ(find_header_fields(bytes_of(header), "Content-Type"),
              (std::vector<std::string>{" text/html", " text/plain"}));
    EXPECT_TRUE(find_header_fields(bytes_of(header), "Content-Transfer-Encoding").empty());
}

// Which kinds differ, what the second reading takes, and its note.
TEST(MimeHeader, FindsTheSecondReading) {
    struct row {
        std::vector<std::string> types, encodings;
        const char* type;  // the second reading's type/subtype
        const char* charset;
        transfer_encoding encoding;
        const char* differs;  // "" when there is one reading only
    };
    const auto te = transfer_encoding::identity;
    const row rows[] = {
        {{"text/plain"}, {"base64"}, "text/plain", "", transfer_encoding::base64, ""},
        {{"text/plain", "TEXT/PLAIN (same)"}, {"7bit", "8BIT", "binary"}, "text/plain", "", te, ""},
        {{"text/plain; charset=a", "text/plain; charset=A"}, {}, "text/plain", "a", te, ""},
        {{"text/plain", "text/html", "text/enriched"}, {}, "text/html", "", te, "content-type text/plain / text/html"},
        {{"text/plain; charset=a; charset=b; charset=c"}, {}, "text/plain", "b", te, "charset a / b"},
        {{"text/plain; charset=a", "text/html; charset=b; boundary=x"}, {}, "text/html", "b", te,
         "content-type text/plain / text/html; charset a / b"},
        // the first type and the first charset that differ, from two fields
        {{"text/plain; charset=a", "text/plain", "text/html; charset=a"}, {}, "text/html", "", te,
         "content-type text/plain / text/html; charset a / (none)"},
        {{}, {"7bit", "base64", "quoted-printable"}, "", "", transfer_encoding::base64,
         "transfer-encoding 7bit / base64"},
        {{}, {"Quoted-Printable", "quoted-printable", "x-unknown"}, "", "", te,
         "transfer-encoding quoted-printable / x-unknown"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.differs);
        const content_type first = parse_content_type(r.types.empty() ? "" : r.types[0]);
        const transfer_encoding first_te = parse_transfer_encoding(r.encodings.empty() ? "" : r.encodings[0]);
        const second_reading s = find_second_reading(r.types, first, r.encodings, first_te);
        EXPECT_EQ(s.differs, r.differs);
        EXPECT_EQ(s.any(), *r.differs != 0);
        if (!s.any()) continue;
        EXPECT_EQ(s.other.type.empty() ? "" : s.other.type + "/" + s.other.subtype, r.type);
        EXPECT_EQ(s.other.charset, r.charset);
        EXPECT_EQ(s.other_encoding, s.encoding ? r.encoding : first_te);
    }
}

TEST(MimeHeader, ParsesContentTypes) {
    struct row {
        const char* value;
        const char* type;
        const char* subtype;
        const char* charset;
        const char* boundary;  // nullptr: none
    };
    const row rows[] = {
        {"text/plain; charset=utf-8", "text", "plain", "utf-8", nullptr},
        {"TEXT/HTML; CHARSET=\"Shift_JIS\"", "text", "html", "Shift_JIS", nullptr},
        {" multipart/mixed ; boundary = \"a;b c\"", "multipart", "mixed", "", "a;b c"},
        {"multipart/signed; micalg=pgp-sha1; boundary=xyz; protocol=\"application/pgp-signature\"", "multipart",
         "signed", "", "xyz"},
        {"text/plain (a comment; charset=x) ; charset=euc-jp (Japanese)", "text", "plain", "euc-jp", nullptr},
        {"text/plain; charset=\"iso-2022-jp\"; format=flowed", "text", "plain", "iso-2022-jp", nullptr},
        {"text/plain; boundary=\"esc\\\"aped\"", "text", "plain", "", "esc\"aped"},
        {"text/plain; charset=\"unclosed", "text", "plain", "unclosed", nullptr},
        {"", "", "", "", nullptr},
        {"garbage", "text", "plain", "", nullptr},
        {"text plain; charset=utf-8", "text", "plain", "utf-8", nullptr},
        {"text/(c)plain", "text", "plain", "", nullptr},
        {"text/pl@in; boundary=x", "text", "plain", "", "x"},
        // a boundary given only as RFC 2231 sections is joined in number order
        {"multipart/mixed; boundary*0=\"ab\"; boundary*1=\"cd\"", "multipart", "mixed", "", "abcd"},
        {"multipart/mixed; BOUNDARY*1=cd; boundary*0=ab", "multipart", "mixed", "", "abcd"},
        {"multipart/mixed; boundary*0*=us-ascii'en'a%3Db; boundary*1=c", "multipart", "mixed", "", "a=bc"},
        {"multipart/mixed; boundary*=''x%20y", "multipart", "mixed", "", "x y"},
        {"multipart/mixed; boundary*0=ab; boundary*0=zz; boundary*1=cd", "multipart", "mixed", "", "abcd"},
        // a plain boundary counts before sections; names merely like it are no boundary
        {"multipart/mixed; boundary=plain; boundary*0=ab", "multipart", "mixed", "", "plain"},
        {"multipart/mixed; boundary*x=ab; boundaryx=cd; boundary*00001=ef", "multipart", "mixed", "", nullptr},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.value);
        const content_type ct = parse_content_type(r.value);
        EXPECT_EQ(ct.type, r.type);
        EXPECT_EQ(ct.subtype, r.subtype);
        EXPECT_EQ(ct.charset, r.charset);
        EXPECT_EQ(ct.boundary.has_value(), r.boundary != nullptr);
        if (r.boundary && ct.boundary) {
            EXPECT_EQ(*ct.boundary, r.boundary);
        }
    }
}

TEST(MimeHeader, ParsesTransferEncodings) {
    EXPECT_EQ(parse_transfer_encoding("base64"), transfer_encoding::base64);
    EXPECT_EQ(parse_transfer_encoding(" BASE64 "), transfer_encoding::base64);
    EXPECT_EQ(parse_transfer_encoding("Quoted-Printable"), transfer_encoding::quoted_printable);
    EXPECT_EQ(parse_transfer_encoding("quoted-printable (as sent)"), transfer_encoding::quoted_printable);
    EXPECT_EQ(parse_transfer_encoding("8bit"), transfer_encoding::identity);
    EXPECT_EQ(parse_transfer_encoding("x-uuencode"), transfer_encoding::identity);
}

struct render_row {
    const char* name;
    std::string in;
    std::string out;
    bool seen;
};

std::string rendered(const std::string& in) {
    std::vector<byte> out;
    bool seen = false;
    std::vector<byte> header(in.begin(), in.end());
    render_mime_header(header, out, seen);
    return std::string(as_chars(out));
}

std::string q_encode(std::string_view bytes) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        out += std::string("=") + hex[c >> 4] + hex[c & 15];
    }
    return out;
}

// A text split between two adjacent words at every byte: the words' bytes
// are joined before conversion, so a character (UTF-8, Shift_JIS, EUC-JP)
// or an ISO-2022-JP shift cut in two still reads whole; for B and Q words,
// with a space, a fold or nothing between them.
TEST(MimeHeader, AdjacentWordsAreJoinedAtEverySplit) {
    const std::string word = "未承諾広告ニャーン";
    const std::string want = "S: " + iconv_convert(word, "UTF-8", "CP932") + "\n";
    const struct {
        const char* label;
        std::string bytes;
    } charsets[] = {
        {"UTF-8", word},
        {"Shift_JIS", iconv_convert(word, "UTF-8", "CP932")},
        {"EUC-JP", iconv_convert(word, "UTF-8", "EUC-JP")},
        {"ISO-2022-JP", testing::to_jis(word)},
    };
    for (const auto& cs : charsets) {
        for (std::size_t cut = 1; cut < cs.bytes.size(); ++cut) {
            for (const bool q : {false, true}) {
                for (const char* between : {" ", "\n ", ""}) {
                    const std::string one = cs.bytes.substr(0, cut), two = cs.bytes.substr(cut);
                    const auto enc = [&](const std::string& b) {
                        return "=?" + std::string(cs.label) + (q ? "?Q?" + q_encode(b) : "?B?" + testing::base64_encode(b)) + "?=";
                    };
                    const std::string in = "S: " + enc(one) + between + enc(two) + "\n";
                    ASSERT_EQ(escaped(rendered(in)), escaped(want)) << escaped(in);
                }
            }
        }
    }
    // Words of two charsets are not joined, nor are words with text between
    // them (the UTF-8 converter keeps a broken sequence as it stands).
    EXPECT_EQ(rendered("S: =?utf-8?Q?=E3=81?= =?shift_jis?Q?=82=A0?=\n"), "S: \xE3\x81\x82\xA0\n");
    EXPECT_EQ(rendered("S: =?utf-8?Q?=E3=81?= x =?utf-8?Q?=82?=\n"), "S: \xE3\x81 x \x82\n");
}

TEST(MimeHeader, RendersWords) {
    const std::string a = sjis("あ"), ai = sjis("あい"), kanji = sjis("日本語");
    const render_row rows[] = {
        // B and Q in each charset
        {"utf-8 B", "S: =?UTF-8?B?44GC?=\n", "S: " + a + "\n", true},
        {"utf-8 Q", "S: =?utf-8?Q?=E3=81=82?=\n", "S: " + a + "\n", true},
        {"lower-case b", "S: =?utf-8?b?44GC?=\n", "S: " + a + "\n", true},
        {"lower-case q", "S: =?utf-8?q?=e3=81=82?=\n", "S: " + a + "\n", true},
        {"shift_jis B", "S: =?Shift_JIS?B?gqA=?=\n", "S: " + a + "\n", true},
        {"euc-jp Q", "S: =?EUC-JP?Q?=A4=A2?=\n", "S: " + a + "\n", true},
        {"iso-2022-jp B", "S: =?ISO-2022-JP?B?GyRCJCIbKEI=?=\n", "S: " + a + "\n", true},
        {"iso-2022-jp in lower case, Q", "S: =?iso-2022-jp?q?=1B$B$=22=1B(B?=\n", "S: " + a + "\n", true},
        {"charset with a language", "S: =?utf-8*ja?B?44GC?=\n", "S: " + a + "\n", true},
        {"Q underscore is a space", "S: =?us-ascii?Q?a_b?=\n", "S: a b\n", false},
        // adjacent words and folds
        {"two words, a space between", "S: =?utf-8?B?44GC?= =?utf-8?B?44GE?=\n", "S: " + ai + "\n", true},
        {"two words over a fold", "S: =?utf-8?B?44GC?=\n =?utf-8?B?44GE?=\n", "S: " + ai + "\n", true},
        {"a character split between words",
         "S: =?utf-8?B?5pel5pys?=\n\t=?utf-8?B?6Kqe?=\n", "S: " + kanji + "\n", true},
        {"text between words stays", "S: =?utf-8?B?44GC?= x =?utf-8?B?44GE?=\n", "S: " + a + " x " + sjis("い") + "\n",
         true},
        {"a fold in plain text is unfolded", "S: one\n two\n", "S: one two\n", false},
        // left as they stand
        {"an encoding named but not converted", "S: =?iso-2022-kr?Q?caf=E9?=\n", "S: =?iso-2022-kr?Q?caf=E9?=\n", false},
        // a charset name no table knows: decoded, its bytes detected
        {"unknown name, utf-8 bytes", "S: =?x-unknown?B?44GC?=\n", "S: " + a + "\n", true},
        {"unknown name, shift_jis bytes", "S: =?x-sjis-ms?Q?=82=A0?=\n", "S: " + a + "\n", true},
        {"unknown name, euc-jp bytes", "S: =?x-euc?Q?=A4=A2?=\n", "S: " + a + "\n", true},
        {"unknown name, iso-2022-jp bytes", "S: =?x-jis?B?GyRCJCIbKEI=?=\n", "S: " + a + "\n", true},
        {"unknown name, a character split between words",
         "S: =?x-a?B?5pel5pys?=\n =?x-a?B?6Kqe?=\n", "S: " + kanji + "\n", true},
        {"unknown name, ascii", "S: =?x-foo?Q?hello_there?=\n", "S: hello there\n", false},
        {"unknown name, latin-1 bytes kept", "S: =?x-mac-roman2?Q?caf=E9?=\n", "S: caf\xE9\n", false},
        // GBK, Big5 and EUC-KR words are converted: kana in each
        {"gbk Q word", "S: =?gbk?Q?=A4=A2?=\n", "S: " + a + "\n", true},
        {"big5 B word", "S: =?Big5?B?xug=?=\n", "S: " + a + "\n", true},
        {"euc-kr Q word", "S: =?ks_c_5601-1987?Q?=AA=A2?=\n", "S: " + a + "\n", true},
        // single-byte charsets: ASCII kept, letters CP932 holds only in two bytes dropped
        {"iso-8859-1 B word", "S: =?iso-8859-1?B?dmlhZ3Jh6Q==?=\n", "S: viagra\n", false},
        {"windows-1252 Q word", "S: =?Windows-1252?Q?caf=E9_=A5?=\n", "S: caf \x5C\n", false},
        {"latin9 word, read as ISO-8859-15", "S: =?latin9?Q?caf=E9_=A5?=\n", "S: caf \x5C\n", false},
        {"latin9 word that Shift_JIS would read as kana", "S: =?LATIN-9?Q?=83J=83W=83m?=\n", "S: JWm\n", false},
        {"koi8-r word", "S: =?koi8-r?Q?x=C1y?=\n", "S: xy\n", false},
        {"utf-16 B word", "S: =?utf-16?B?/v8wQgBh?=\n", "S: " + a + "a\n", true},
        {"no end", "S: =?utf-8?B?44GC\n", "S: =?utf-8?B?44GC\n", false},
        {"end on the next line only", "S: =?utf-8?B?44GC\nX: ?=\n", "S: =?utf-8?B?44GC\nX: ?=\n", false},
        {"unknown encoding letter", "S: =?utf-8?X?44GC?=\n", "S: =?utf-8?X?44GC?=\n", false},
        {"no charset", "S: =??B?44GC?=\n", "S: =??B?44GC?=\n", false},
        // characters CP932 cannot hold and zero bytes are dropped
        {"emoji in a word", "S: =?utf-8?B?8J+YgOOBgg==?=\n", "S: " + a + "\n", true},
        {"zero byte in a word", "S: =?utf-8?Q?a=00b?=\n", "S: ab\n", false},
        // raw header text
        {"raw utf-8", "S: \xE3\x81\x82\n", "S: " + a + "\n", true},
        {"raw iso-2022-jp", "S: \x1b$B$\"\x1b(B\n", "S: " + a + "\n", true},
        {"raw latin-1 stays", "S: caf\xE9\n", "S: caf\xE9\n", false},
    };
    for (const render_row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + escaped(r.in));
        std::vector<byte> out;
        bool seen = false;
        std::vector<byte> header(r.in.begin(), r.in.end());
        const std::size_t n = render_mime_header(header, out, seen);
        EXPECT_EQ(n, out.size());
        EXPECT_LE(n, r.in.size());
        EXPECT_EQ(escaped(out), escaped(r.out));
        EXPECT_EQ(seen, r.seen);
    }
}

// Many prefixes on one line with no end: each is plain text, and the search
// for "?=" does not start again from every one of them.
TEST(MimeHeader, ManyPrefixesWithoutEnd) {
    std::string line = "S: ";
    for (int i = 0; i < 20000; ++i) line += "=?utf-8?B?x ";
    line += "\nT: =?utf-8?B?44GC?=\n";
    std::vector<byte> out;
    bool seen = false;
    std::vector<byte> header(line.begin(), line.end());
    render_mime_header(header, out, seen);
    const std::string want = line.substr(0, line.find("T: ")) + "T: \x82\xA0\n";
    EXPECT_TRUE(as_chars(out) == want) << "the line's prefixes are not all plain text";
    EXPECT_TRUE(seen) << "a word on the next line is still decoded";
}

}  // namespace
}  // namespace ngscreen

// Tests src/decode/header_words.cpp: the two prefixes, the forms that are no
// words, the word's own base64 (every character a sextet), zero bytes,
// missing suffixes, and the count equal to the bytes written. The table
// runs through the plain reference too.
#include <gtest/gtest.h>

#include "decode/header_words.h"
#include "reference/header_words.h"
#include "support/test_support.h"

namespace ngscreen {
namespace {

using testing::escaped;
using testing::from_hex;

struct rendered {
    std::string text;
    std::size_t count;
    bool seen;
};

rendered render(std::string_view header) {
    std::vector<byte> out = {'#'};  // text already in the screening text stays
    bool seen = false;
    const std::size_t count = decode_header_words(bytes_of(header), out, seen);
    EXPECT_EQ(out[0], '#');
    return {std::string(as_chars(byte_view(out).subspan(1))), count, seen};
}

// ESC $ B, one double-byte character (0x24 0x22), ESC ( B.
const std::string a_word = "=?ISO-2022-JP?B?" + testing::base64_encode("\x1b$B$\"\x1b(B") + "?=";
const std::string a_sjis = "\x82\xA0";

struct row {
    const char* name;
    std::string header, text;
    bool seen;
};

TEST(HeaderWords, RendersTable) {
    using namespace std::string_literals;
    const std::string lower = "=?iso-2022-jp?B?" + testing::base64_encode("\x1b$B$\"\x1b(B") + "?=";
    const row rows[] = {
        {"empty", "", "", false},
        {"no words", "Subject: hello\nFrom: a@b\n\n", "Subject: hello\nFrom: a@b\n\n", false},
        {"one word", "Subject: " + a_word + "\n", "Subject: " + a_sjis + "\n", true},
        {"folded pair keeps the white space", "Subject: " + a_word + "\n " + a_word + "\n",
         "Subject: " + a_sjis + "\n " + a_sjis + "\n", true},
        {"lower then upper", "To: " + lower + " x\nSubject: " + a_word + "\n",
         "To: " + a_sjis + " x\nSubject: " + a_sjis + "\n", true},
        {"empty encoded text", "S: =?ISO-2022-JP?B?" "?= x", "S:  x", false},
        {"ascii only word", "S: =?ISO-2022-JP?B?" + testing::base64_encode("abc") + "?=", "S: abc", false},
        // forms that are not words here stay byte for byte
        {"small b", "S: =?ISO-2022-JP?b?GyRCJCIbKEI=?=", "S: =?ISO-2022-JP?b?GyRCJCIbKEI=?=", false},
        {"q encoding", "S: =?ISO-2022-JP?Q?=1B$B$\"=1B(B?=", "S: =?ISO-2022-JP?Q?=1B$B$\"=1B(B?=", false},
        {"other charset", "S: =?UTF-8?B?44GC?=", "S: =?UTF-8?B?44GC?=", false},
        {"mixed case charset", "S: =?Iso-2022-Jp?B?GyRCJCIbKEI=?=", "S: =?Iso-2022-Jp?B?GyRCJCIbKEI=?=", false},
        // C13: a prefix with no "?=" is no word
        {"missing suffix", "S: =?ISO-2022-JP?B?GyRCJCIbKEI\n\n", "S: =?ISO-2022-JP?B?GyRCJCIbKEI\n\n", false},
        {"missing suffix twice", "=?ISO-2022-JP?B?a =?iso-2022-jp?B?b", "=?ISO-2022-JP?B?a =?iso-2022-jp?B?b", false},
        // the suffix is searched from behind the prefix only
        {"suffix searched behind the prefix", "=?ISO-2022-JP?B?=QUJD?=", from_hex("01 05 09 0C"), false},
        // a zero byte in the decoded bytes ends the word there
        {"zero byte in word", "S: =?ISO-2022-JP?B?" + testing::base64_encode("ab\0cd"s) + "?=!", "S: ab!", false},
        // a zero byte in the header ends the header
        {"zero byte in header", "S: a\0"s + a_word, "S: a", false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + escaped(r.header));
        const rendered got = render(r.header);
        EXPECT_EQ(escaped(got.text), escaped(r.text));
        EXPECT_EQ(got.count, got.text.size());
        EXPECT_EQ(got.seen, r.seen);
        bool reference_seen = false;
        EXPECT_EQ(escaped(reference::reference_decode_header_words(r.header, reference_seen)), escaped(r.text))
            << "reference";
        EXPECT_EQ(reference_seen, r.seen) << "reference";
    }
}

TEST(HeaderWords, OutOfTableCharactersRepeatThePreviousValue) {
    // "QUJD" is ABC. A line feed after "QU" repeats U's value (20), so the
    // word reads as the sextets Q U U J D: bytes shift by six bits.
    const rendered got = render("=?ISO-2022-JP?B?QU\nJD?=");
    EXPECT_EQ(escaped(got.text), escaped(from_hex("41 45 09 0C")));
    // C15: a first character outside the table repeats 0, like "A".
    EXPECT_EQ(escaped(render("=?ISO-2022-JP?B? QUJD?=").text), escaped(render("=?ISO-2022-JP?B?AQUJD?=").text));
}

TEST(HeaderWords, PadCharactersTakeTheirPlace) {
    // "QQ==" is one A and two zero bytes; the zero ends the word.
    EXPECT_EQ(render("=?ISO-2022-JP?B?QQ==QUJD?=").text, "A");
}

TEST(HeaderWords, LongWordsAreDecodedWhole) {
    std::string jis = "\x1b$B";
    std::string sjis;
    for (int i = 0; i < 400; ++i) {
        jis += "$\"";
        sjis += a_sjis;
    }
    jis += "\x1b(B";
    const rendered got = render("=?ISO-2022-JP?B?" + testing::base64_encode(jis) + "?=");
    EXPECT_EQ(escaped(got.text), escaped(sjis));
    EXPECT_TRUE(got.seen);
}

TEST(HeaderWords, EachWordStartsInAscii) {
    // The first word ends in the double-byte state; the next one's ASCII
    // bytes are still copied as ASCII.
    const std::string open_word = "=?ISO-2022-JP?B?" + testing::base64_encode("\x1b$B$\"") + "?=";
    const std::string ascii_word = "=?ISO-2022-JP?B?" + testing::base64_encode("ok") + "?=";
    EXPECT_EQ(escaped(render(open_word + " tail " + ascii_word).text), escaped(a_sjis + " tail ok"));
}

TEST(EncodedWord, ReportsTheBytesItTakes) {
    std::vector<byte> out;
    bool seen = false;
    EXPECT_EQ(decode_encoded_word(bytes_of(a_word + " rest"), out, seen), a_word.size());
    EXPECT_EQ(escaped(out), escaped(a_sjis));
    EXPECT_EQ(decode_encoded_word(bytes_of("=?ISO-2022-JP?B?" "?="), out, seen), 18u);
    EXPECT_EQ(decode_encoded_word(bytes_of("=?ISO-2022-JP?B?abc"), out, seen), npos);
    EXPECT_EQ(decode_encoded_word(bytes_of("plain"), out, seen), npos);
}

}  // namespace
}  // namespace ngscreen

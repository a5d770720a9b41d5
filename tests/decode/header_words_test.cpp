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
        {"lower then upper", "To: " + lower + " x\nSubject: " + a_word + "\n",
         "To: " + a_sjis + " x\nSubject: " + a_sjis + "\n", true},
        {"empty encoded text", "S: =?ISO-2022-JP?B?" "?= x", "S:  x", false},
        {"ascii only word", "S: =?ISO-2022-JP?B?" + testing::base64_encode("abc") + "?=", "S: abc", false},
        // forms that are not words here stay byte for byte
        {"small b", "S: =?ISO-2022-JP?b?GyRCJCIbKEI=?=", "S: =?ISO-2022-JP?b?GyRCJCIbKEI=?=", false},
        {"q encoding", "S: =?ISO-2022-JP?Q?=1B$B$\"=1B(B?=", "S: =?ISO-2022-JP?Q?=1B$B$\"=1B(B?=", false},
        {"other charset", "S: =?UTF-8?B?44GC?=", "S: =?UTF-8?B?44GC?=", false},
        {"mixed case charset", "S: =?Iso-2022-Jp?B?GyRCJCIbKEI=?=", "S: =?Iso-2022-Jp?B?GyRCJCIbKEI=?=", false},
        // a prefix with no "?=" is no word: its bytes stay, nothing is swallowed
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

// The white space between two adjacent words: dropped when it is only
// spaces, tabs and folds (a line feed with a space or tab after it), kept
// byte for byte otherwise.
TEST(HeaderWords, SpaceBetweenAdjacentWordsTable) {
    const std::string lower = "=?iso-2022-jp?B?" + testing::base64_encode("\x1b$B$\"\x1b(B") + "?=";
    const std::string empty_word = "=?ISO-2022-JP?B?" "?=";
    const std::string two = a_sjis + a_sjis;
    const row rows[] = {
        // dropped
        {"fold with a space", "S: " + a_word + "\n " + a_word + "\n", "S: " + two + "\n", true},
        {"fold with a tab", "S: " + a_word + "\n\t" + a_word + "\n", "S: " + two + "\n", true},
        {"one space", "S: " + a_word + " " + a_word + "\n", "S: " + two + "\n", true},
        {"spaces and tabs", "S: " + a_word + " \t  " + a_word + "\n", "S: " + two + "\n", true},
        {"trailing space, fold, several spaces", "S: " + a_word + " \n   " + a_word + "\n", "S: " + two + "\n", true},
        {"fold inside a fold's white space", "S: " + a_word + "\n \n\t" + a_word + "\n", "S: " + two + "\n", true},
        {"three words on three lines", "S: " + a_word + "\n " + lower + "\n " + a_word + "\n",
         "S: " + a_sjis + a_sjis + a_sjis + "\n", true},
        {"lower and upper prefix", "S: " + lower + "\n " + a_word + "\n", "S: " + two + "\n", true},
        {"an empty word is still a word", "S: " + a_word + " " + empty_word + " " + a_word + "\n",
         "S: " + two + "\n", true},
        // kept
        {"no white space at all", "S: " + a_word + a_word + "\n", "S: " + two + "\n", true},
        {"other text between", "S: " + a_word + " x " + a_word + "\n", "S: " + a_sjis + " x " + a_sjis + "\n", true},
        {"line feed ends the field", "S: " + a_word + "\nT: " + a_word + "\n",
         "S: " + a_sjis + "\nT: " + a_sjis + "\n", true},
        {"line feed right before the word", "S: " + a_word + " \n" + a_word + "\n",
         "S: " + a_sjis + " \n" + a_sjis + "\n", true},
        {"blank line between", "S: " + a_word + "\n\n " + a_word, "S: " + a_sjis + "\n\n " + a_sjis, true},
        {"carriage return in the run", "S: " + a_word + "\r\n " + a_word + "\n",
         "S: " + a_sjis + "\r\n " + a_sjis + "\n", true},
        {"white space before plain text", "S: " + a_word + "\n x\n", "S: " + a_sjis + "\n x\n", true},
        {"white space before a word of another charset", "S: " + a_word + " =?UTF-8?B?44GC?=\n",
         "S: " + a_sjis + " =?UTF-8?B?44GC?=\n", true},
        {"white space before a prefix with no suffix", "S: " + a_word + "\n =?ISO-2022-JP?B?GyRC\n",
         "S: " + a_sjis + "\n =?ISO-2022-JP?B?GyRC\n", true},
        {"plain text before the first word", "S: x\n " + a_word + "\n", "S: x\n " + a_sjis + "\n", true},
        {"white space after the last word", "S: " + a_word + " \n", "S: " + a_sjis + " \n", true},
        {"zero byte ends the header inside the run", std::string("S: ") + a_word + " " + '\0' + a_word,
         "S: " + a_sjis + " ", true},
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
    }
}

TEST(HeaderWords, OutOfTableCharactersRepeatThePreviousValue) {
    // "QUJD" is ABC. A line feed after "QU" repeats U's value (20), so the
    // word reads as the sextets Q U U J D: bytes shift by six bits.
    const rendered got = render("=?ISO-2022-JP?B?QU\nJD?=");
    EXPECT_EQ(escaped(got.text), escaped(from_hex("41 45 09 0C")));
    // A first character outside the table repeats 0, like "A", instead of
    // reading a value from before the word.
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

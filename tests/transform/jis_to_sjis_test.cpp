// Tests src/transform/charsets/jis_to_sjis.cpp: the pair arithmetic at its corners,
// the four designations and where they count, odd byte counts, the roman
// state's dropping, japanese_seen, and every JIS X 0208 character against
// the system's iconv.
#include <gtest/gtest.h>

#include <iconv.h>

#include "support/test_support.h"
#include "transform/charsets/jis_to_sjis.h"

namespace ngscreen {
namespace {

using testing::from_hex;
using testing::hex;

struct converted {
    std::string bytes;
    bool seen;
};

converted convert(std::string_view in) {
    std::vector<byte> out(in.size() + 1, 0xEE);  // a stray write shows as 0xEE
    bool seen = false;
    const std::size_t n = convert_jis_to_sjis(bytes_of(in), out.data(), seen);
    return {std::string(as_chars(byte_view(out.data(), n))), seen};
}

struct pair_row {
    const char* in;
    const char* out;
};

TEST(JisPair, ArithmeticCorners) {
    const pair_row rows[] = {
        {"21 21", "81 40"}, {"24 22", "82 A0"}, {"30 21", "88 9F"}, {"5F 21", "E0 40"},
        {"7E 7E", "EF FC"}, {"5E 7E", "9F FC"}, {"21 5F", "81 7E"}, {"21 60", "81 80"},
        // outside 0x21-0x7E the same arithmetic, modulo 256
        {"FF FF", "30 1F"}, {"00 00", "70 7E"}, {"9F 21", "00 40"}, {"A0 82", "00 00"},
        {"01 E0", "71 00"}, {"22 82", "81 00"}, {"0A 41", "75 BF"},
    };
    for (const pair_row& r : rows) {
        SCOPED_TRACE(r.in);
        const std::string in = from_hex(r.in);
        byte out[2] = {0xEE, 0xEE};
        bool seen = false;
        convert_jis_pair(reinterpret_cast<const byte*>(in.data()), out, seen);
        EXPECT_EQ(hex(byte_view(out, 2)), r.out);
        EXPECT_TRUE(seen);
    }
}

struct row {
    const char* name;
    std::string in;
    std::string out;  // hex
    bool seen;
};

TEST(JisToSjis, ConvertsTable) {
    using namespace std::string_literals;
    const row rows[] = {
        // main path
        {"empty", "", "", false},
        {"ascii copied with high bytes", "a\x80\xFF", "61 80 FF", false},
        {"one character", "\x1b$B\x30\x21\x1b(B", "88 9F", true},
        {"designations only", "\x1b$B\x1b(B", "", false},
        {"text around", "A\x1b$B$\"\x1b(BZ", "41 82 A0 5A", true},
        // line ends do not reset the state
        {"line feed pairs", "\x1b$B$\"\n\x41", "82 A0 75 BF", true},
        // an ESC on a pair's second byte is converted with it
        {"odd data before return", "\x1b$B$\x1b(B", "82 99 84 C0", true},
        // a lone first byte at the end is dropped, not copied or paired with junk
        {"lone first byte", "\x1b$B$\"$", "82 A0", true},
        {"lone byte only", "\x1b$B$", "", false},
        // roman keeps up to 0x7E and 0xA1-0xDF
        {"roman", "\x1b(J\x5C\x7E\xB1\x80\xE0\x41", "5C 7E B1 41", false},
        {"roman edges", "\x1b(J\x7F\xA0\xA1\xDF\xE0", "A1 DF", false},
        // jis1978 converts like jis1983
        {"jis1978 pairs", "\x1b$@\x30\x21\x1b(B", "88 9F", true},
        {"jis1978 then ascii", "\x1b$@\x1b(Bab", "61 62", false},
        // other escapes are data
        {"katakana escape copied", "\x1b(I1", "1B 28 49 31", false},
        {"esc last", "ab\x1b", "61 62 1B", false},
        {"esc paren last", "ab\x1b(", "61 62 1B 28", false},
        {"esc dollar last", "\x1b$", "1B 24", false},
        {"esc in jis1983 unrecognised", "\x1b$B\x1b(I", "7E 47", true},
        {"roman esc data", "\x1b(J\x1bx", "1B 78", false},
        // a zero byte ends the input, also inside a pair
        {"zero byte ends", "\x1b$B$\"\0$\""s, "82 A0", true},
        {"zero byte second of pair", "\x1b$B$\0\""s, "", false},
        // a pair can yield a zero byte; the caller cuts there
        {"zero from arithmetic", "\x1b$B\x9F\x21", "00 40", true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + testing::escaped(r.in));
        const converted c = convert(r.in);
        EXPECT_EQ(hex(bytes_of(c.bytes)), r.out);
        EXPECT_EQ(c.seen, r.seen);
    }
}

TEST(JisToSjis, SeenIsNeverCleared) {
    std::vector<byte> out(8);
    bool seen = true;
    convert_jis_to_sjis(bytes_of("abc"), out.data(), seen);
    EXPECT_TRUE(seen);
}

TEST(JisToSjis, ConvertsInPlace) {
    const std::string text = "x\x1b$B$3$s$K$A$O\x1b(By\x1b(J\x5Cz";
    std::vector<byte> buf(text.begin(), text.end());
    bool seen = false;
    const std::size_t n = convert_jis_to_sjis(buf, buf.data(), seen);
    EXPECT_EQ(hex(byte_view(buf.data(), n)), hex(bytes_of(convert(text).bytes)));
    EXPECT_EQ(hex(byte_view(buf.data(), n)), "78 82 B1 82 F1 82 C9 82 BF 82 CD 79 5C 7A");
}

// Every JIS X 0208 code that the system's iconv converts from ISO-2022-JP
// to Shift_JIS must come out as iconv's bytes.
TEST(JisToSjis, AgreesWithIconvOnEveryCharacter) {
    iconv_t cd = iconv_open("SHIFT_JIS", "ISO-2022-JP");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1)) << "iconv cannot convert ISO-2022-JP to SHIFT_JIS here";
    int compared = 0;
    for (int b1 = 0x21; b1 <= 0x7E; ++b1) {
        for (int b2 = 0x21; b2 <= 0x7E; ++b2) {
            char in[8] = {0x1B, '$', 'B', char(b1), char(b2), 0x1B, '(', 'B'};
            char out[16];
            char* src = in;
            char* dst = out;
            std::size_t in_left = sizeof in, out_left = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &src, &in_left, &dst, &out_left) == static_cast<std::size_t>(-1)) continue;
            const std::string expected(out, sizeof out - out_left);
            SCOPED_TRACE(hex(byte_view(reinterpret_cast<const byte*>(in) + 3, 2)));
            EXPECT_EQ(hex(bytes_of(convert(std::string_view(in, sizeof in)).bytes)), hex(bytes_of(expected)));
            ++compared;
        }
    }
    iconv_close(cd);
    // JIS X 0208 defines 6879 characters; iconv must have known most of them
    // for this comparison to mean anything.
    EXPECT_GT(compared, 6800);
}

}  // namespace
}  // namespace ngscreen

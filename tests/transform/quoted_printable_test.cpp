// Tests src/transform/transfer/quoted_printable.cpp: soft breaks, every escape form
// the base-16 reading allows, the end of the text inside an escape, and
// in-place decoding. Every table row runs through the plain reference too.
#include <gtest/gtest.h>

#include "reference/quoted_printable.h"
#include "support/test_support.h"
#include "transform/transfer/quoted_printable.h"

namespace ngscreen {
namespace {

using testing::escaped;

std::string decode_all(std::string_view in) {
    std::vector<byte> out(in.size() + 2, 0xEE);  // a stray write shows as 0xEE
    const std::size_t n = decode_quoted_printable(bytes_of(in), out.data());
    return std::string(as_chars(byte_view(out.data(), n)));
}

// What the walk keeps: the result up to its first zero byte.
std::string decode(std::string_view in) { return std::string(as_chars(cut_at_zero(bytes_of(decode_all(in))))); }

struct row {
    const char* name;
    std::string in, out;  // out: every byte written, zero bytes included
};

TEST(QuotedPrintable, DecodesTable) {
    using namespace std::string_literals;
    const row rows[] = {
        // plain text and the main path
        {"plain", "abc 123\n", "abc 123\n"},
        {"upper hex", "=3D", "="},
        {"lower hex", "=3d", "="},
        {"letter", "=41", "A"},
        {"high byte", "=82=A0", "\x82\xA0"},
        {"soft break", "ab=\ncd", "abcd"},
        {"soft break at end", "ab=\n", "ab"},
        // escapes that are not two hex digits: always two characters taken
        {"cr lf is no soft break", "a=\r\nb", "a\0b"s},
        {"space then digit", "= A", "\x0A"},
        {"digit then space", "=A ", "\x0A"},
        {"tab then digit", "=\t7", "\x07"},
        {"plus sign", "=+7", "\x07"},
        {"minus one", "=-1", "\xFF"},
        {"minus zero", "=-0", "\0"s},
        {"digit then letter g", "=4g", "\x04"},
        {"no digit", "=zz", "\0"s},
        {"equals equals", "==41", "\0" "1"s},
        {"zero x", "=0x41", "\0" "41"s},
        {"never reads past two", "=4142", "A42"},
        {"high bytes are no digits", "=\x82\xA0", "\0"s},
        {"lf then digit", "=\n7", "7"},
        // the text ends inside an escape
        {"equals last", "ab=", "ab\0"s},
        {"one char left", "ab=4", "ab\x04"},
        {"one non-digit left", "ab=x", "ab\0"s},
        {"zero byte ends input", "=4\0" "1"s, "\x04"},
        {"empty", "", ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + escaped(r.in));
        EXPECT_EQ(escaped(decode_all(r.in)), escaped(r.out));
        EXPECT_EQ(escaped(reference::reference_decode_quoted_printable(r.in)), escaped(r.out)) << "reference";
    }
}

TEST(QuotedPrintable, ZeroByteEndsTheKeptBody) {
    EXPECT_EQ(decode("a=\r\nb"), "a");
    EXPECT_EQ(decode("x==41y"), "x");
}

TEST(QuotedPrintable, DecodesInPlace) {
    const std::string text = "=1B$B$3$s$K$A$O=1B(B=\n=E3=81=82 done";
    std::vector<byte> buf(text.begin(), text.end());
    const std::size_t n = decode_quoted_printable(buf, buf.data());
    EXPECT_EQ(escaped(byte_view(buf.data(), n)), escaped(decode_all(text)));
    EXPECT_EQ(escaped(byte_view(buf.data(), n)), escaped("\x1b$B$3$s$K$A$O\x1b(B\xE3\x81\x82 done"));
}

// Every input of up to four characters over the bytes that matter: the
// decoder writes at most one byte per byte read and never more than the input.
TEST(QuotedPrintable, OutputNeverLongerThanInput) {
    const std::string alphabet = "=\n\r4a- x";
    std::string in;
    for (int len = 0; len <= 4; ++len) {
        std::vector<int> idx(static_cast<std::size_t>(len), 0);
        for (;;) {
            in.clear();
            for (int i : idx) in += alphabet[static_cast<std::size_t>(i)];
            EXPECT_LE(decode_all(in).size(), in.size()) << escaped(in);
            int k = len - 1;
            while (k >= 0 && ++idx[static_cast<std::size_t>(k)] == static_cast<int>(alphabet.size())) idx[static_cast<std::size_t>(k--)] = 0;
            if (k < 0) break;
        }
    }
}

}  // namespace
}  // namespace ngscreen

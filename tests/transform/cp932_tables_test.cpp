// Tests src/transform/charsets/cp932_tables.cpp: every BMP character against the C
// library's iconv CP932, every 16-bit code against Python's cp932 codec (run
// here, apart from the generator), the round trip, and hand-picked rows for
// the choices the tables make.
#include <gtest/gtest.h>

#include <iconv.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "transform/charsets/cp932_tables.h"

namespace ngscreen {
namespace {

// The code the C library's iconv CP932 converter gives a character (the
// Windows choice among duplicate codes), with the exclusions the header
// names: private use and the Windows-only single bytes.
unsigned iconv_code(iconv_t cd, char32_t c) {
    if (c == 0 || (c >= 0xD800 && c <= 0xDFFF) || (c >= 0xE000 && c <= 0xF8FF)) return 0;
    char in[4];
    std::size_t in_left = 0;
    if (c < 0x80) {
        in[in_left++] = static_cast<char>(c);
    } else if (c < 0x800) {
        in[in_left++] = static_cast<char>(0xC0 | (c >> 6));
        in[in_left++] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        in[in_left++] = static_cast<char>(0xE0 | (c >> 12));
        in[in_left++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        in[in_left++] = static_cast<char>(0x80 | (c & 0x3F));
    }
    unsigned char out[8];
    char* ip = in;
    char* op = reinterpret_cast<char*>(out);
    std::size_t out_left = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &in_left, &op, &out_left) == static_cast<std::size_t>(-1)) return 0;
    const std::size_t n = sizeof out - out_left;
    if (n == 1) return out[0] == 0x80 || out[0] == 0xA0 || out[0] >= 0xFD ? 0 : out[0];
    return n == 2 ? unsigned{out[0]} << 8 | out[1] : 0;
}

// For every code 0-0xFFFF, one line with the character Python's cp932 codec
// decodes it to, in hex, 0 where it has none, with the exclusions the header
// names (the user-defined area, the Windows-only single bytes).
constexpr const char* k_codec_dump = R"PY(
import sys
def dec(c):
    if c in (0x80, 0xA0) or 0xFD <= c <= 0xFF or 0xF000 <= c <= 0xF9FF: return 0
    if c > 0xFF and not (0x81 <= (c >> 8) <= 0x9F or 0xE0 <= (c >> 8) <= 0xFC): return 0
    b = bytes([c]) if c <= 0xFF else bytes([c >> 8, c & 0xFF])
    try: s = b.decode('cp932')
    except UnicodeDecodeError: return 0
    return ord(s) if len(s) == 1 else 0
sys.stdout.write(''.join('%x\n' % dec(v) for v in range(0x10000)))
)PY";

std::vector<unsigned> codec_dump() {
    testing::temp_dir dir;
    testing::write_file(dir / "dump.py", k_codec_dump);
    const std::string cmd = "python3 '" + (dir / "dump.py").string() + "' 2>/dev/null";
    std::FILE* p = ::popen(cmd.c_str(), "r");
    std::vector<unsigned> rows;
    if (!p) return rows;
    unsigned d = 0;
    while (std::fscanf(p, "%x", &d) == 1) rows.push_back(d);
    ::pclose(p);
    return rows;
}

TEST(Cp932Tables, EveryCharacterAgreesWithIconv) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "iconv has no CP932 converter";
    int wrong = 0;
    for (char32_t c = 0; c < 0x10000 && wrong < 20; ++c) {
        const unsigned want = iconv_code(cd, c);
        const unsigned got = cp932_from_unicode(c);
        if (got != want) {
            ADD_FAILURE() << std::hex << "U+" << unsigned{c} << " -> " << got << ", iconv " << want;
            ++wrong;
        }
    }
    iconv_close(cd);
}

TEST(Cp932Tables, EveryCodeAgreesWithTheCodec) {
    const auto rows = codec_dump();
    if (rows.size() != 0x10000) GTEST_SKIP() << "python3 with the cp932 codec is not available";
    int wrong = 0;
    for (unsigned v = 0; v < 0x10000 && wrong < 20; ++v) {
        const unsigned got = unicode_from_cp932(static_cast<std::uint16_t>(v));
        if (got != rows[v]) {
            ADD_FAILURE() << std::hex << "code " << v << " -> U+" << got << ", codec U+" << rows[v];
            ++wrong;
        }
    }
}

// Every code a character is given decodes back to that character, or to
// its look-alike for the nine the tables fold.
TEST(Cp932Tables, CodesGoBack) {
    for (char32_t c = 1; c < 0x10000; ++c) {
        const std::uint16_t code = cp932_from_unicode(c);
        if (code == 0) continue;
        const char32_t back = unicode_from_cp932(code);
        if (back != c) {
            const bool look_alike = c == 0xA2 || c == 0xA3 || c == 0xAC || c == 0x2016 || c == 0x2212 ||
                                    c == 0x301C || c == 0x2014 || c == 0xA5 || c == 0x203E;
            EXPECT_TRUE(look_alike) << std::hex << "U+" << unsigned{c} << " -> " << code << " -> U+" << unsigned{back};
        }
    }
}

TEST(Cp932Tables, ChosenCodes) {
    struct row {
        const char* name;
        char32_t c;
        std::uint16_t code;
    };
    const row rows[] = {
        // the main path
        {"hiragana a", 0x3042, 0x82A0},
        {"first kanji of level 1", 0x4E9C, 0x889F},
        {"ASCII", U'A', 0x41},
        {"backslash stays backslash", U'\\', 0x5C},
        {"tilde stays tilde", U'~', 0x7E},
        {"half-width katakana a", 0xFF71, 0xB1},
        {"ideographic space", 0x3000, 0x8140},
        // one character at several codes: the one Windows writes
        {"not sign: row 2, not the IBM rows", 0x00AC, 0x81CA},
        {"because: row 2, not NEC or IBM rows", 0x2235, 0x81E6},
        {"small roman one: IBM row, not NEC-selected", 0x2170, 0xFA40},
        {"roman one: NEC row 13, not the IBM row", 0x2160, 0x8754},
        {"circled one: NEC row 13", 0x2460, 0x8740},
        {"kanji in both extension rows: the IBM one", 0x7E8A, 0xFA5C},
        // look-alikes the encoder takes
        {"wave dash goes to full-width tilde", 0x301C, 0x8160},
        {"minus sign goes to full-width hyphen-minus", 0x2212, 0x817C},
        {"cent sign goes to full-width cent", 0x00A2, 0x8191},
        {"yen sign goes to its JIS Roman code", 0x00A5, 0x5C},
        {"em dash goes to the horizontal bar", 0x2014, 0x815C},
        // characters CP932 cannot hold
        {"emoji", 0x1F600, 0},
        {"zero-width space", 0x200B, 0},
        {"private use (phone emoji)", 0xE63E, 0},
        {"hangul", 0xAC00, 0},
        {"surrogate", 0xD800, 0},
        {"beyond Unicode", 0x110000, 0},
        {"nul", 0, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(cp932_from_unicode(r.c), r.code);
    }
}

TEST(Cp932Tables, CodesWithoutCharacters) {
    const std::uint16_t codes[] = {
        0x80, 0xA0, 0xFD, 0xFF,  // the Windows-only single bytes
        0x8140 - 1,              // trail byte below 0x40
        0x817F,                  // trail byte 0x7F
        0x81FD,                  // trail byte above 0xFC
        0xA140,                  // half-width katakana cannot lead
        0xF040, 0xF9FC,          // the user-defined area
        0x85A0,                  // an empty row
        0xFD40,                  // lead byte above 0xFC
    };
    for (std::uint16_t c : codes) {
        SCOPED_TRACE(testing::hex(byte_view(reinterpret_cast<const byte*>(&c), 2)));
        EXPECT_EQ(unicode_from_cp932(c), 0u);
    }
    // the same character from both IBM spellings of one kanji
    EXPECT_EQ(unicode_from_cp932(0xED40), unicode_from_cp932(0xFA5C));
}

}  // namespace
}  // namespace ngscreen

// Tests the Chinese and Korean converters to CP932 (gb18030_to_cp932,
// big5_to_cp932, euc_kr_to_cp932): a table of kana, kanji, ASCII, bad and cut
// sequences per encoding; every label of these encodings reaching its
// converter; and every pointer of the WHATWG indexes (read here from the
// files the tables are made from) giving the CP932 code of its character.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "support/cp932_expect.h"
#include "support/encoding_labels.h"
#include "support/test_support.h"
#include "transform/charsets/big5_to_cp932.h"
#include "transform/charsets/charset.h"
#include "transform/charsets/cp932_tables.h"
#include "transform/charsets/euc_kr_to_cp932.h"
#include "transform/charsets/gb18030_to_cp932.h"

namespace ngscreen {
namespace {

using testing::escaped;
using testing::from_hex;
using testing::to_cp932;

// Copies the input into a byte buffer and passes that same buffer as the output, so the converter
// runs in place and overwrites bytes it has already read; seen is cleared first so it reports only
// this call, and the first n bytes become the result.
std::string convert(std::string_view label, const std::string& in, bool& seen) {
    std::vector<byte> buf(in.begin(), in.end());
    seen = false;
    const std::size_t n = convert_to_cp932(find_charset(label), buf, buf.data(), seen);
    // In place, an output longer than its input would overwrite bytes not yet read, so each
    // conversion must give no more bytes than it took.
    EXPECT_LE(n, in.size());
    return std::string(as_chars(byte_view(buf.data(), n)));
}

// One table case: label picks the charset through find_charset, name only labels the trace, in
// holds the raw bytes, out the expected CP932 bytes, and seen the expected flag, which in this
// table is true only in the rows whose output holds a two-byte CP932 character.
struct row {
    const char* label;
    const char* name;
    std::string in;
    std::string out;
    bool seen;
};

TEST(CjkConverters, Table) {
    // The five kanji that both the gb18030 and the big5-hkscs kanji rows decode to, built once so
    // the two rows share one expected string.
    const std::string ng = to_cp932("未承諾広告");
    // Rows are grouped by decoder; for example "81 20 7F" then "x" under gbk gives " \x7Fx": 0x81
    // opens a pair, 0x20 is no trail so only the lead is dropped, and 0x20, 0x7F and "x" are read
    // again as ASCII.
    const row rows[] = {
        // GBK and gb18030: one decoder.
        {"gbk", "kana", from_hex("A4 A2 A5 A2"), to_cp932("あア"), true},
        {"gb18030", "kanji, one with an ASCII trail (D6 5A)", from_hex("CE B4 B3 D0 D6 5A 8E DA B8 E6"), ng, true},
        {"gbk", "ASCII", "Hello, world\r\n", "Hello, world\r\n", false},
        {"gb18030", "four-byte half-width katakana", from_hex("84 31 95 37") + "x", "\xA1x", false},
        {"gb18030", "four-byte yen sign", from_hex("81 30 84 36"), "\x5C", false},
        {"gbk", "GBK text may hold four-byte codes too", from_hex("84 31 95 37"), "\xA1", false},
        {"gbk", "0x80 is the euro sign, which CP932 has not", "a\x80" "b", "ab", false},
        {"gbk", "a hanzi CP932 cannot hold ends its code, ASCII trail and all", from_hex("81 41") + "b", "b", false},
        {"gbk", "a lead before ASCII that is no trail: the ASCII stays", from_hex("81 20 7F") + "x", " \x7Fx", false},
        {"gbk", "a lead before 0xFF: both go", from_hex("81 FF") + "A", "A", false},
        {"gb18030", "four-byte, third byte no lead: the digit and it are read again", from_hex("81 30 20"), "0 ", false},
        {"gb18030", "four-byte, last byte no digit: the rest is read again", from_hex("81 30 A4 A2"), "0" + to_cp932("あ"),
         true},
        {"gb18030", "four-byte pointer with no character", from_hex("84 31 A5 30") + "A", "A", false},
        {"gb18030", "four-byte code beyond U+FFFF", from_hex("90 30 81 30") + "A", "A", false},
        // A character CP932 lacks, written as its fold, so that a word in
        // circled or mathematical letters reaches the canonical form.
        {"gb18030", "four-byte circled letter", from_hex("81 37 94 39") + "x", "vx", false},
        {"gb18030", "four-byte mathematical letter beyond U+FFFF", from_hex("94 33 8E 39") + "x", "vx", false},
        {"euc-kr", "circled letter", from_hex("A8 E2 A8 CD") + "x", "vax", false},
        {"euc-kr", "parenthesized letter", from_hex("A9 CD"), "a", false},
        {"gb18030", "cut after the lead", "a\x81", "a", false},
        {"gb18030", "cut after the digit: the digit goes too", "a\x81" "0", "a", false},
        {"gb18030", "cut after the third byte", "a\x81" "0\x81", "a", false},
        {"gbk", "0xFF is no character", "a\xFF" "b", "ab", false},
        {"gbk", "a zero byte ends the text", std::string("a\0\xA4\xA2", 4), "a", false},
        // Big5 (with HKSCS).
        {"big5", "kana", from_hex("C6 E8 C7 7C"), to_cp932("あア"), true},
        {"big5-hkscs", "kanji, one with an ASCII trail (A7 69), one HKSCS (FB C3)",
         from_hex("A5 BC A9 D3 BF D5 FB C3 A7 69"), ng, true},
        {"big5", "ASCII", "Hello, world\r\n", "Hello, world\r\n", false},
        {"big5", "a lead and trail with no character: the ASCII trail stays", from_hex("81 41"), "A", false},
        {"big5", "a code of two characters, both outside CP932", from_hex("88 62 88 A3") + "x", "x", false},
        {"big5", "an HKSCS character beyond U+FFFF", from_hex("FE FD") + "A", "A", false},
        {"big5", "a lead before 0x80 (no trail): both go", from_hex("A4 80") + "z", "z", false},
        {"big5", "a lead before ASCII that is no trail", from_hex("A4 20"), " ", false},
        {"big5", "0x80 and 0xFF are no lead", "a\x80\xFF" "b", "ab", false},
        {"big5", "cut after the lead", "a\xA4", "a", false},
        // EUC-KR (with the Unified Hangul Code extension).
        {"euc-kr", "kana", from_hex("AA A2 AB A2"), to_cp932("あア"), true},
        {"ks_c_5601-1987", "hanja", from_hex("DA B1 E3 AF D1 E7 EC E9"), to_cp932("未承諾一"), true},
        {"euc-kr", "ASCII", "Hello, world\r\n", "Hello, world\r\n", false},
        {"euc-kr", "Hangul, which CP932 has not", from_hex("B0 A1") + "x", "x", false},
        {"windows-949", "an extension syllable ends its code, ASCII trail and all", from_hex("81 41") + "b", "b", false},
        {"euc-kr", "a lead before 0x40 (no trail)", from_hex("81 40"), "@", false},
        {"euc-kr", "a lead and trail with no character: the ASCII trail stays", from_hex("C9 41"), "A", false},
        {"euc-kr", "a lead before 0xFF: both go", from_hex("B0 FF") + "z", "z", false},
        {"euc-kr", "0x80 and 0xFF are no lead", "a\x80\xFF" "b", "ab", false},
        {"euc-kr", "cut after the lead", "a\xB0", "a", false},
    };
    for (const row& r : rows) {
        // The label, the case name and the escaped input in the trace show which of the many rows
        // failed.
        SCOPED_TRACE(std::string(r.label) + ": " + r.name + " " + escaped(r.in));
        bool seen = false;
        // Comparing escaped forms keeps control and high bytes readable in a failure message.
        EXPECT_EQ(escaped(convert(r.label, r.in, seen)), escaped(r.out));
        EXPECT_EQ(seen, r.seen);
    }
}

// Every label of the four encodings in encodings.json.
std::vector<testing::encoding_label> cjk_labels() {
    std::vector<testing::encoding_label> rows;
    // The range-for keeps the returned vector alive for the whole loop, so its elements may be
    // moved out; matching is on the exact spelling of each encoding name.
    for (testing::encoding_label& r : testing::standard_encoding_labels())
        if (r.encoding == "GBK" || r.encoding == "gb18030" || r.encoding == "Big5" || r.encoding == "EUC-KR")
            rows.push_back(std::move(r));
    return rows;
}

// Each label converts a text that only its own encoding reads as "あ一".
TEST(CjkConverters, EveryLabelReachesItsConverter) {
    // One sample per encoding; GBK and gb18030 share theirs because one decoder reads both, while
    // Big5 and EUC-KR need their own byte codes for the same two characters.
    const std::map<std::string, std::string> sample = {
        {"GBK", from_hex("A4 A2 D2 BB")},
        {"gb18030", from_hex("A4 A2 D2 BB")},
        {"Big5", from_hex("C6 E8 A4 40")},
        {"EUC-KR", from_hex("AA A2 EC E9")},
    };
    const std::vector<testing::encoding_label> labels = cjk_labels();
    // A floor on the label count, so an empty or cut-down label list cannot let the loop pass by
    // running too few times.
    ASSERT_GE(labels.size(), 20u);
    for (const testing::encoding_label& l : labels) {
        SCOPED_TRACE(l.label + " of " + l.encoding);
        // Each alias must resolve to the entry whose name is the encoding's standard name.
        EXPECT_EQ(find_charset(l.label).name, l.encoding);
        EXPECT_TRUE(is_converted(find_charset(l.label).kind));
        bool seen = false;
        // Each label of an encoding must read that encoding's sample as the two characters and
        // raise seen.
        EXPECT_EQ(escaped(convert(l.label, sample.at(l.encoding), seen)), escaped(to_cp932("あ一")));
        EXPECT_TRUE(seen);
        // Any other encoding's sample is not "あ一" here.
        for (const auto& [encoding, bytes] : sample) {
            // Samples are compared by their bytes rather than by encoding name, so the shared GBK
            // and gb18030 sample is not held against a label that should read it.
            if (bytes != sample.at(l.encoding)) {
                // seen is set by this call but not checked here; only the text must differ.
                EXPECT_NE(convert(l.label, bytes, seen), to_cp932("あ一")) << encoding;
            }
        }
    }
}

// pointer -> code point of an index file kept beside the generator.
std::map<std::uint32_t, std::uint32_t> read_index(const std::string& name) {
    // The file sits under the source tree; if it cannot be opened the loop reads nothing and the
    // map comes back empty, which the callers' size assertions catch.
    std::ifstream f(testing::source_dir() / "tools" / "gen" / "whatwg-encoding" / name);
    std::map<std::uint32_t, std::uint32_t> index;
    for (std::string line; std::getline(f, line);) {
        // Blank lines and lines starting with '#' hold no mapping.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::uint32_t pointer = 0;
        std::string code;
        // Each kept line starts with a decimal pointer and a hexadecimal code point, which
        // std::stoul with base 16 reads with or without a leading 0x; a line whose first two
        // fields cannot be read is skipped, and a repeated pointer keeps its last code point.
        if (fields >> pointer >> code) index[pointer] = static_cast<std::uint32_t>(std::stoul(code, nullptr, 16));
    }
    return index;
}

// The CP932 bytes a character gives, or none.
using testing::cp932_bytes;

// How one double-byte encoding turns a lead and trail into an index pointer: trails is the number
// of trail values per lead, is_trail picks those values, and offset is subtracted so trails count
// on from zero without gaps; for gb18030 trail 0x7E gives 0x7E - 0x40 = 62 and trail 0x80 gives
// 0x80 - 0x41 = 63, skipping 0x7F, and 63 + 127 = 190 trails in all.
struct double_byte {
    const char* label;
    const char* index;
    unsigned trails;
    bool (*is_trail)(unsigned);
    unsigned (*offset)(unsigned);
};

// Every lead and trail byte: a pointer of the index gives its character's
// CP932 code (the "A" after it stays); a pointer it has not gives its trail
// back when that is ASCII.
TEST(CjkConverters, EveryPointerOfTheIndexes) {
    // Big5 trails run 0x40-0x7E and 0xA1-0xFE, 63 + 94 = 157; EUC-KR trails run 0x41-0xFE, 190
    // values under one offset.
    const double_byte encodings[] = {
        {"gb18030", "index-gb18030.txt", 190, [](unsigned t) { return (t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFE); },
         [](unsigned t) { return t < 0x7F ? 0x40u : 0x41u; }},
        {"big5", "index-big5.txt", 157, [](unsigned t) { return (t >= 0x40 && t <= 0x7E) || (t >= 0xA1 && t <= 0xFE); },
         [](unsigned t) { return t < 0x7F ? 0x40u : 0x62u; }},
        {"euc-kr", "index-euc-kr.txt", 190, [](unsigned t) { return t >= 0x41 && t <= 0xFE; },
         [](unsigned) { return 0x41u; }},
    };
    for (const double_byte& e : encodings) {
        SCOPED_TRACE(e.label);
        const auto index = read_index(e.index);
        // A floor on the index size, so a missing or short index file fails here instead of
        // leaving almost every pointer untested.
        ASSERT_GT(index.size(), 10000u);
        // wrong stops both loops after ten failures to keep the output short; found counts
        // pointers the index holds.
        int wrong = 0, found = 0;
        for (unsigned lead = 0x81; lead <= 0xFE && wrong < 10; ++lead) {
            // Trails from 0x30 up cover ASCII bytes that are no trail as well as every trail
            // value.
            for (unsigned t = 0x30; t <= 0xFF && wrong < 10; ++t) {
                if (std::string_view(e.label) == "gb18030" && t >= 0x30 && t <= 0x39) continue;  // four-byte forms
                // The "A" after each pair shows the converter going on with the next byte after
                // whatever it does with the pair.
                const std::string in{static_cast<char>(lead), static_cast<char>(t), 'A'};
                std::string want;
                if (e.is_trail(t)) {
                    // For example gb18030 lead 0x82 and trail 0x80 give (0x82 - 0x81) * 190 +
                    // (0x80 - 0x41) = 253.
                    const std::uint32_t pointer = (lead - 0x81) * e.trails + (t - e.offset(t));
                    const auto it = index.find(pointer);
                    // Pointers of the Big5 codes that decode to two characters, both without a
                    // CP932 code: the whole pair goes and only "A" is left, as in the table row
                    // for 88 62 and 88 A3; 88 62 gives 7 * 157 + (0x62 - 0x40) = 1133.
                    const bool two = std::string_view(e.label) == "big5" &&
                                     (pointer == 1133 || pointer == 1135 || pointer == 1164 || pointer == 1166);
                    if (it != index.end()) {
                        want = cp932_bytes(it->second) + "A";
                        ++found;
                    } else if (two) {
                        want = "A";
                    } else {
                        // A pointer the index lacks drops the lead and gives back an ASCII trail
                        // to be read again; a trail of 0x80 or above is dropped with it.
                        want = (t < 0x80 ? std::string(1, static_cast<char>(t)) : "") + "A";
                    }
                } else {
                    // A byte that is no trail after a lead follows the same rule as a missing
                    // pointer.
                    want = (t < 0x80 ? std::string(1, static_cast<char>(t)) : "") + "A";
                }
                bool seen = false;
                const std::string got = convert(e.label, in, seen);
                if (got != want) {
                    ADD_FAILURE() << escaped(in) << " -> " << escaped(got) << ", want " << escaped(want);
                    ++wrong;
                }
            }
        }
        // Each pointer appears once in the map and each lead and trail gives a different pointer,
        // so found equal to the index size means every pointer of the index lies on the grid
        // walked above.
        EXPECT_EQ(static_cast<std::size_t>(found), index.size());
    }
}

// Every four-byte code of the Basic Multilingual Plane, against the ranges
// file: the code point of the last range at or before its pointer, counted on.
TEST(CjkConverters, EveryFourByteCodeOfThePlane) {
    // Each entry maps the first pointer of a range to the code point it starts at; later pointers
    // in the range count on from it.
    const auto ranges = read_index("index-gb18030-ranges.txt");
    ASSERT_GT(ranges.size(), 200u);
    int wrong = 0;
    // Pointers 0 to 39419 are the four-byte codes the ranges map into the Basic Multilingual
    // Plane, as the check of 39420 after the loop shows.
    for (std::uint32_t pointer = 0; pointer <= 39419 && wrong < 10; ++pointer) {
        // upper_bound finds the first range starting after the pointer and prev steps back to the
        // last one starting at or before it, which needs a range starting at pointer 0.
        const auto it = std::prev(ranges.upper_bound(pointer));
        // Pointer 7457 is expected at U+E7C7 rather than by counting on from its range.
        const std::uint32_t u = pointer == 7457 ? 0xE7C7 : it->second + (pointer - it->first);
        EXPECT_EQ(gb18030_ranges_code_point(pointer), u);
        // The pointer is split into four bytes with strides 12600 = 10 * 126 * 10, 1260 = 126 * 10
        // and 10; for example pointer 39419 gives 84 31 A4 39.
        const std::string in{static_cast<char>(0x81 + pointer / 12600), static_cast<char>(0x30 + pointer / 1260 % 10),
                             static_cast<char>(0x81 + pointer / 10 % 126), static_cast<char>(0x30 + pointer % 10)};
        bool seen = false;
        const std::string got = convert("gb18030", in + "A", seen);
        // The expected output is cp932_bytes of the code point followed by the "A" that must
        // survive.
        if (got != cp932_bytes(u, false) + "A") {
            ADD_FAILURE() << escaped(in) << " -> " << escaped(got) << ", U+" << std::hex << u;
            ++wrong;
        }
    }
    // Past the plane: nothing up to pointer 189000, then the planes above.
    EXPECT_EQ(gb18030_ranges_code_point(39420), 0u);
    EXPECT_EQ(gb18030_ranges_code_point(188999), 0u);
    // From pointer 189000 the planes above count on linearly: 1237575 = 189000 + 0xFFFFF gives
    // U+10FFFF, the last code point, and one pointer further gives nothing.
    EXPECT_EQ(gb18030_ranges_code_point(189000), 0x10000u);
    EXPECT_EQ(gb18030_ranges_code_point(1237575), 0x10FFFFu);
    EXPECT_EQ(gb18030_ranges_code_point(1237576), 0u);
}

}  // namespace
}  // namespace ngscreen

// full_mime_fast_paths_test.cpp — the wide paths of full-MIME mode's base64
// decoder (mime_transfer_paths.h) and ISO-2022-JP converter
// (iso2022jp_to_cp932_paths.h) against their plain paths: every JIS X 0208
// position the arithmetic takes against the table, every short input over
// the bytes that matter, long random inputs with the rare bytes at every
// offset of a block; into a separate area and in place.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/cpu_features.h"
#include "support/random_text.h"
#include "support/test_support.h"
#include "transform/charsets/cp932_tables.h"
#include "transform/charsets/iso2022jp_to_cp932_paths.h"
#include "transform/transfer/mime_transfer_paths.h"
#include "transform/charsets/utf8_to_cp932_paths.h"

namespace ngscreen::testing {
namespace {

using jis_path = std::size_t (*)(byte_view, byte*, bool&);
using base64_path = std::size_t (*)(byte_view, byte*);

struct run_result {
    std::string text;
    bool seen = false;
};

// One path's output, into an area exactly as long as the input (a stray write
// past the bound shows in the guard byte) or in place.
run_result run_jis(jis_path path, std::string_view in, bool in_place) {
    std::vector<byte> buffer(in.begin(), in.end());
    std::vector<byte> separate(in.size() + 1, 0xEE);
    byte* out = in_place ? buffer.data() : separate.data();
    run_result r;
    const std::size_t n = path(byte_view(buffer.data(), buffer.size()), out, r.seen);
    if (!in_place && separate[in.size()] != 0xEE) ADD_FAILURE() << "wrote past the input's length";
    r.text.assign(reinterpret_cast<const char*>(out), n);
    return r;
}

std::string run_base64(base64_path path, std::string_view in, bool in_place) {
    std::vector<byte> buffer(in.begin(), in.end());
    std::vector<byte> separate(in.size() + 1, 0xEE);
    byte* out = in_place ? buffer.data() : separate.data();
    const std::size_t n = path(byte_view(buffer.data(), buffer.size()), out);
    if (!in_place && separate[in.size()] != 0xEE) ADD_FAILURE() << "wrote past the input's length";
    return std::string(reinterpret_cast<const char*>(out), n);
}

// The wide paths this machine runs, by name.
// Why a wide path is missing: the machine lacks it, or this variant (the
// plain-code build, or not x86-64) does not build one at all.
constexpr const char* no_wide_path =
    NGSCREEN_HAVE_AVX2 ? "no wide path on this machine" : "the wide paths are not built in this variant";

std::vector<std::pair<const char*, jis_path>> wide_jis_paths() {
    std::vector<std::pair<const char*, jis_path>> paths;
#if NGSCREEN_HAVE_AVX2
    if (simd::machine_runs_avx2()) paths.emplace_back("avx2", convert_iso2022jp_to_cp932_avx2);
#endif
    return paths;
}

std::vector<std::pair<const char*, base64_path>> wide_base64_paths() {
    std::vector<std::pair<const char*, base64_path>> paths;
#if NGSCREEN_HAVE_AVX2
    if (simd::machine_runs_avx2()) paths.emplace_back("avx2", decode_base64_mime_avx2);
#endif
    return paths;
}

std::vector<std::pair<const char*, jis_path>> wide_utf8_paths() {
    std::vector<std::pair<const char*, jis_path>> paths;
#if NGSCREEN_HAVE_AVX2
    if (simd::machine_runs_avx2()) paths.emplace_back("avx2", convert_utf8_to_cp932_avx2);
#endif
    return paths;
}

void expect_converter_paths_agree(std::string_view in, jis_path plain,
                                  const std::vector<std::pair<const char*, jis_path>>& wide) {
    for (bool in_place : {false, true}) {
        const run_result expected = run_jis(plain, in, in_place);
        for (const auto& [name, path] : wide) {
            const run_result got = run_jis(path, in, in_place);
            if (got.text != expected.text || got.seen != expected.seen) {
                ADD_FAILURE() << name << " path, input " << escaped(in) << (in_place ? " (in place)" : "")
                              << "\n  got      " << hex(bytes_of(got.text)) << " seen " << got.seen
                              << "\n  expected " << hex(bytes_of(expected.text)) << " seen " << expected.seen;
                return;
            }
        }
    }
}

void expect_jis_paths_agree(std::string_view in) {
    expect_converter_paths_agree(in, convert_iso2022jp_to_cp932_plain, wide_jis_paths());
}

void expect_utf8_paths_agree(std::string_view in) {
    expect_converter_paths_agree(in, convert_utf8_to_cp932_plain, wide_utf8_paths());
}

void expect_base64_paths_agree(std::string_view in) {
    for (bool in_place : {false, true}) {
        const std::string expected = run_base64(decode_base64_mime_plain, in, in_place);
        for (const auto& [name, path] : wide_base64_paths()) {
            const std::string got = run_base64(path, in, in_place);
            if (got != expected) {
                ADD_FAILURE() << name << " path, input " << escaped(in) << (in_place ? " (in place)" : "")
                              << "\n  got      " << hex(bytes_of(got)) << "\n  expected " << hex(bytes_of(expected));
                return;
            }
        }
    }
}

std::string pair_of(unsigned row, unsigned cell) { return {static_cast<char>(row), static_cast<char>(cell)}; }

// ---- ISO-2022-JP

TEST(Iso2022jpArithmetic, GivesTheTableCodeWhereverItIsTaken) {
    // Every position the wide path converts by arithmetic has exactly the
    // table's code (and a character). The rest (rows with holes, NEC row 13,
    // rows 89-92) go through the table.
    int arithmetic = 0;
    for (unsigned row = 0x21; row <= 0x7E; ++row) {
        for (unsigned cell = 0x21; cell <= 0x7E; ++cell) {
            if (!jis0208_pair_is_arithmetic(static_cast<std::uint16_t>(row << 8 | cell))) continue;
            ++arithmetic;
            const std::uint16_t table = cp932_from_jis0208(row, cell);
            ASSERT_NE(table, 0) << std::hex << row << cell;
            ASSERT_EQ(table, sjis_arithmetic(row, cell)) << std::hex << row << cell;
        }
    }
    // Row 1, the kana rows and both kanji levels: the bulk of Japanese text.
    EXPECT_EQ(arithmetic, 94 + 83 + 86 + 2965 + 3390);
}

TEST(Iso2022jpPaths, EveryPairAtEveryLaneAgrees) {
    if (wide_jis_paths().empty()) GTEST_SKIP() << no_wide_path;
    // Each of the 94 x 94 positions (and the bytes beside the range) at each
    // of the sixteen pair lanes of a block, among arithmetic pairs, so the
    // wide path meets it wherever it can stand.
    const std::string filler = pair_of(0x30, 0x21);
    for (unsigned row = 0x20; row <= 0x7F; ++row) {
        std::string s = "\x1b$B";
        for (unsigned cell = 0x20; cell <= 0x7F; ++cell) {
            for (int lane = 0; lane < 16; ++lane) {
                for (int k = 0; k < lane; ++k) s += filler;
                s += pair_of(row, cell);
                for (int k = lane; k < 40; ++k) s += filler;
            }
        }
        s += "\x1b(B\n";
        expect_jis_paths_agree(s);
        if (HasFailure()) return;
    }
}

TEST(Iso2022jpPaths, EveryShortInput) {
    if (wide_jis_paths().empty()) GTEST_SKIP() << no_wide_path;
    // ESC and designation bytes, a pair byte the arithmetic takes, one it
    // leaves (row 13), a byte outside the pair range, a zero byte.
    for_every_string(std::string("\x1b$(B\x30\x2d\n\0\x0e\x0f", 10), 4, [](const std::string& s) {
        // Long enough for a block: the short input behind a run of pairs.
        expect_jis_paths_agree("\x1b$B" + std::string(30, '\x30') + s + std::string(34, '\x30'));
        expect_jis_paths_agree(s + std::string(40, 'a'));
    });
}

TEST(Iso2022jpPaths, LongTextWithRareEscapesAndOtherBytes) {
    if (wide_jis_paths().empty()) GTEST_SKIP() << no_wide_path;
    std::mt19937 rng(2022);
    const std::string pair_bytes = "\x21\x24\x25\x30\x4f\x50\x73\x74\x7e\x2d\x79";
    const std::string other = std::string("\n\r \x1b\x80\xff\x20\x7f\0", 9);
    const std::string designations[] = {"\x1b$B", "\x1b(B", "\x1b(J", "\x1b(I", "\x1b$@", "\x1b$(D", "\x1b$(Q",
                                        std::string("\x1b", 1), "\x1b$", "\x1b$("};
    for (int iteration = 0; iteration < 4000; ++iteration) {
        std::string s;
        const std::size_t len = rng() % 400;
        while (s.size() < len) {
            s += random_text(rng, rng() % 90, pair_bytes, other, 1 + rng() % 100);
            s += designations[rng() % std::size(designations)];
            if (rng() % 4 == 0) s += random_text(rng, rng() % 70, "abc\n\x82", "", 1);
        }
        expect_jis_paths_agree(s);
        if (HasFailure()) return;
    }
}

// ---- UTF-8

std::string utf8_of(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | c >> 6);
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | c >> 12);
        s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | c >> 18);
        s += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

TEST(Utf8Paths, EveryThreeByteCharacterAtEveryLaneAgrees) {
    if (wide_utf8_paths().empty()) GTEST_SKIP() << no_wide_path;
    // Every scalar value of three bytes (surrogates included, as bytes) at
    // each of the eight character lanes of a block, among kanji, so that the
    // wide path meets each with its one-byte code, two-byte code or none.
    const std::string kanji = utf8_of(0x4E00);
    for (int lane = 0; lane < 8; ++lane) {
        std::string s;
        for (int k = 0; k < lane; ++k) s += kanji;
        for (char32_t c = 0x800; c <= 0xFFFF; ++c) {
            s += utf8_of(c);
            for (int k = 0; k < 7; ++k) s += kanji;
        }
        s += "\n";
        expect_utf8_paths_agree(s);
        if (HasFailure()) return;
    }
}

TEST(Utf8Paths, EveryShortInput) {
    if (wide_utf8_paths().empty()) GTEST_SKIP() << no_wide_path;
    // Leads of each length and the edges the plain step checks, continuation
    // bytes, ASCII, a zero byte.
    for_every_string(std::string("\xe3\xed\xef\xe0\x81\xbf\xc3" "a\0", 9), 4, [](const std::string& s) {
        const std::string kana = "\xe3\x81\x82\xe3\x81\x84";
        std::string run;
        for (int k = 0; k < 8; ++k) run += kana;
        expect_utf8_paths_agree(run + s + run);
        expect_utf8_paths_agree(std::string(33, 'a') + s + run);
    });
}

TEST(Utf8Paths, LongTextOfMixedCharacters) {
    if (wide_utf8_paths().empty()) GTEST_SKIP() << no_wide_path;
    std::mt19937 rng(8);
    // Kana and kanji mostly, with ASCII, half-width katakana (one byte in
    // CP932), emoji (none), two-byte characters, bad bytes and zero bytes.
    const char32_t common[] = {0x3042, 0x30A2, 0x4E00, 0x9FA0, 0xFF21, 0x3001, 0x7E8A, 0x2160};
    const std::string rare[] = {"a", "\n", utf8_of(0xFF71), utf8_of(0x1F600), utf8_of(0xE9), std::string("\xe3\x81", 2),
                                std::string("\x80", 1), std::string("\0", 1), utf8_of(0xFFFF), utf8_of(0xE000)};
    for (int iteration = 0; iteration < 3000; ++iteration) {
        std::string s;
        const std::size_t len = rng() % 500;
        const unsigned every = 1 + rng() % 60;
        while (s.size() < len) {
            if (rng() % every == 0) s += rare[rng() % std::size(rare)];
            else s += utf8_of(common[rng() % std::size(common)]);
        }
        expect_utf8_paths_agree(s);
        if (HasFailure()) return;
    }
}

// After text the wide path cannot take (bytes that are not UTF-8,
// half-width katakana), the loop goes on alone for a stretch and then tries
// the wide path again: every length of such a stretch, and a stretch ending
// at every point of the wide run's reach, must give the plain path's text.
TEST(Utf8Paths, WidePathResumesAfterTextItCannotTake) {
    if (wide_utf8_paths().empty()) GTEST_SKIP() << no_wide_path;
    const std::string kanji = utf8_of(0x6F22) + utf8_of(0x5B57);
    std::string japanese;
    for (int i = 0; i < 40; ++i) japanese += kanji;
    const std::string stretches[] = {std::string("\xC3\x80\xFF", 3), utf8_of(0xFF76), std::string("\xE3\x81", 2)};
    for (const std::string& unit : stretches) {
        for (std::size_t count = 1; count <= 40; ++count) {
            std::string junk;
            for (std::size_t i = 0; i < count; ++i) junk += unit;
            expect_utf8_paths_agree(junk + japanese + "abc" + junk + std::string(70, 'x') + japanese);
            expect_utf8_paths_agree(japanese + junk + kanji + junk);
        }
    }
}

// ---- base64

TEST(MimeBase64Paths, EveryShortInput) {
    if (wide_base64_paths().empty()) GTEST_SKIP() << no_wide_path;
    for_every_string(std::string("QA=/+\n \x80\0", 9), 5, [](const std::string& s) {
        const std::string line(32, 'Q');
        expect_base64_paths_agree(line + s + line + line);
        expect_base64_paths_agree(s + line + line);
    });
}

TEST(MimeBase64Paths, LinesOfEveryLengthWithPadsAndOtherBytes) {
    if (wide_base64_paths().empty()) GTEST_SKIP() << no_wide_path;
    std::mt19937 rng(1521);
    const std::string table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t line = 1; line <= 100; ++line) {
        for (const char* end : {"\n", "\r\n", ""}) {
            std::string s;
            for (int l = 0; l < 8; ++l) s += random_text(rng, line, table, "", 1) + end;
            s += "QQ==\n";
            expect_base64_paths_agree(s);
            // Pads and groups cut at every place.
            expect_base64_paths_agree(s + s.substr(0, line % 7) + "=" + s);
            if (HasFailure()) return;
        }
    }
    const std::string other = std::string("\n\r =-.!\x80\xff\x1b\0", 12);
    for (int iteration = 0; iteration < 4000; ++iteration) {
        const std::string s = random_text(rng, rng() % 400, table, iteration % 5 ? other : "=", 1 + rng() % 90);
        expect_base64_paths_agree(s);
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace ngscreen::testing

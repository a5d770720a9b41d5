// fast_paths_differential_test.cpp — the body transforms
// (transform/charsets/jis_to_sjis.cpp, transform/transfer/base64.cpp, quoted_printable.cpp,
// tag_strip.cpp) against their plain references (reference/), and find_bytes
// (base/byte_span.cpp) against std::search. Groups: every short input
// over the bytes that matter, long random inputs that run the wide paths
// with the rare bytes at every offset, and the same inputs converted in place.
// base64 and the ISO-2022-JP conversion run every path they have (plain,
// SSE2, AVX2 where the machine runs it, and the one the public function
// chooses), each against the reference.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "reference/base64.h"
#include "reference/jis_to_sjis.h"
#include "reference/quoted_printable.h"
#include "reference/tag_strip.h"
#include "support/random_text.h"
#include "support/test_support.h"
#include "transform/transfer/base64.h"
#include "transform/transfer/base64_paths.h"
#include "base/cpu_features.h"
#include "base/byte_span.h"
#include "transform/charsets/jis_to_sjis.h"
#include "transform/charsets/jis_to_sjis_paths.h"
#include "transform/transfer/quoted_printable.h"
#include "transform/html/tag_strip.h"

namespace ngscreen::testing {
namespace {

using reference::reference_convert_jis_to_sjis;
using reference::reference_decode_base64;

using jis_fn = std::size_t (*)(byte_view, byte*, bool&);

std::string fast_jis(std::string_view in, bool& seen, bool in_place, jis_fn convert = convert_jis_to_sjis) {
    std::vector<byte> buffer(in.begin(), in.end());
    std::vector<byte> separate(in.size() + 1, 0xEE);  // a stray write shows as 0xEE
    byte* out = in_place ? buffer.data() : separate.data();
    const std::size_t n = convert(byte_view(buffer.data(), buffer.size()), out, seen);
    // Scratch writes past the result are allowed, up to the input's length.
    const std::size_t text_size = cut_at_zero(bytes_of(in)).size();
    if (!in_place && separate[text_size] != 0xEE) ADD_FAILURE() << "wrote past the input's length";
    return std::string(reinterpret_cast<const char*>(out), n);
}

using base64_fn = std::size_t (*)(byte_view, byte*);

std::string fast_base64(std::string_view in, bool in_place, base64_fn decode = decode_base64) {
    std::vector<byte> buffer(in.begin(), in.end());
    std::vector<byte> separate(in.size() + 1, 0xEE);
    byte* out = in_place ? buffer.data() : separate.data();
    const std::size_t n = decode(byte_view(buffer.data(), buffer.size()), out);
    const std::size_t text_size = cut_at_zero(bytes_of(in)).size();
    if (!in_place && separate[text_size] != 0xEE) ADD_FAILURE() << "wrote past the input's length";
    return std::string(reinterpret_cast<const char*>(out), n);
}

// A transform of the form `n = stage(in, out)`, into a separate area and in
// place, against its reference.
template <class Stage, class Reference>
void expect_transform_agrees(std::string_view in, Stage stage, Reference reference) {
    const std::string expected = reference(in);
    for (bool in_place : {false, true}) {
        std::vector<byte> buffer(in.begin(), in.end());
        std::vector<byte> separate(in.size() + 1, 0xEE);  // a stray write shows as 0xEE
        byte* out = in_place ? buffer.data() : separate.data();
        const std::size_t n = stage(byte_view(buffer.data(), buffer.size()), out);
        const std::string got(reinterpret_cast<const char*>(out), n);
        if (!in_place && separate[cut_at_zero(bytes_of(in)).size()] != 0xEE) ADD_FAILURE() << "wrote past the input's length";
        if (got != expected) {
            ADD_FAILURE() << "input " << escaped(in) << (in_place ? " (in place)" : "") << "\n  got      "
                          << hex(bytes_of(got)) << "\n  expected " << hex(bytes_of(expected));
            return;
        }
    }
}

void expect_jis_agrees(std::string_view in, jis_fn convert = convert_jis_to_sjis) {
    for (bool in_place : {false, true}) {
        bool seen = false, seen_reference = false;
        const std::string got = fast_jis(in, seen, in_place, convert);
        const std::string expected = reference_convert_jis_to_sjis(in, seen_reference);
        if (got != expected || seen != seen_reference) {
            ADD_FAILURE() << "input " << escaped(in) << (in_place ? " (in place)" : "") << "\n  got      "
                          << hex(bytes_of(got)) << " seen " << seen << "\n  expected " << hex(bytes_of(expected))
                          << " seen " << seen_reference;
            return;
        }
    }
}

void expect_base64_agrees(std::string_view in, base64_fn decode = decode_base64) {
    for (bool in_place : {false, true}) {
        const std::string got = fast_base64(in, in_place, decode);
        const std::string expected = reference_decode_base64(in);
        if (got != expected) {
            ADD_FAILURE() << "input " << escaped(in) << (in_place ? " (in place)" : "") << "\n  got      "
                          << hex(bytes_of(got)) << "\n  expected " << hex(bytes_of(expected));
            return;
        }
    }
}

// ---- ISO-2022-JP conversion

struct jis_path {
    const char* name;
    jis_fn convert;
    bool needs_avx2;
};

void PrintTo(const jis_path& path, std::ostream* os) { *os << path.name; }

const jis_path jis_paths[] = {
    {"plain", convert_jis_to_sjis_plain, false},
#if NGSCREEN_HAVE_SSE2
    {"sse2", convert_jis_to_sjis_sse2, false},
#endif
#if NGSCREEN_HAVE_AVX2
    {"avx2", convert_jis_to_sjis_avx2, true},
#endif
    {"chosen", convert_jis_to_sjis, false},
};

class JisToSjisDifferential : public ::testing::TestWithParam<jis_path> {
protected:
    void SetUp() override {
        if (GetParam().needs_avx2 && !simd::machine_runs_avx2()) GTEST_SKIP() << "this machine does not run AVX2";
    }
    void expect_agrees(std::string_view in) { expect_jis_agrees(in, GetParam().convert); }
};

// Japanese mail text: lines of kanji between designations, now and then an
// ASCII word inside a line.
std::string jis_mail_text(std::mt19937& rng, std::size_t size) {
    std::string s;
    while (s.size() < size) {
        s += "\x1b$B";
        const std::size_t chars = 20 + rng() % 20;
        for (std::size_t c = 0; c < chars; ++c) {
            if (rng() % 16 == 0) s += "\x1b(BPDF\x1b$B";
            s += char(0x21 + rng() % 0x5E);
            s += char(0x21 + rng() % 0x5E);
        }
        s += "\x1b(B\n";
    }
    return s;
}

TEST_P(JisToSjisDifferential, EveryShortInput) {
    // ESC and designation bytes, pair bytes at the arithmetic's corners.
    for_every_string(std::string("\x1b$(B@J\x21\x60\xff", 9), 5, [&](const std::string& s) { expect_agrees(s); });
}

TEST_P(JisToSjisDifferential, EveryShortInputInsideLongText) {
    // The same short inputs inside mail text, where a path that lists ESC
    // positions a chunk at a time and leaves the last bytes to the state
    // machine meets them: near the start, across a chunk's end (1 KB), and
    // around the point where the listing stops (128 bytes before the end).
    std::mt19937 rng(1024);
    const std::string text = jis_mail_text(rng, 1400);
    const std::string alphabet("\x1b$(B@J\x21\x80", 8);
    for (const std::size_t at : {5, 1015, 1021, 1023, 1024}) {
        for (const std::size_t tail : {0, 1, 2, 100, 127, 128, 129, 130, 200}) {
            for_every_string(alphabet, 3, [&](const std::string& s) {
                expect_agrees(text.substr(0, at) + s + text.substr(at, tail));
            });
            if (HasFailure()) return;
        }
    }
}

TEST_P(JisToSjisDifferential, LongDoubleByteRunsWithRareEscapes) {
    std::mt19937 rng(1983);
    const std::string common = std::string("\x21\x30\x4f\x5e\x5f\x60\x7e\x24\x25\x3c\x80\xff\x0a", 13);
    const std::string rare[] = {
        std::string("\x1b", 1),                      // ESC alone: data in a pair, or a failed designation
        "\x1b$B", "\x1b(B", "\x1b(J", "\x1b$@",      // designations, at odd and even offsets
        std::string("\x1b\x1b$B", 4),
    };
    for (int iteration = 0; iteration < 4000; ++iteration) {
        std::string s = "\x1b$B";
        // Mostly short texts; one in eight long enough for several chunks.
        const std::size_t len = iteration % 8 == 0 ? rng() % 3000 : rng() % 120;
        const std::size_t gap = iteration % 8 == 0 ? 400 : 40;
        while (s.size() < len) {
            s += random_text(rng, rng() % gap, common, "", 1);
            if (rng() % 3 == 0) s += rare[rng() % std::size(rare)];
        }
        expect_agrees(s);
        if (HasFailure()) return;
    }
}

TEST_P(JisToSjisDifferential, MailTextWithEveryDesignation) {
    // Mail text with its designations now and then swapped for the others
    // (the roman set, the 1978 set, one that designates nothing), a lone
    // first byte before a designation, and every length of the last line.
    std::mt19937 rng(2022);
    const std::string swaps[] = {"\x1b(J", "\x1b$@", "\x1b(C", "\x1b$", std::string("\x21\x1b(B", 4)};
    for (int iteration = 0; iteration < 300; ++iteration) {
        std::string s = jis_mail_text(rng, 200 + rng() % 2500);
        for (int k = 0; k < 3; ++k) {
            const std::size_t at = s.find('\x1b', rng() % s.size());
            if (at != std::string::npos) s.replace(at, 3, swaps[rng() % std::size(swaps)]);
        }
        s.resize(s.size() - rng() % std::min<std::size_t>(s.size(), 150));
        expect_agrees(s);
        if (HasFailure()) return;
    }
}

TEST_P(JisToSjisDifferential, JapaneseSeenOnlyWhereAPairIsConverted) {
    // Long ASCII text around a single pair, an empty double-byte run, or a
    // lone first byte, at the start, inside the text and near its end: the
    // flag follows the one pair (or its absence) wherever it falls.
    const std::string ascii(1500, 'a');
    const std::string pieces[] = {"\x1b$B\x30\x21\x1b(B", "\x1b$B\x1b(B", "\x1b$@\x1b(J", "\x1b$B\x30"};
    for (const std::string& piece : pieces) {
        for (const std::size_t at : {0, 700, 1024, 1400, 1500}) {
            expect_agrees(ascii.substr(0, at) + piece + ascii.substr(at));
            if (HasFailure()) return;
        }
    }
}

TEST_P(JisToSjisDifferential, ZeroByteEndsTheText) {
    std::mt19937 rng(7);
    for (int iteration = 0; iteration < 500; ++iteration) {
        const std::size_t len = iteration % 4 == 0 ? 1500 : 40;
        std::string s = "\x1b$B" + random_text(rng, len, "\x21\x30\x7e", std::string("\0\x1b", 2), 9 + len / 4);
        expect_agrees(s);
        if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, JisToSjisDifferential, ::testing::ValuesIn(jis_paths),
                         [](const ::testing::TestParamInfo<jis_path>& info) { return std::string(info.param.name); });

// ---- base64

struct base64_path {
    const char* name;
    base64_fn decode;
    bool needs_avx2;
};

void PrintTo(const base64_path& path, std::ostream* os) { *os << path.name; }

const base64_path base64_paths[] = {
    {"plain", decode_base64_plain, false},
#if NGSCREEN_HAVE_SSE2
    {"sse2", decode_base64_sse2, false},
#endif
#if NGSCREEN_HAVE_AVX2
    {"avx2", decode_base64_avx2, true},
#endif
    {"chosen", decode_base64, false},
};

class Base64Differential : public ::testing::TestWithParam<base64_path> {
protected:
    void SetUp() override {
        if (GetParam().needs_avx2 && !simd::machine_runs_avx2()) GTEST_SKIP() << "this machine does not run AVX2";
    }
    void expect_agrees(std::string_view in) { expect_base64_agrees(in, GetParam().decode); }
};

const std::string base64_table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

TEST_P(Base64Differential, EveryShortInput) {
    for_every_string("QA=/+\n z\x80", 5, [&](const std::string& s) { expect_agrees(s); });
}

TEST_P(Base64Differential, EveryShortInputInsideLongLines) {
    // The same short inputs inside runs of table characters, so that a wide
    // step meets them at each edge of its block: first bytes, last bytes,
    // and across the end of a block of sixteen and of thirty-two.
    std::mt19937 rng(32);
    const std::string before = random_text(rng, 64, base64_table, "", 1);
    const std::string after = random_text(rng, 70, base64_table, "", 1);
    for (std::size_t lead : {0, 13, 14, 15, 28, 29, 30, 31, 33}) {
        for_every_string(std::string("Q=\n\r \0", 6), 4,
                         [&](const std::string& s) { expect_agrees(before.substr(0, lead) + s + after); });
        if (HasFailure()) return;
    }
}

TEST_P(Base64Differential, EveryByteValueAtEdgesOfABlock) {
    // Each of the 256 byte values, where a wide step classifies it as the
    // first, a middle or the last byte of its block.
    std::mt19937 rng(256);
    const std::string before = random_text(rng, 40, base64_table, "", 1);
    const std::string after = random_text(rng, 40, base64_table, "", 1);
    for (int b = 0; b < 256; ++b) {
        for (std::size_t lead : {0, 7, 15, 16, 31, 32}) {
            expect_agrees(before.substr(0, lead) + char(b) + after);
            if (HasFailure()) return;
        }
    }
}

TEST_P(Base64Differential, OneRunOfOtherBytesAtEveryOffset) {
    // A run of bytes outside the table (a line end, a long gap, one with a
    // zero byte that ends the text) at every offset of a block, with table
    // characters after it in every count: the step that decodes the bytes
    // on both sides of a run must take exactly the next table characters,
    // and none past the end.
    std::mt19937 rng(1);
    const std::string before = random_text(rng, 70, base64_table, "", 1);
    const std::string after = random_text(rng, 70, base64_table, "", 1);
    const std::string runs[] = {"\n", "\r\n", " \t\r\n", std::string(33, ' '), std::string("\n\0", 2),
                                std::string("\0", 1), "\x80", "-.!"};
    for (const std::string& run : runs) {
        for (std::size_t lead = 0; lead <= 66; ++lead) {
            for (std::size_t tail = 0; tail <= 40; ++tail) {
                expect_agrees(before.substr(0, lead) + run + after.substr(0, tail));
                if (HasFailure()) return;
            }
        }
    }
}

TEST_P(Base64Differential, LongLinesWithRareOtherBytes) {
    std::mt19937 rng(2045);
    const std::string other = std::string("\n\r =-.!\x80\xff\x1b\0", 12);  // a zero byte ends the text
    for (int iteration = 0; iteration < 3000; ++iteration) {
        const std::string s = random_text(rng, rng() % 300, base64_table, iteration % 5 ? other : "=", 1 + rng() % 80);
        expect_agrees(s);
        if (HasFailure()) return;
    }
}

TEST_P(Base64Differential, MailLinesOfEveryLength) {
    // Line lengths 1 to 80 (76 is the usual), with LF and CRLF ends, so that
    // the wide path meets a line end at every offset of its block.
    std::mt19937 rng(76);
    for (std::size_t line = 1; line <= 80; ++line) {
        for (const char* end : {"\n", "\r\n"}) {
            std::string s;
            for (int l = 0; l < 6; ++l) s += random_text(rng, line, base64_table, "", 1) + end;
            s += "QQ==\n";
            expect_agrees(s);
            if (HasFailure()) return;
        }
    }
}

TEST_P(Base64Differential, ManyLinesOfOneLengthThenAnother) {
    // Forty lines alike (the shape a wide path may take line by line once
    // it has seen it), then one line that breaks the shape in each way:
    // another length, a byte outside the table inside it, a zero byte, a pad
    // group, another ending, no ending at the end of the text.
    std::mt19937 rng(40);
    const std::string breaks[] = {"QUJD\n", "QUJ DQUJD\n", std::string("QU\0JD\n", 7), "QQ==\n", "QUJD\r\n", "QUJD"};
    for (std::size_t line = 28; line <= 84; ++line) {
        for (const char* end : {"\n", "\r\n"}) {
            std::string lines;
            for (int l = 0; l < 40; ++l) lines += random_text(rng, line, base64_table, "", 1) + end;
            for (const std::string& change : breaks) {
                const std::string next = random_text(rng, line, base64_table, "", 1) + end;
                expect_agrees(lines + change + next + next);
                expect_agrees(lines + next.substr(0, line / 2) + change + next);
                if (HasFailure()) return;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, Base64Differential, ::testing::ValuesIn(base64_paths),
                         [](const ::testing::TestParamInfo<base64_path>& info) { return std::string(info.param.name); });

// ---- quoted-printable and tag stripping

TEST(QuotedPrintableDifferential, EveryShortInput) {
    // "=" with line ends, hex digits of both cases, the characters the C
    // library's base-16 reading skips or takes as a sign, a high byte, a zero.
    for_every_string(std::string("=\n\r4a- x\x80\0", 10), 5, [](const std::string& s) {
        expect_transform_agrees(s, decode_quoted_printable, reference::reference_decode_quoted_printable);
    });
}

TEST(TagStripDifferential, EveryShortInput) {
    for_every_string(std::string("<>a\n\x82\0", 6), 7, [](const std::string& s) {
        expect_transform_agrees(s, strip_tags, reference::reference_strip_tags);
    });
}

TEST(TagStripDifferential, LongTextWithRareBrackets) {
    // Long runs between brackets, so that the search from one bracket to the
    // next crosses many blocks.
    std::mt19937 rng(1990);
    for (int iteration = 0; iteration < 2000; ++iteration) {
        const std::string s = random_text(rng, rng() % 400, "abc \n\x82\xA0", std::string("<>\0", 3), 1 + rng() % 60);
        expect_transform_agrees(s, strip_tags, reference::reference_strip_tags);
        if (HasFailure()) return;
    }
}

// ---- find_bytes

TEST(FindBytesDifferential, RandomNeedlesOverTinyAlphabets) {
    // Needles of 1 to 20 bytes (the wide path takes those of two bytes or
    // more), haystacks long enough for several blocks.
    std::mt19937 rng(1997);
    const std::string alphabets[] = {"ab", "ab\n", "<html>", std::string("\x1b$B\x21\x3c", 5)};
    for (const std::string& alphabet : alphabets) {
        for (int iteration = 0; iteration < 3000; ++iteration) {
            const std::string hay = random_text(rng, rng() % 90, alphabet, "", 1);
            std::string needle = random_text(rng, 1 + rng() % 20, alphabet, "", 1);
            if (!hay.empty() && rng() % 2) needle = hay.substr(rng() % hay.size(), 1 + rng() % 20);
            const auto it = std::search(hay.begin(), hay.end(), needle.begin(), needle.end());
            const std::size_t expected = it == hay.end() ? npos : static_cast<std::size_t>(it - hay.begin());
            const std::size_t got = find_bytes(bytes_of(hay), bytes_of(needle));
            if (got != expected) {
                ADD_FAILURE() << "needle " << escaped(needle) << " in " << escaped(hay) << ": got " << got
                              << ", expected " << expected;
                return;
            }
        }
    }
}

TEST(FindBytesDifferential, LongNeedlesPastTheCandidateBudget) {
    // A header field of 33 bytes in texts where its first and last bytes
    // stand at its distance nearly everywhere: the wide filter passes most
    // positions, the candidates exhaust their budget and the search hands
    // over mid-text. Found, if at all, at the same place as std::search.
    const std::string needle = "Content-Transfer-Encoding: base64";
    std::mt19937 rng(2027);
    for (int iteration = 0; iteration < 400; ++iteration) {
        std::string hay;
        const std::size_t size = 200 + rng() % 3000;
        while (hay.size() < size) {
            // Near misses: the needle with one byte changed, or its frame alone.
            std::string piece = rng() % 2 ? needle : std::string("C") + std::string(31, 'x') + "4";
            piece[1 + rng() % (piece.size() - 2)] = "xyz"[rng() % 3];
            hay += piece.substr(0, 1 + rng() % piece.size());
        }
        if (rng() % 2) hay.insert(rng() % hay.size(), needle);
        const std::size_t expected = hay.find(needle);
        const std::size_t got = find_bytes(bytes_of(hay), bytes_of(needle));
        ASSERT_EQ(got, expected == std::string::npos ? npos : expected) << "in a text of " << hay.size() << " bytes";
    }
}

TEST(FindBytesDifferential, ContainsAnyAgreesWithEachNeedle) {
    // Sets that share a frame (one pass) and sets that do not.
    std::mt19937 rng(2001);
    const std::string alphabet = "<>hHtTmMlL";
    for (int iteration = 0; iteration < 5000; ++iteration) {
        const std::string hay = random_text(rng, rng() % 80, alphabet, "", 1);
        std::vector<std::string> needles;
        const std::size_t count = 1 + rng() % 3;
        const std::size_t len = 2 + rng() % 5;
        for (std::size_t k = 0; k < count; ++k) {
            std::string n = random_text(rng, len, alphabet, "", 1);
            if (rng() % 4 != 0) n.front() = '<', n.back() = '>';
            needles.push_back(n);
        }
        if (!hay.empty() && rng() % 3 == 0) needles.back() = hay.substr(rng() % hay.size(), len);
        bool expected = false;
        for (const std::string& n : needles) expected = expected || hay.find(n) != std::string::npos;
        bool got = false;
        if (count == 1) got = contains_any(bytes_of(hay), {needles[0]});
        if (count == 2) got = contains_any(bytes_of(hay), {needles[0], needles[1]});
        if (count == 3) got = contains_any(bytes_of(hay), {needles[0], needles[1], needles[2]});
        if (got != expected) {
            std::string shown;
            for (const std::string& n : needles) shown += " [" + escaped(n) + "]";
            ADD_FAILURE() << "needles" << shown << " in " << escaped(hay) << ": got " << got;
            return;
        }
    }
}

}  // namespace
}  // namespace ngscreen::testing

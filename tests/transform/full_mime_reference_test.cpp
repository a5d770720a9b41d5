// full_mime_reference_test.cpp — every path of full-MIME mode's converters
// and transfer decodings (utf8_to_cp932, iso2022jp_to_cp932, sjis_to_cp932,
// euc_jp_to_cp932, utf16_to_cp932, single_byte_to_cp932, mime_transfer)
// against its plain reference (tests/reference/), into a separate area and
// in place. Groups: rows of edge cases per stage, every short input over the
// bytes that matter, and seeded random texts built to put the rare bytes at
// every offset of a 32-byte block.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/cpu_features.h"
#include "reference/euc_jp_to_cp932.h"
#include "reference/iso2022jp_to_cp932.h"
#include "reference/mime_transfer.h"
#include "reference/single_byte_to_cp932.h"
#include "reference/sjis_to_cp932.h"
#include "reference/utf16_to_cp932.h"
#include "reference/utf8_to_cp932.h"
#include "support/random_text.h"
#include "support/test_support.h"
#include "transform/charsets/euc_jp_to_cp932.h"
#include "transform/charsets/iso2022jp_to_cp932.h"
#include "transform/charsets/iso2022jp_to_cp932_paths.h"
#include "transform/transfer/mime_transfer.h"
#include "transform/transfer/mime_transfer_paths.h"
#include "transform/charsets/single_byte_to_cp932.h"
#include "transform/charsets/sjis_to_cp932.h"
#include "transform/charsets/utf16_to_cp932.h"
#include "transform/charsets/utf8_to_cp932.h"
#include "transform/charsets/utf8_to_cp932_paths.h"

namespace ngscreen::testing {
namespace {

using reference::reference_converted;
using converter = std::function<std::size_t(byte_view, byte*, bool&)>;
using reference_fn = std::function<reference_converted(std::string_view)>;

struct path {
    const char* name;
    converter run;
};

// One path's output, into an area exactly as long as the input with a
// guard byte after it (a stray write shows there) or in place.
reference_converted run_path(const converter& run, std::string_view in, bool in_place) {
    // The input is copied so the caller's text is never touched; in-place runs read and write this
    // same copy.
    std::vector<byte> buffer(in.begin(), in.end());
    // One byte longer than the input and filled with 0xEE, so its last byte is a guard that only
    // out-of-place runs can check.
    std::vector<byte> separate(in.size() + 1, 0xEE);
    byte* out = in_place ? buffer.data() : separate.data();
    reference_converted r;
    // The converter writes its Japanese flag straight into the result's japanese_seen through the
    // reference.
    const std::size_t n = run(byte_view(buffer.data(), buffer.size()), out, r.japanese_seen);
    if (!in_place && separate[in.size()] != 0xEE) ADD_FAILURE() << "wrote past the input's length";
    // The count is checked before assign, so a bad count never reads past the buffer; the failure
    // is reported and the result keeps an empty text.
    if (n > in.size()) {
        ADD_FAILURE() << "output longer than the input";
        return r;
    }
    r.text.assign(reinterpret_cast<const char*>(out), n);
    return r;
}

// For one input, runs every path out of place and then in place, and compares each run with the
// reference; row is only the label in the message and is empty for generated inputs.
void expect_agree(const std::vector<path>& paths, const reference_fn& ref, std::string_view in,
                  std::string_view row = "") {
    // The reference runs once per input, and every path and mode is compared with that one result.
    const reference_converted expected = ref(in);
    for (const path& p : paths) {
        for (bool in_place : {false, true}) {
            const reference_converted got = run_path(p.run, in, in_place);
            // A run agrees only if both the text and the Japanese flag match.
            if (got.text != expected.text || got.japanese_seen != expected.japanese_seen) {
                ADD_FAILURE() << p.name << " path" << (in_place ? " (in place)" : "") << ", row " << row
                              << ", input " << escaped(in) << "\n  got       " << hex(bytes_of(got.text))
                              << " seen " << got.japanese_seen << "\n  reference " << hex(bytes_of(expected.text))
                              << " seen " << expected.japanese_seen;
                // Stops at the first disagreement, so a bad input yields one message and the
                // remaining paths and modes are not tried for it.
                return;
            }
        }
    }
}

// A stage with no flag, as a converter.
converter flagless(std::size_t (*f)(byte_view, byte*)) {
    // The lambda ignores the flag, so the flag keeps whatever value run_path gave it before the
    // call.
    return [f](byte_view in, byte* out, bool&) { return f(in, out); };
}

reference_fn flagless_ref(std::string (*f)(std::string_view)) {
    // The reference side of flagless: its flag is always false.
    return [f](std::string_view in) { return reference_converted{f(in), false}; };
}

// ---- the paths of each stage: the one the filter calls, the plain one,
// and the wide ones this machine runs.

std::vector<path> utf8_paths() {
    // Two entries are always listed; the wide path is added only when the build has
    // NGSCREEN_HAVE_AVX2 and the running CPU reports AVX2 as well.
    std::vector<path> p = {{"chosen", convert_utf8_to_cp932}, {"plain", convert_utf8_to_cp932_plain}};
#if NGSCREEN_HAVE_AVX2
    if (simd::machine_runs_avx2()) p.push_back({"avx2", convert_utf8_to_cp932_avx2});
#endif
    return p;
}

// Same shape as utf8_paths, for the ISO-2022-JP converter.
std::vector<path> jis_paths() {
    std::vector<path> p = {{"chosen", convert_iso2022jp_to_cp932}, {"plain", convert_iso2022jp_to_cp932_plain}};
#if NGSCREEN_HAVE_AVX2
    if (simd::machine_runs_avx2()) p.push_back({"avx2", convert_iso2022jp_to_cp932_avx2});
#endif
    return p;
}

// The base64 decoders take no flag, so each is wrapped by flagless.
std::vector<path> base64_paths() {
    std::vector<path> p = {{"chosen", flagless(decode_base64_mime)}, {"plain", flagless(decode_base64_mime_plain)}};
#if NGSCREEN_HAVE_AVX2
    if (simd::machine_runs_avx2()) p.push_back({"avx2", flagless(decode_base64_mime_avx2)});
#endif
    return p;
}

// References are held as reference_fn so that expect_agree takes every stage the same way; the
// base64 one is wrapped to report false.
const reference_fn utf8_ref = reference::reference_utf8_to_cp932;
const reference_fn jis_ref = reference::reference_iso2022jp_to_cp932;
const reference_fn base64_ref = flagless_ref(reference::reference_decode_base64_mime);

// Encodes a code point as UTF-8 by its range, with no check for surrogates or values above
// U+10FFFF, so it also yields those byte forms. For example, U+3042 gives 0xE0|0x3 = E3, then
// 0x80|(0xC1&0x3F) = 81, then 0x80|0x02 = 82.
std::string utf8_of(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        // The >> operator binds tighter than |, so this is 0xC0 | (c >> 6); below, c >> 6 & 0x3F
        // means (c >> 6) & 0x3F.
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

// Appends s the given number of times; zero or a negative count gives an empty string.
std::string repeat(std::string_view s, int times) {
    std::string r;
    for (int k = 0; k < times; ++k) r += s;
    return r;
}

// A named input; its expected output comes from the reference, not from the row.
struct row {
    const char* name;
    std::string in;
};

// ---- UTF-8

const std::string kana = utf8_of(0x3042), kanji = utf8_of(0x4E00);

// kana encodes as E3 81 82 and kanji as E4 B8 80, three bytes each, so repeats of kana build runs
// in steps of three bytes.
const row utf8_rows[] = {
    // main paths
    {"empty", ""},
    {"ascii", "plain text\n"},
    {"kana and ascii", kana + "A" + kanji},
    {"one-byte code", utf8_of(0xFF71)},
    {"yen sign", utf8_of(0xA5)},
    // bad sequences: each byte copied, reading goes on at the next
    {"lone continuation", "\x80\x81" "a"},
    {"overlong two bytes", "\xc0\xaf\xc1\xbf"},
    {"overlong three bytes", "\xe0\x80\xaf"},
    {"surrogate", "\xed\xa0\x80"},
    {"above U+10FFFF", "\xf4\x90\x80\x80"},
    {"lead F5", "\xf5\x80\x80\x80"},
    {"cut at the end", kana + std::string("\xe3\x81")},
    {"lead before ascii", "\xe3" "abc"},
    {"zero byte ends", std::string("a\0", 2) + kana},
    // characters CP932 lacks: folded or dropped
    {"emoji dropped", "a" + utf8_of(0x1F600) + "b"},
    {"mathematical letter folds", utf8_of(0x1D42F)},
    {"combining dakuten folds", utf8_of(0x304B) + utf8_of(0x3099)},
    {"byte-order mark dropped", utf8_of(0xFEFF) + "a"},
    // right-to-left override
    {"override to pop", "x" + utf8_of(0x202E) + "onisac" + utf8_of(0x202C) + "y"},
    {"override to line end", utf8_of(0x202E) + "ab\ncd"},
    {"override to the end", utf8_of(0x202E) + "ab" + kana + kanji},
    {"override to paragraph separator", utf8_of(0x202E) + "ab" + utf8_of(0x2029) + "cd"},
    {"second override dropped", utf8_of(0x202E) + "a" + utf8_of(0x202E) + "b" + utf8_of(0x202C)},
    {"pop without override", "a" + utf8_of(0x202C) + "b"},
    {"override holding bad bytes", utf8_of(0x202E) + "\x80\x81" "A" + kana},
    {"override holding a fold", utf8_of(0x202E) + "a" + utf8_of(0x1D42F) + utf8_of(0x3291)},
    {"override, then a block of ascii", utf8_of(0x202E) + std::string(70, 'a') + "\n" + std::string(70, 'b')},
};

TEST(Utf8Reference, RowsAgree) {
    // The path list is rebuilt for each row, and each row's name is printed with any failure.
    for (const row& r : utf8_rows) expect_agree(utf8_paths(), utf8_ref, r.in, r.name);
}

TEST(Utf8Reference, EveryShortInput) {
    // Leads of each length and the second-byte edges, continuation bytes,
    // ASCII, a zero byte; alone, and behind a block of kana and of ASCII.
    const std::string run = repeat(kana, 11);
    // The alphabet is built with an explicit length of 11, so its final zero byte is kept. The
    // literal is split after \xc3 so that "a" is not read as part of that hex escape.
    for_every_string(std::string("\xe3\xed\xef\xe0\xf0\x90\x81\xbf\xc3" "a\0", 11), 4, [&](const std::string& s) {
        expect_agree(utf8_paths(), utf8_ref, s);
        // Eleven kana make 33 bytes, so s starts one byte past a 32-byte block and has 33 more
        // bytes after it.
        expect_agree(utf8_paths(), utf8_ref, run + s + run);
        // The same offset of 33, but with ASCII in front of s.
        expect_agree(utf8_paths(), utf8_ref, std::string(33, 'a') + s + run);
    });
}

TEST(Utf8Reference, RandomTextWithRareBytesAtEveryOffset) {
    // The fixed seed gives the same texts on every run, so a failure repeats.
    std::mt19937 rng(21);
    const std::vector<std::string> common = {kana, kanji, utf8_of(0x9FA0), utf8_of(0xFF21), utf8_of(0x3001),
                                             utf8_of(0x7E8A), utf8_of(0x2160), "a", "b"};
    // The rare items include a lead cut after two bytes, a lone continuation byte, a zero byte,
    // the override and pop characters, and a 40-byte ASCII run.
    const std::vector<std::string> rare = {"\n", utf8_of(0xFF71), utf8_of(0x1F600), utf8_of(0xE9),
                                           std::string("\xe3\x81", 2), std::string("\x80", 1), std::string("\0", 1),
                                           utf8_of(0xFFFF), utf8_of(0xE000), utf8_of(0x202E), utf8_of(0x202C),
                                           utf8_of(0x1D42F), utf8_of(0x3099), std::string(40, 'x')};
    for (int iteration = 0; iteration < 3000; ++iteration) {
        const std::string s = random_pieces(rng, rng() % 300, common, rare, 1 + rng() % 40);
        expect_agree(utf8_paths(), utf8_ref, s);
        // Stops after the first failing text instead of reporting thousands.
        if (HasFailure()) return;
    }
    // One rare item at each offset 0-40 of a run of kana and of ASCII.
    for (const std::string& r : rare) {
        for (std::size_t offset = 0; offset <= 40; ++offset) {
            // The rare item comes after 0–40 ASCII bytes and is followed by 72 bytes of kana.
            expect_agree(utf8_paths(), utf8_ref, std::string(offset, 'a') + r + repeat(kana, 24));
            // Here the rare item comes after 0 to 120 bytes of kana, in steps of three, and is
            // followed by 70 ASCII bytes.
            expect_agree(utf8_paths(), utf8_ref, repeat(kana, static_cast<int>(offset)) + r + std::string(70, 'a'));
        }
        if (HasFailure()) return;
    }
}

// ---- ISO-2022-JP

const std::string to_jis0208 = "\x1b$B", to_ascii = "\x1b(B";

// to_jis0208 is ESC $ B and to_ascii is ESC ( B. The pair bytes below are only read as JIS X 0208
// after the first of these.
const row jis_rows[] = {
    {"empty", ""},
    {"ascii", "abc\n"},
    {"hiragana", to_jis0208 + "\x24\x22\x24\x24" + to_ascii + "A"},
    {"NEC row 13", to_jis0208 + "\x2d\x21\x2d\x35"},
    {"rows 89-92", to_jis0208 + "\x79\x21\x7c\x7e"},
    {"empty cell dropped", to_jis0208 + "\x22\x2f" "\x75\x21"},
    {"JIS X 0212", "\x1b$(D\x30\x29\x22\x37"},
    {"JIS X 0208 by ESC $ ( Q and ESC $ @", "\x1b$(Q\x30\x21\x1b$@\x30\x21"},
    {"katakana set", "\x1b(I\x31\x5f\x60\x1b(Ba"},
    {"SO and SI", "a\x0e\x31\x32\x0fb"},
    {"SO twice, SI twice", "\x0e\x0e\x31\x0f\x0f\x31"},
    {"SO in the pair state", to_jis0208 + "\x0e\x31\x0f\x30\x21"},
    {"designation after SO", "\x0e" + to_jis0208 + "\x30\x21\x0f\x30\x21"},
    {"unknown escape", "\x1b$Z\x1b(Z\x1b"},
    {"escape cut at the end", "\x1b$("},
    {"lone first byte before a line end", to_jis0208 + "\x30\n\x30\x21"},
    {"lone first byte at the end", to_jis0208 + "\x30\x21\x30"},
    {"high bytes", to_jis0208 + "\x80\xff\x30\x21"},
    {"zero byte ends", to_jis0208 + std::string("\x30\x21\0\x30\x21", 5)},
    {"line end keeps the state", to_jis0208 + "\x30\x21\n\x30\x21"},
};

TEST(Iso2022jpReference, RowsAgree) {
    for (const row& r : jis_rows) expect_agree(jis_paths(), jis_ref, r.in, r.name);
}

TEST(Iso2022jpReference, EveryShortInput) {
    // An 11-byte alphabet, with the zero byte kept by the explicit length. It holds the bytes of
    // ESC $ ( B and ESC $ ( D, a pair byte, 0x2D, a line end, a zero, SO and SI.
    for_every_string(std::string("\x1b$(BD\x30\x2d\n\0\x0e\x0f", 11), 4, [](const std::string& s) {
        expect_agree(jis_paths(), jis_ref, s);
        // The escape and 30 bytes of 0x30 put s at offset 33, inside JIS X 0208 mode and on a pair
        // boundary.
        expect_agree(jis_paths(), jis_ref, to_jis0208 + std::string(30, '\x30') + s + std::string(34, '\x30'));
        // The same offset of 33, but in ASCII mode.
        expect_agree(jis_paths(), jis_ref, std::string(33, 'a') + s + std::string(40, 'a'));
    });
}

TEST(Iso2022jpReference, RandomTextWithRareBytesAtEveryOffset) {
    // A fixed seed, as in the UTF-8 test.
    std::mt19937 rng(2021);
    const std::vector<std::string> pairs = {"\x21", "\x24", "\x25", "\x30", "\x4f", "\x50", "\x73", "\x74",
                                            "\x7e", "\x2d", "\x79", "\x22"};
    const std::vector<std::string> rare = {"\n", "\r", " ", "\x80", "\xff", "\x7f", std::string("\0", 1), "\x0e",
                                           "\x0f", "\x1b", to_jis0208, to_ascii, "\x1b(J", "\x1b(I", "\x1b$(D",
                                           "\x1b$(Q", "\x1b$"};
    for (int iteration = 0; iteration < 4000; ++iteration) {
        // About half the texts start in JIS X 0208 mode, so the single-byte pieces are read as
        // pair halves there and as ASCII otherwise.
        std::string s = rng() % 2 ? to_jis0208 : "";
        s += random_pieces(rng, rng() % 300, pairs, rare, 1 + rng() % 60);
        expect_agree(jis_paths(), jis_ref, s);
        if (HasFailure()) return;
    }
    for (const std::string& r : rare) {
        for (std::size_t offset = 0; offset <= 40; ++offset) {
            // r comes after 3 + 2×offset bytes, always on a pair boundary.
            expect_agree(jis_paths(), jis_ref, to_jis0208 + repeat("\x30\x21", static_cast<int>(offset)) + r +
                                                   repeat("\x30\x21", 20));
            // After the escape come 1 + offset bytes of 0x30, so r falls in the middle of a pair
            // when offset is even and on a pair boundary when it is odd.
            expect_agree(jis_paths(), jis_ref, to_jis0208 + "\x30" + std::string(offset, '\x30') + r +
                                                   std::string(40, '\x30'));
            // The rare item in ASCII mode, with no escape in front.
            expect_agree(jis_paths(), jis_ref, std::string(offset, 'a') + r + std::string(40, 'a'));
        }
        if (HasFailure()) return;
    }
}

// ---- base64, quoted-printable and "Q" of full-MIME mode

const row base64_rows[] = {
    {"empty", ""},
    {"whole groups", "QUJD"},
    {"pads end groups", "QQ==QkM="},
    {"one character alone", "Q"},
    {"one character then a pad", "Q="},
    {"three then a pad", "QUI=QUJD"},
    {"pad with no group", "==QUJD"},
    {"line ends between groups", "QUJD\nQUJD\r\nQUJD"},
    {"line end inside a group", "QU\nJD"},
    {"other bytes skipped", "QU-J.D\x80"},
    {"zero byte ends", std::string("QUJD\0QUJD", 9)},
    {"zero byte in an open group", std::string("QU\0JD", 5)},
};

TEST(MimeBase64Reference, RowsAgree) {
    // Each base64 row is checked against every path.
    for (const row& r : base64_rows) expect_agree(base64_paths(), base64_ref, r.in, r.name);
}

TEST(MimeBase64Reference, EveryShortInput) {
    // 32 Q characters, which is eight whole four-character groups.
    const std::string line(32, 'Q');
    // A 9-byte alphabet: pad, both extra alphabet characters, a line end, a space, a high byte and
    // a zero byte kept by the explicit length.
    for_every_string(std::string("QA=/+\n \x80\0", 9), 5, [&](const std::string& s) {
        expect_agree(base64_paths(), base64_ref, s);
        // s comes after one 32-byte line and before two more.
        expect_agree(base64_paths(), base64_ref, line + s + line + line);
        expect_agree(base64_paths(), base64_ref, s + line + line);
    });
}

TEST(MimeBase64Reference, RandomLinesWithRareBytesAtEveryOffset) {
    std::mt19937 rng(64);
    std::vector<std::string> table;
    // A string_view built from the literal stops at its terminating zero, so the table holds
    // exactly the 64 base64 characters.
    for (const char c : std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"))
        table.emplace_back(1, c);
    const std::vector<std::string> rare = {"\n", "\r\n", "=", "==", " ", "-", "\x80", "\xff", std::string("\0", 1)};
    // Seeded like the other random tests, so a failing text repeats.
    for (int iteration = 0; iteration < 4000; ++iteration) {
        const std::string s = random_pieces(rng, rng() % 400, table, rare, 1 + rng() % 90);
        expect_agree(base64_paths(), base64_ref, s);
        if (HasFailure()) return;
    }
    for (const std::string& r : rare) {
        for (std::size_t offset = 0; offset <= 40; ++offset) {
            // r comes after 0–40 Q characters, so it lands at every position within a group of
            // four.
            expect_agree(base64_paths(), base64_ref, std::string(offset, 'Q') + r + std::string(70, 'Q'));
            // r appears twice, with one Q between them, so two rare items fall within one group.
            expect_agree(base64_paths(), base64_ref, std::string(offset, 'Q') + r + "Q" + r + std::string(70, 'Q'));
        }
        if (HasFailure()) return;
    }
}

// Both the quoted-printable and Q decoders run over these rows, each against its own reference.
const row qp_rows[] = {
    {"empty", ""},
    {"escapes, both cases", "=41=4a=4A"},
    {"soft break LF", "a=\nb"},
    {"soft break CRLF", "a=\r\nb"},
    {"soft break after spaces and tabs", "a= \t \r\nb"},
    {"bad hex copied", "=4g=g4"},
    {"equals at the end", "ab="},
    {"equals and one digit at the end", "ab=4"},
    {"equals, spaces, no line end", "a=  b"},
    {"equals, CR alone", "a=\rb"},
    {"underscore", "a_b=5F"},
    {"zero byte ends", std::string("=41\0=42", 7)},
};

TEST(MimeQuotedPrintableReference, RowsAgree) {
    // These decoders have a single path each, with no wide version to compare.
    const std::vector<path> qp = {{"quoted-printable", flagless(decode_quoted_printable_mime)}};
    const std::vector<path> q = {{"Q", flagless(decode_q_encoding)}};
    for (const row& r : qp_rows) {
        expect_agree(qp, flagless_ref(reference::reference_decode_quoted_printable_mime), r.in, r.name);
        expect_agree(q, flagless_ref(reference::reference_decode_q_encoding), r.in, r.name);
    }
}

TEST(MimeQuotedPrintableReference, EveryShortInput) {
    const std::vector<path> qp = {{"quoted-printable", flagless(decode_quoted_printable_mime)}};
    const std::vector<path> q = {{"Q", flagless(decode_q_encoding)}};
    // A 9-byte alphabet: escape bytes, CR, LF, space, tab, underscore and a kept zero.
    for_every_string(std::string("=4a\r\n \t_\0", 9), 5, [&](const std::string& s) {
        expect_agree(qp, flagless_ref(reference::reference_decode_quoted_printable_mime), s);
        expect_agree(q, flagless_ref(reference::reference_decode_q_encoding), s);
    });
}

// ---- Shift_JIS, EUC-JP, UTF-16, single-byte

TEST(SjisReference, EveryPairAndShortInputAgree) {
    const std::vector<path> p = {{"sjis", convert_sjis_to_cp932}};
    const reference_fn ref = reference::reference_sjis_to_cp932;
    // Every two-byte value, then every short input over leads, trails and
    // the edges of both ranges.
    std::string all;
    // 128 leads × 191 trails = 24448 pairs, each followed by a space, giving 73344 bytes in one
    // input.
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead)
        for (unsigned trail = 0x3F; trail <= 0xFD; ++trail) all += {static_cast<char>(lead), static_cast<char>(trail), ' '};
    expect_agree(p, ref, all, "every pair");
    // An 11-byte alphabet of leads, trails and the edges of both ranges, with the zero kept.
    for_every_string(std::string("\x81\x9f\xe0\xfc\x40\x7f\x80\xa0\xfd" "a\0", 11), 4,
                     [&](const std::string& s) { expect_agree(p, ref, s); });
}

TEST(EucJpReference, EveryPositionAndShortInputAgree) {
    const std::vector<path> p = {{"euc-jp", convert_euc_jp_to_cp932}};
    const reference_fn ref = reference::reference_euc_jp_to_cp932;
    std::string all;
    // 96 × 96 pairs, each written both as a two-byte code and behind 0x8F as a three-byte code,
    // each followed by a space.
    for (unsigned a = 0xA0; a <= 0xFF; ++a)
        for (unsigned b = 0xA0; b <= 0xFF; ++b) {
            all += {static_cast<char>(a), static_cast<char>(b), ' '};
            all += {'\x8f', static_cast<char>(a), static_cast<char>(b), ' '};
        }
    expect_agree(p, ref, all, "every position");
    // A 9-byte alphabet holding 0x8E, 0x8F, range edges, a letter and a kept zero.
    for_every_string(std::string("\x8e\x8f\xa1\xdf\xe0\xfe\xff" "a\0", 9), 4,
                     [&](const std::string& s) { expect_agree(p, ref, s); });
}

TEST(Utf16Reference, EveryShortInputAgrees) {
    // Every check runs once little-endian and once big-endian.
    for (const bool big : {false, true}) {
        const std::vector<path> p = {{"utf-16", [big](byte_view in, byte* out, bool& seen) {
                                          return convert_utf16_to_cp932(in, out, big, seen);
                                      }}};
        const reference_fn ref = [big](std::string_view in) { return reference::reference_utf16_to_cp932(in, big); };
        // A 7-byte alphabet with a byte-order-mark pair, a kana unit, a zero and surrogate leads.
        for_every_string(std::string("\xfe\xff\x30\x42\0\xd8\xdc", 7), 4,
                         [&](const std::string& s) { expect_agree(p, ref, s); });
        std::string all;
        // Every code unit is written high byte first, 131072 bytes in all. In little-endian mode
        // the same bytes read as swapped units, which still covers each value once.
        for (unsigned u = 0; u <= 0xFFFF; ++u) all += {static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)};
        expect_agree(p, ref, all, "every code unit");
    }
}

TEST(SingleByteReference, EveryByteOfEveryTableAgrees) {
    std::string all;
    // Bytes 1 to 255; the zero byte is left out here and tested by the second input below.
    for (unsigned b = 1; b <= 0xFF; ++b) all += static_cast<char>(b);
    // Tables 0 through 39, each compared with the reference on the same bytes.
    for (unsigned table = 0; table < 40; ++table) {
        const std::vector<path> p = {{"single-byte", [table](byte_view in, byte* out, bool&) {
                                          return convert_single_byte_to_cp932(in, out, table);
                                      }}};
        const reference_fn ref = [table](std::string_view in) {
            // The single-byte stage sets no flag, so the reference reports false.
            return reference_converted{reference::reference_single_byte_to_cp932(in, table), false};
        };
        expect_agree(p, ref, all, "every byte");
        // The explicit length of 6 keeps the zero byte, so the bytes after it are part of the
        // input.
        expect_agree(p, ref, std::string("caf\xe9\0\xa5", 6), "zero byte ends");
    }
}

}  // namespace
}  // namespace ngscreen::testing

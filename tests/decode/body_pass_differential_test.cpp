// body_pass_differential_test.cpp — the first pass over a body
// (decode/body_pass.cpp) and the one search for the first of two bytes
// (base/byte_span.cpp) against plain references: every path the machine
// runs, on every short input over the bytes that matter, on long random
// inputs with the rare bytes at every offset around the wide rounds, and
// the block-by-block base64 decoding at block sizes that put group ends,
// zero bytes and needles on every side of a block's end.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/byte_span_paths.h"
#include "decode/body_pass.h"
#include "decode/body_pass_paths.h"
#include "reference/base64.h"
#include "support/test_support.h"
#include "transform/charsets/jis_to_sjis.h"

namespace ngscreen::testing {
namespace {

// ---- find_either

using find_either_fn = std::size_t (*)(byte_view, byte, byte);

struct named_find {
    const char* name;
    find_either_fn fn;
    bool runs;
};

std::vector<named_find> find_paths() {
    std::vector<named_find> paths{{"dispatch", find_either, true}, {"plain", find_either_plain, true}};
#if NGSCREEN_HAVE_SSE2
    paths.push_back({"sse2", find_either_sse2, true});
#endif
#if NGSCREEN_HAVE_AVX2
    paths.push_back({"avx2", find_either_avx2, simd::machine_runs_avx2()});
#endif
    return paths;
}

std::size_t plain_find_either(std::string_view s, char a, char b) {
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == a || s[i] == b) return i;
    return npos;
}

TEST(FindEitherDifferential, EveryShortText) {
    const std::string alphabet("\r\0a", 3);
    for (const named_find& path : find_paths()) {
        if (!path.runs) continue;
        for_every_string(alphabet, 7, [&](const std::string& s) {
            const std::size_t got = path.fn(bytes_of(s), '\r', 0);
            if (got != plain_find_either(s, '\r', '\0'))
                ADD_FAILURE() << path.name << " on " << escaped(s) << " gave " << got;
        });
    }
}

TEST(FindEitherDifferential, EachByteAtEveryOffsetOfLongTexts) {
    // The first hit at every offset of texts up to 200 bytes, either byte
    // first, the other one behind it or not at all: every lane of the wide
    // rounds, their pairs and the byte loop after them.
    for (const named_find& path : find_paths()) {
        if (!path.runs) {
            std::cout << "[  SKIPPED ] " << path.name << ": this machine does not run it\n";
            continue;
        }
        for (std::size_t len = 0; len <= 200; ++len) {
            for (std::size_t at = 0; at <= len; ++at) {
                for (const char first : {'\r', '\0'}) {
                    std::string s(len, 'x');
                    if (at < len) s[at] = first;
                    if (at + 3 < len) s[at + 3] = first == '\r' ? '\0' : '\r';
                    const std::size_t got = path.fn(bytes_of(s), '\r', 0);
                    if (got != plain_find_either(s, '\r', '\0'))
                        ADD_FAILURE() << path.name << " length " << len << " hit at " << at << " gave " << got;
                }
            }
        }
    }
}

// ---- sniff_text

using sniff_fn = void (*)(byte_view, std::size_t, body_marks&);

struct named_sniff {
    const char* name;
    sniff_fn fn;
    bool runs;
};

std::vector<named_sniff> sniff_paths() {
    std::vector<named_sniff> paths{{"dispatch", sniff_text, true}, {"plain", sniff_text_plain, true}};
#if NGSCREEN_HAVE_SSE2
    paths.push_back({"sse2", sniff_text_sse2, true});
#endif
#if NGSCREEN_HAVE_AVX2
    paths.push_back({"avx2", sniff_text_avx2, simd::machine_runs_avx2()});
#endif
    return paths;
}

// What the walk asked of a body before: three searches over the whole text.
body_marks plain_marks(std::string_view text) {
    body_marks m;
    m.jis_escape = text.find("\x1b$B") != std::string_view::npos;
    m.html_tag = text.find("<html>") != std::string_view::npos || text.find("<Html>") != std::string_view::npos ||
                 text.find("<HTML>") != std::string_view::npos;
    for (const char c : text) m.high_byte = m.high_byte || static_cast<unsigned char>(c) >= 0x80;
    return m;
}

std::string shown(const body_marks& m) {
    return std::string("jis ") + (m.jis_escape ? "1" : "0") + " html " + (m.html_tag ? "1" : "0") + " high " +
           (m.high_byte ? "1" : "0");
}

// The marks of one call on the whole text, and of calls on growing prefixes
// cut at `cuts`.
body_marks sniffed_in_pieces(sniff_fn fn, std::string_view text, const std::vector<std::size_t>& cuts) {
    body_marks m;
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        fn(bytes_of(text.substr(0, cut)), from, m);
        from = cut;
    }
    fn(bytes_of(text), from, m);
    return m;
}

TEST(SniffTextDifferential, EveryShortText) {
    // The ESC $ B needle's pieces, the frame of the <html> ones and a high
    // byte: each meets every other at every place, and a cut falls at every
    // position (the spellings themselves at every offset: below).
    const std::string alphabet("\x1b$B<>\x80", 6);
    for (const named_sniff& path : sniff_paths()) {
        if (!path.runs) continue;
        for_every_string(alphabet, 6, [&](const std::string& s) {
            const body_marks expected = plain_marks(s);
            for (std::size_t cut = 0; cut <= s.size(); ++cut) {
                const body_marks got = sniffed_in_pieces(path.fn, s, {cut});
                if (shown(got) != shown(expected))
                    ADD_FAILURE() << path.name << " on " << escaped(s) << " cut at " << cut << ": " << shown(got)
                                  << ", expected " << shown(expected);
            }
        });
    }
}

TEST(SniffTextDifferential, NeedlesAtEveryOffsetAndAcrossEveryCut) {
    // One needle at every offset of 100-byte texts, with a cut anywhere
    // from three bytes before to three bytes after its start: a needle
    // straddling the end of one block and the start of the next.
    const std::string needles[] = {"\x1b$B", "<html>", "<Html>", "<HTML>", "\x80", "\xff",
                                   "\x1b$", "<html", "<htm>>", "<HtML>", "\x1b(B"};
    for (const named_sniff& path : sniff_paths()) {
        if (!path.runs) continue;
        for (const std::string& needle : needles) {
            for (std::size_t at = 0; at + needle.size() <= 100; ++at) {
                std::string s(100, 'a');
                s.replace(at, needle.size(), needle);
                const body_marks expected = plain_marks(s);
                for (std::size_t cut = at >= 3 ? at - 3 : 0; cut <= at + 3 && cut <= s.size(); ++cut) {
                    const body_marks got = sniffed_in_pieces(path.fn, s, {cut});
                    if (shown(got) != shown(expected))
                        ADD_FAILURE() << path.name << " needle " << escaped(needle) << " at " << at << " cut at "
                                      << cut << ": " << shown(got) << ", expected " << shown(expected);
                }
            }
        }
    }
}

TEST(SniffTextDifferential, RandomTextsInRandomPieces) {
    std::mt19937 rng(4017);
    const std::string common = "abcJK$B(<>\n";
    const std::string rare[] = {"\x1b$B", "<html>", "<HTML>", "<Html>", "\x1b", "<", "\x91"};
    for (int round = 0; round < 400; ++round) {
        std::string s;
        const std::size_t len = rng() % 600;
        while (s.size() < len) {
            if (rng() % 97 == 0) s += rare[rng() % std::size(rare)];
            else s += common[rng() % common.size()];
        }
        std::vector<std::size_t> cuts;
        for (std::size_t c = rng() % 70; c < s.size(); c += 1 + rng() % 90) cuts.push_back(c);
        const body_marks expected = plain_marks(s);
        for (const named_sniff& path : sniff_paths()) {
            if (!path.runs) continue;
            const body_marks got = sniffed_in_pieces(path.fn, s, cuts);
            if (shown(got) != shown(expected))
                ADD_FAILURE() << path.name << " round " << round << ": " << shown(got) << ", expected "
                              << shown(expected);
        }
    }
}

// ---- decode_base64_text

struct decoded_text {
    std::string text;
    body_marks marks;
};

decoded_text blocks_decode(std::string_view body, std::size_t block) {
    std::vector<byte> bytes(body.begin(), body.end());
    body_marks marks;
    const std::size_t n = decode_base64_text(bytes, &marks, block);
    EXPECT_LE(n, bytes.size());
    return {std::string(as_chars(byte_view(bytes).first(n))), marks};
}

// The stages as the walk ran them before: the whole body decoded, then cut.
std::string whole_decode(std::string_view body) {
    const std::string out = reference::reference_decode_base64(body);
    return out.substr(0, out.find('\0'));
}

void expect_same_at_every_block_size(std::string_view label, std::string_view body, std::size_t largest_block) {
    const std::string expected = whole_decode(body);
    const body_marks expected_marks = plain_marks(expected);
    for (std::size_t block = 1; block <= largest_block; ++block) {
        const decoded_text got = blocks_decode(body, block);
        if (got.text != expected || shown(got.marks) != shown(expected_marks))
            ADD_FAILURE() << label << ": " << escaped(body) << " in blocks of " << block << "\n  got      "
                          << escaped(got.text) << " " << shown(got.marks) << "\n  expected " << escaped(expected)
                          << " " << shown(expected_marks);
    }
}

TEST(Base64TextInBlocks, EdgesAtEveryBlockEnd) {
    // Every block size up to the body's length puts the block's end at
    // every place: inside a group and after it, before and after the bytes
    // outside the table, on a zero byte the decoding makes.
    struct row {
        const char* name;
        std::string body;
    };
    const row rows[] = {
        {"whole groups", base64_encode("abcdefghijklmnopqrstuvwxyz0123456789")},
        {"mail lines", "YWJjZGVm\nZ2hpamts\nbW5vcHFy\nc3R1dnd4\neXo=\n"},
        {"groups split by line ends", "YWJ\njZG\nVmZ2\nhp\namts\nbW5v\n"},
        {"unfinished last group of one", "YWJjZGVmZ2hpQ"},
        {"unfinished last group of two", "YWJjZGVmZ2hpQU"},
        {"unfinished last group of three", "YWJjZGVmZ2hpQUJ"},
        {"a pad ends the text inside", "YWJjZA==ZWZnaGlqa2xt"},
        {"a pad group of zero bits", "YWJjAAAAZWZnaGlq"},
        {"three zero sextets before the end", "YWJjZGVmAAA"},
        {"three zero sextets and a group", "YWJjZGVmAAAAYWJj"},
        {"group of three ending in zero bits", "YWJjZGVmYWA"},
        {"noise between every character", "Y W J j Z G V m Z 2 h p"},
        {"only noise", "\n\n  \n-- \n"},
        {"ESC $ B decoded across a group", base64_encode("abcd\x1b$Befgh\x1b(Bijklmn")},
        {"<html> decoded at every place", base64_encode("abc<html>de<Html>fgh<HTML>ijklmnop")},
        {"a byte of 0x80 and above", base64_encode("abcdefgh\x90ijklmnop")},
        {"near misses", base64_encode("\x1b$A<html <htm>> <HTml>abcdefgh")},
    };
    for (const row& r : rows) expect_same_at_every_block_size(r.name, r.body, r.body.size() + 2);
}

TEST(Base64TextInBlocks, RandomBodiesAtRandomBlockSizes) {
    std::mt19937 rng(2119);
    const std::string table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
    for (int round = 0; round < 300; ++round) {
        std::string body;
        const std::size_t len = rng() % 3000;
        const int kind = round % 3;
        if (kind == 0) {
            // Encoded text holding the needles and, now and then, zero bytes.
            std::string text;
            while (text.size() < len * 3 / 4) {
                const unsigned r = rng() % 200;
                if (r == 0) text += "\x1b$B";
                else if (r == 1) text += "<html>";
                else if (r == 2) text += '\x85';
                else if (r == 3 && rng() % 4 == 0) text += '\0';
                else text += static_cast<char>('a' + rng() % 26);
            }
            const std::string encoded = base64_encode(text);
            for (std::size_t i = 0; i < encoded.size(); i += 76) body += encoded.substr(i, 76) + "\n";
        } else {
            // Table characters, pads and noise in any order.
            while (body.size() < len) {
                const unsigned r = rng() % 40;
                if (r == 0) body += '\n';
                else if (r == 1) body += '=';
                else if (r == 2 && kind == 2) body += "AAAA";
                else body += table[rng() % 64];
            }
        }
        const std::string expected = whole_decode(body);
        const body_marks expected_marks = plain_marks(expected);
        for (const std::size_t block : {std::size_t(4), std::size_t(5 + rng() % 60), std::size_t(100 + rng() % 900)}) {
            const decoded_text got = blocks_decode(body, block);
            if (got.text != expected || shown(got.marks) != shown(expected_marks))
                ADD_FAILURE() << "round " << round << " in blocks of " << block << ": " << escaped(body);
        }
    }
}

TEST(Base64TextInBlocks, WithoutMarksOnlyDecodesAndCuts) {
    std::vector<byte> bytes = to_bytes(base64_encode(std::string("ab<html>cd\x1b$B\0ef", 15)));
    const std::size_t n = decode_base64_text(bytes, nullptr, 8);
    EXPECT_EQ(escaped(byte_view(bytes).first(n)), escaped("ab<html>cd\x1b$B"));
}

// ---- the conversion's zero bytes

TEST(JisConversionZeroBytes, OnlyFromBytesOfEightyHexAndAbove) {
    // The walk skips the cut after converting a body that holds no byte of
    // 0x80 or above: no pair of smaller bytes may convert to a zero byte.
    for (unsigned b1 = 1; b1 < 0x80; ++b1) {
        for (unsigned b2 = 1; b2 < 0x80; ++b2) {
            const byte pair[2] = {byte(b1), byte(b2)};
            byte out[2];
            bool seen = false;
            convert_jis_pair(pair, out, seen);
            if (out[0] == 0 || out[1] == 0) ADD_FAILURE() << "pair " << b1 << " " << b2 << " converts to a zero byte";
        }
    }
    // And from such bytes it does: the cut stays for them.
    const std::string body = "\x1b$B\x9f\x21";
    std::vector<byte> bytes = to_bytes(body);
    bool seen = false;
    const std::size_t n = convert_jis_to_sjis(bytes, bytes.data(), seen);
    EXPECT_EQ(cut_at_zero(byte_view(bytes).first(n)).size(), 0u);
}

}  // namespace
}  // namespace ngscreen::testing

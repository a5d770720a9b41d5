// base64.cpp — the body decoder: one pass, four sextets a group.
// Bits gather in a local accumulator and are stored when a group is complete;
// an incomplete last group stores the bytes it has begun, with the bits it
// has, exactly as OR-ing sextets into a zero-filled area would leave them.
// Every path is the same loop (decode_with): while no group is open, a wide
// step decodes as many whole groups as it can and stops before the first
// byte it cannot take; then four table characters at once through the
// table; then one character at a time, which is where every byte outside
// the table, every zero byte and every group split by other bytes goes.
// The wide steps (x86-64): sixteen characters at once with SSE2 while all of
// them are in the table (most of a 76-character mail line); thirty-two at
// once with AVX2, where a block holding one run of other bytes (a line end)
// is decoded too, as the bytes before the run and the bytes after it.
#include "transform/transfer/base64.h"

#include <bit>
#include <cstring>

#include "transform/transfer/base64_alphabet.h"
#include "transform/transfer/base64_paths.h"

#include "base/cpu_features.h"
#include "base/simd.h"

namespace ngscreen {

namespace {

// One group of four table characters at `in` into three bytes at `out`.
inline void put_group(const byte* in, byte* out) {
    const std::uint32_t g = (std::uint32_t(base64_values[in[0]]) << 18) | (std::uint32_t(base64_values[in[1]]) << 12) |
                            (std::uint32_t(base64_values[in[2]]) << 6) | std::uint32_t(base64_values[in[3]]);
    out[0] = byte(g >> 16);
    out[1] = byte(g >> 8);
    out[2] = byte(g);
}

// The whole groups among the first `run` characters at `p`, all of them in
// the table: what a wide step that met another byte at `run` can still take.
inline void put_whole_groups(const byte*& p, unsigned run, byte* out, std::size_t& w) {
    for (unsigned q = 0; q + 4 <= run; q += 4) {
        put_group(p, out + w);
        w += 3;
        p += 4;
    }
}

// The loop every path shares. `wide(p, end, out, w)` is called whenever no
// group is open; it may decode whole groups (four table characters for
// three bytes, other bytes between them skipped) and move `p` and `w` on,
// never reading past `end`, never writing past the bytes it counts, and it
// stops before any zero byte. A path without one passes a step that does
// nothing.
// What the shared loop leaves: the whole groups' result, and the open
// group's k sextets (0-3) gathered in acc.
struct group_decode {
    transform_result whole;
    std::uint32_t acc = 0;
    int k = 0;
};

template <class Wide>
inline group_decode decode_groups_with(byte_view in, byte* out, Wide wide) {
    // A zero byte ends the text: it is in no table, so the fast paths hand
    // it to the byte loop, which stops there (no pass ahead to find it).
    const byte* p = in.data();
    const byte* end = p + in.size();
    std::size_t w = 0;
    std::uint32_t acc = 0;
    int k = 0;
    const byte* group_start = p;  // the open group's first character, while k > 0
    const byte* zero = nullptr;   // the zero byte that ended the text, if one did
    while (p < end) {
        if (k == 0) {
            wide(p, end, out, w);
            if (p == end) break;
        }
        // Four table characters in a row make a whole group.
        if (k == 0 && end - p >= 4) {
            const int a = base64_values[p[0]], b = base64_values[p[1]];
            const int c = base64_values[p[2]], d = base64_values[p[3]];
            if ((a | b | c | d) >= 0) {
                const std::uint32_t g = (std::uint32_t(a) << 18) | (std::uint32_t(b) << 12) |
                                        (std::uint32_t(c) << 6) | std::uint32_t(d);
                out[w] = byte(g >> 16);
                out[w + 1] = byte(g >> 8);
                out[w + 2] = byte(g);
                w += 3;
                p += 4;
                continue;
            }
        }
        const byte c = *p++;
        if (c == 0) {
            zero = p - 1;
            break;
        }
        const int v = base64_values[c];
        if (v < 0) continue;  // outside the table: skipped, the group goes on
        if (k == 0) group_start = p - 1;
        acc = (acc << 6) | std::uint32_t(v);
        if (++k == 4) {
            out[w] = byte(acc >> 16);
            out[w + 1] = byte(acc >> 8);
            out[w + 2] = byte(acc);
            w += 3;
            acc = 0;
            k = 0;
        }
    }
    group_decode g;
    g.acc = acc;
    g.k = k;
    g.whole.written = w;
    if (k > 0) {
        g.whole.used = static_cast<std::size_t>(group_start - in.data());
        g.whole.stop = transform_stop::open_group;
    } else if (zero) {
        g.whole.used = static_cast<std::size_t>(zero - in.data());
        g.whole.stop = transform_stop::terminator;
    } else {
        g.whole.used = in.size();
    }
    return g;
}

// The whole groups, then an unfinished group: k sextets cover k bytes, the
// last of them holding only the high bits that its sextet gave (the rest
// stay zero). The open group's characters lie at or after `used`, and the
// whole groups' bytes end at or before it, so in place they are intact.
template <class Wide>
inline std::size_t decode_with(byte_view in, byte* out, Wide wide) {
    const group_decode d = decode_groups_with(in, out, wide);
    std::size_t w = d.whole.written;
    if (d.k > 0) {
        const std::uint32_t g = d.acc << (6 * (4 - d.k));
        out[w] = byte(g >> 16);
        if (d.k >= 2) out[w + 1] = byte(g >> 8);
        if (d.k >= 3) out[w + 2] = byte(g);
        w += static_cast<std::size_t>(d.k);
    }
    return w;
}

struct no_wide_step {
    void operator()(const byte*&, const byte*, byte*, std::size_t&) const {}
};

#if NGSCREEN_HAVE_SSE2
// Decodes sixteen characters into twelve bytes when all of them are in the
// table; otherwise writes nothing and returns a mask with one bit set for
// each character that is in the table.
inline unsigned decode_sixteen(const byte* in, byte* out) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    // Signed compares: bytes from 0x80 up are negative and fall in no range.
    const auto between = [&](char lo, char hi) {
        return _mm_and_si128(_mm_cmpgt_epi8(c, _mm_set1_epi8(char(lo - 1))),
                             _mm_cmplt_epi8(c, _mm_set1_epi8(char(hi + 1))));
    };
    const __m128i upper = between('A', 'Z');
    const __m128i lower = between('a', 'z');
    const __m128i digit = between('0', '9');
    const __m128i plus = _mm_cmpeq_epi8(c, _mm_set1_epi8('+'));
    const __m128i slash = _mm_cmpeq_epi8(c, _mm_set1_epi8('/'));
    const __m128i pad = _mm_cmpeq_epi8(c, _mm_set1_epi8('='));
    const __m128i valid = _mm_or_si128(_mm_or_si128(_mm_or_si128(upper, lower), _mm_or_si128(digit, plus)),
                                       _mm_or_si128(slash, pad));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(valid));
    if (mask != 0xFFFFu) return mask;
    // Sextet values: A-Z 0-25, a-z 26-51, 0-9 52-61, + 62, / 63, = 0.
    const __m128i v = _mm_or_si128(
        _mm_or_si128(_mm_and_si128(upper, _mm_sub_epi8(c, _mm_set1_epi8(0x41))),
                     _mm_and_si128(lower, _mm_sub_epi8(c, _mm_set1_epi8(0x47)))),
        _mm_or_si128(_mm_and_si128(digit, _mm_add_epi8(c, _mm_set1_epi8(4))),
                     _mm_or_si128(_mm_and_si128(plus, _mm_set1_epi8(62)), _mm_and_si128(slash, _mm_set1_epi8(63)))));
    // Pairs of sextets into 12 bits (the first one high), then pairs of those
    // into the 24 bits of a group, one group in each 32-bit lane.
    const __m128i twelve = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(v, _mm_set1_epi16(0x00FF)), 6), _mm_srli_epi16(v, 8));
    const __m128i groups = _mm_madd_epi16(twelve, _mm_set1_epi32(0x00011000));
    // Each group's three bytes, high byte first: two groups make six bytes.
    const std::uint64_t lo = static_cast<std::uint64_t>(_mm_cvtsi128_si64(groups));
    const std::uint64_t hi = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(groups, groups)));
    const auto put_two = [](std::uint64_t two, byte* at) {
        const std::uint64_t bits48 = ((two & 0xFFFFFFu) << 24) | (two >> 32);
        const std::uint64_t ordered = __builtin_bswap64(bits48 << 16);
        std::memcpy(at, &ordered, 6);
    };
    put_two(lo, out);
    put_two(hi, out + 6);
    return mask;
}

// Sixteen table characters in a row make four whole groups. Writing twelve
// bytes never passes the sixteen read, so in place is safe.
inline void wide_sse2(const byte*& p, const byte* end, byte* out, std::size_t& w) {
    while (end - p >= 16) {
        const unsigned mask = decode_sixteen(p, out + w);
        if (mask == 0xFFFFu) {
            p += 16;
            w += 12;
            continue;
        }
        put_whole_groups(p, static_cast<unsigned>(std::countr_zero(~mask)), out, w);
        return;
    }
}

struct sse2_step {
    void operator()(const byte*& p, const byte* end, byte* out, std::size_t& w) const { wide_sse2(p, end, out, w); }
};
#endif

#if NGSCREEN_HAVE_AVX2
// Thirty-two bytes 0xFF, then thirty-two zero bytes. Thirty-two of them read
// from `at` bytes before the middle are the mask of the bytes that come
// before position `at` of a block (its first `at` bytes 0xFF).
alignas(64) constexpr byte before_mask_bytes[64] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
};

NGSCREEN_TARGET_AVX2 inline __m256i load32(const byte* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

// The mask of the bytes of `c` that are not in the table (bit i: byte i):
// a class bit set both in the row of the byte's low nibble and in the row of
// its high nibble.
//   0x01  high nibble 0, 1 or 8-F: every such byte (controls, zero, 0x80 up)
//   0x02  high nibble 2: all but "+" (2B) and "/" (2F)
//   0x04  high nibble 3: 3A-3C, 3E, 3F (digits and "=" are in)
//   0x08  high nibble 4 or 6: "@" (40) and "`" (60)
//   0x10  high nibble 5 or 7: 5B-5F, 7B-7F
NGSCREEN_TARGET_AVX2 inline std::uint32_t outside_table(__m256i c) {
    const __m256i by_low = _mm256_setr_epi8(0x0B, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x07, 0x15, 0x17,
                                            0x13, 0x17, 0x15, 0x0B, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03,
                                            0x07, 0x15, 0x17, 0x13, 0x17, 0x15);
    const __m256i by_high = _mm256_setr_epi8(0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x08, 0x10, 0x01, 0x01, 0x01, 0x01, 0x01,
                                             0x01, 0x01, 0x01, 0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x08, 0x10, 0x01, 0x01,
                                             0x01, 0x01, 0x01, 0x01, 0x01, 0x01);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i high = _mm256_and_si256(_mm256_srli_epi16(c, 4), nibble);
    const __m256i classes =
        _mm256_and_si256(_mm256_shuffle_epi8(by_low, _mm256_and_si256(c, nibble)), _mm256_shuffle_epi8(by_high, high));
    return ~static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(classes, _mm256_setzero_si256())));
}

// Decodes thirty-two table characters (eight whole groups) into exactly
// twenty-four bytes at `out`: nothing past them is written.
NGSCREEN_TARGET_AVX2 inline void put_thirty_two(__m256i c, byte* out) {
    // Sextet values: the byte plus an offset chosen by its high nibble, "/"
    // moved to a row of its own (nibble 2 less one); "=" is zero.
    //   row 1 "/" +16, 2 "+" +19, 3 digits +4, 4-5 "A"-"Z" -65, 6-7 "a"-"z" -71
    const __m256i offsets = _mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 19, 4, -65,
                                             -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i high = _mm256_and_si256(_mm256_srli_epi16(c, 4), _mm256_set1_epi8(0x0F));
    const __m256i row = _mm256_add_epi8(high, _mm256_cmpeq_epi8(c, _mm256_set1_epi8('/')));
    const __m256i v = _mm256_andnot_si256(_mm256_cmpeq_epi8(c, _mm256_set1_epi8('=')),
                                          _mm256_add_epi8(c, _mm256_shuffle_epi8(offsets, row)));
    // Pairs of sextets into 12 bits (the first one high), pairs of those into
    // the 24 bits of a group, one group in each 32-bit lane; then each
    // group's three bytes high byte first, and the lanes' twelve bytes each
    // side by side.
    const __m256i twelve = _mm256_maddubs_epi16(v, _mm256_set1_epi32(0x01400140));
    const __m256i groups = _mm256_madd_epi16(twelve, _mm256_set1_epi32(0x00011000));
    const __m256i ordered = _mm256_shuffle_epi8(
        groups, _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6, 5, 4, 10, 9, 8, 14,
                                 13, 12, -1, -1, -1, -1));
    const __m256i packed = _mm256_permutevar8x32_epi32(ordered, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm256_extracti128_si256(packed, 1));
}

// Lines of one length: `line` table characters (a whole number of groups,
// at least thirty-two) and the same one or two other bytes `ending` after
// each, `p` at the start of a line. Takes whole lines while they keep that
// shape, each as thirty-two characters at a time and the last thirty-two of
// the line (overlapping the block before, whose bytes it writes again the
// same): every load's address is known before any byte is read, so
// line after line runs without waiting. Stops at the first line of another
// shape (a zero byte, any other byte, another length, the end), having
// written nothing for it.
NGSCREEN_TARGET_AVX2 void decode_lines(const byte*& p, const byte* end, byte* out, std::size_t& w, std::size_t line,
                                       byte ending_first, byte ending_second, std::size_t ending_len) {
    const std::size_t step = line + ending_len;
    while (static_cast<std::size_t>(end - p) >= step) {
        if (p[line] != ending_first || (ending_len == 2 && p[line + 1] != ending_second)) return;
        std::uint32_t outside = outside_table(load32(p + line - 32));
        for (std::size_t at = 0; at + 32 < line; at += 32) outside |= outside_table(load32(p + at));
        if (outside != 0) return;
        // Converting in place, the blocks before the last may write over the
        // start of its characters: it is loaded before any of them is
        // stored. Each other block's bytes lie after every earlier block's
        // output (three bytes out for four in).
        const __m256i last = load32(p + line - 32);
        for (std::size_t at = 0; at + 32 < line; at += 32) put_thirty_two(load32(p + at), out + w + at / 4 * 3);
        put_thirty_two(last, out + w + (line - 32) / 4 * 3);
        p += step;
        w += line / 4 * 3;
    }
}

// Thirty-two table characters make eight whole groups: a block of them in a
// row, or a block whose other bytes form one run (a line end, LF or CR LF)
// that holds no zero byte: its characters are the `at` bytes before the run
// and, from a second load that starts `len` bytes later, the ones after it.
// Twenty-four bytes written for at least thirty-two read, all of them
// loaded before the store: in place is safe. Where a line of a whole number
// of groups ends, the next lines are taken by decode_lines as long as they
// have the same length and ending (mail lines).
NGSCREEN_TARGET_AVX2 void wide_avx2(const byte*& p, const byte* end, byte* out, std::size_t& w) {
    // Where the current line began, when only table characters came since
    // and a group began there; null when not known.
    const byte* line_start = p;
    while (end - p >= 32) {
        const __m256i a = load32(p);
        const std::uint32_t outside = outside_table(a);
        if (outside == 0) {
            put_thirty_two(a, out + w);
            p += 32;
            w += 24;
            continue;
        }
        const unsigned at = static_cast<unsigned>(std::countr_zero(outside));
        const std::uint32_t run = outside >> at;
        const unsigned len = static_cast<unsigned>(std::popcount(outside));
        if ((run & (run + 1)) != 0 || _mm256_movemask_epi8(_mm256_cmpeq_epi8(a, _mm256_setzero_si256())) != 0) {
            put_whole_groups(p, at, out, w);  // more than one run, or a zero byte
            return;
        }
        const byte* line_end = p + at;
        if (len <= 2 && at % 4 == 0 && line_start != nullptr && line_end - line_start >= 32 &&
            (line_end - line_start) % 4 == 0) {
            // A line of whole groups, at least thirty-two characters: the
            // rest of it, then the lines after it while they are alike.
            // The ending's bytes are copied first: converting in place, the
            // output soon covers them.
            const byte ending_first = line_end[0], ending_second = line_end[len - 1];
            put_whole_groups(p, at, out, w);
            p += len;
            decode_lines(p, end, out, w, static_cast<std::size_t>(line_end - line_start), ending_first, ending_second,
                         len);
            line_start = p;
            continue;
        }
        if (end - p < 32 + static_cast<std::ptrdiff_t>(len)) break;
        const __m256i after = load32(p + len);
        const __m256i chars = _mm256_blendv_epi8(after, a, load32(before_mask_bytes + 32 - at));
        if (outside_table(chars) != 0) {
            put_whole_groups(p, at, out, w);
            return;
        }
        put_thirty_two(chars, out + w);
        // The next line begins after the run; a group begins there when the
        // characters before the run were whole groups.
        line_start = at % 4 == 0 ? line_end + len : nullptr;
        p += 32 + len;
        w += 24;
    }
    // Fewer than thirty-two bytes left (or than the block and its run):
    // sixteen at a time.
    wide_sse2(p, end, out, w);
}

struct avx2_step {
    void operator()(const byte*& p, const byte* end, byte* out, std::size_t& w) const { wide_avx2(p, end, out, w); }
};
#endif

}  // namespace

std::size_t decode_base64_plain(byte_view in, byte* out) { return decode_with(in, out, no_wide_step{}); }

#if NGSCREEN_HAVE_SSE2
std::size_t decode_base64_sse2(byte_view in, byte* out) { return decode_with(in, out, sse2_step{}); }
#endif

#if NGSCREEN_HAVE_AVX2
std::size_t decode_base64_avx2(byte_view in, byte* out) { return decode_with(in, out, avx2_step{}); }
#endif

std::size_t decode_base64(byte_view in, byte* out) {
#if NGSCREEN_HAVE_AVX2
    if (simd::use_avx2()) return decode_base64_avx2(in, out);
#endif
#if NGSCREEN_HAVE_SSE2
    if (simd::use_sse2()) return decode_base64_sse2(in, out);
#endif
    return decode_base64_plain(in, out);
}

transform_result decode_base64_whole_groups_plain(byte_view in, byte* out) {
    return decode_groups_with(in, out, no_wide_step{}).whole;
}

#if NGSCREEN_HAVE_SSE2
transform_result decode_base64_whole_groups_sse2(byte_view in, byte* out) {
    return decode_groups_with(in, out, sse2_step{}).whole;
}
#endif

#if NGSCREEN_HAVE_AVX2
transform_result decode_base64_whole_groups_avx2(byte_view in, byte* out) {
    return decode_groups_with(in, out, avx2_step{}).whole;
}
#endif

transform_result decode_base64_whole_groups(byte_view in, byte* out) {
#if NGSCREEN_HAVE_AVX2
    if (simd::use_avx2()) return decode_base64_whole_groups_avx2(in, out);
#endif
#if NGSCREEN_HAVE_SSE2
    if (simd::use_sse2()) return decode_base64_whole_groups_sse2(in, out);
#endif
    return decode_base64_whole_groups_plain(in, out);
}

}  // namespace ngscreen

// base64.cpp — the body decoder: one pass, four sextets a group.
// Bits gather in a local accumulator and are stored when a group is complete;
// an incomplete last group stores the bytes it has begun, with the bits it
// has, exactly as OR-ing sextets into a zero-filled area would leave them.
// Fast paths, each falling back to the byte loop below it: on x86-64,
// sixteen characters at once with SSE2 when all of them are in the table
// (most of a 76-character mail line); then four characters at once through
// the table; then one character at a time.
#include "transform/base64.h"

#include <bit>
#include <cstring>

#include "transform/base64_alphabet.h"

#include "base/simd.h"

namespace ngscreen {

namespace {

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
#endif

}  // namespace

std::size_t decode_base64(byte_view in, byte* out) {
    // A zero byte ends the text: it is in no table, so the fast paths hand
    // it to the byte loop, which stops there (no pass ahead to find it).
    const byte* p = in.data();
    const byte* end = p + in.size();
    std::size_t w = 0;
    std::uint32_t acc = 0;
    int k = 0;
    while (p < end) {
#if NGSCREEN_HAVE_SSE2
        // Sixteen table characters in a row make four whole groups. Writing
        // twelve bytes never passes the sixteen read, so in place is safe.
        if (k == 0) {
            while (end - p >= 16) {
                const unsigned mask = decode_sixteen(p, out + w);
                if (mask == 0xFFFFu) {
                    p += 16;
                    w += 12;
                    continue;
                }
                // The whole groups before the first other byte go by fours.
                const unsigned run = static_cast<unsigned>(std::countr_zero(~mask));
                for (unsigned q = 0; q + 4 <= run; q += 4) {
                    const std::uint32_t g = (std::uint32_t(base64_values[p[0]]) << 18) |
                                            (std::uint32_t(base64_values[p[1]]) << 12) |
                                            (std::uint32_t(base64_values[p[2]]) << 6) | std::uint32_t(base64_values[p[3]]);
                    out[w] = byte(g >> 16);
                    out[w + 1] = byte(g >> 8);
                    out[w + 2] = byte(g);
                    w += 3;
                    p += 4;
                }
                break;
            }
            if (p == end) break;
        }
#endif
        // Fast path: four table characters in a row make a whole group.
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
        if (c == 0) break;
        const int v = base64_values[c];
        if (v < 0) continue;  // outside the table: skipped, the group goes on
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
    // An unfinished group: k sextets cover k bytes, the last of them holding
    // only the high bits that its sextet gave (the rest stay zero).
    if (k > 0) {
        const std::uint32_t g = acc << (6 * (4 - k));
        out[w] = byte(g >> 16);
        if (k >= 2) out[w + 1] = byte(g >> 8);
        if (k >= 3) out[w + 2] = byte(g);
        w += static_cast<std::size_t>(k);
    }
    return w;
}

}  // namespace ngscreen

// jis_to_sjis.cpp — the designation state machine. In the ASCII state the
// run up to the next ESC is copied at once (memchr); in the double-byte
// states each step takes a pair, through two small tables instead of the
// arithmetic's three data-dependent branches, and on x86-64 sixteen bytes
// (eight pairs) at a time with SSE2 while no ESC stands where a pair begins.
// The byte-at-a-time pair loop stays the path for everything else and the
// reference the wide path is tested against.
#include "transform/jis_to_sjis.h"

#include <array>
#include <bit>
#include <cstdint>

#include "base/simd.h"

namespace ngscreen {

namespace {

enum class jis_state { ascii, roman, jis1978, jis1983 };

constexpr byte esc = 0x1B;

bool roman_keeps(byte b) { return b <= 0x7E || (b >= 0xA1 && b <= 0xDF); }

// The pair arithmetic, modulo 256, as tables: the first byte alone gives the
// Shift_JIS lead byte; the first byte's parity and the second byte give the
// trail byte.
constexpr std::array<byte, 256> lead_table = [] {
    std::array<byte, 256> t{};
    for (unsigned b1 = 0; b1 < 256; ++b1) t[b1] = byte(((b1 + 1) / 2 + (b1 < 0x5F ? 0x70 : 0xB0)) & 0xFF);
    return t;
}();
constexpr std::array<std::array<byte, 256>, 2> trail_table = [] {
    std::array<std::array<byte, 256>, 2> t{};
    for (unsigned b2 = 0; b2 < 256; ++b2) {
        t[0][b2] = byte((b2 + 0x7E) & 0xFF);
        t[1][b2] = byte((b2 + (b2 < 0x60 ? 0x1F : 0x20)) & 0xFF);
    }
    return t;
}();

inline void convert_pair(const byte* in, byte* out) {
    const byte b1 = in[0], b2 = in[1];
    out[0] = lead_table[b1];
    out[1] = trail_table[b1 & 1][b2];
}

// Whether a designation begins at `r`.
inline bool designation_at(const byte* src, std::size_t r, std::size_t n) {
    if (src[r] != esc || r + 2 >= n) return false;
    const byte kind = src[r + 1], final = src[r + 2];
    return (kind == '(' && (final == 'B' || final == 'J')) || (kind == '$' && (final == '@' || final == 'B'));
}

#if NGSCREEN_HAVE_SSE2
// Eight pairs at once: the same arithmetic in 16-bit lanes, the first byte of
// each pair in the low half (memory order on x86). Writes all sixteen bytes
// when `may_overrun` or when no ESC begins a pair; returns how many of them
// count: 16, or the offset of the first ESC that begins a pair.
inline unsigned convert_eight_pairs(const byte* in, byte* out, bool may_overrun) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const unsigned escapes =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(char(esc))))) & 0x5555u;
    const unsigned valid = escapes ? static_cast<unsigned>(std::countr_zero(escapes)) : 16;
    if (valid < 16 && !may_overrun) return valid;
    const __m128i low = _mm_set1_epi16(0x00FF);
    const __m128i b1 = _mm_and_si128(v, low);
    const __m128i b2 = _mm_srli_epi16(v, 8);
    // Lead: (b1 + 1) / 2 + (b1 < 0x5F ? 0x70 : 0xB0).
    const __m128i b1_small = _mm_cmplt_epi16(b1, _mm_set1_epi16(0x5F));
    const __m128i lead_add = _mm_or_si128(_mm_and_si128(b1_small, _mm_set1_epi16(0x70)),
                                          _mm_andnot_si128(b1_small, _mm_set1_epi16(0xB0)));
    const __m128i lead = _mm_add_epi16(_mm_srli_epi16(_mm_add_epi16(b1, _mm_set1_epi16(1)), 1), lead_add);
    // Trail: b2 + 0x7E for an even b1; b2 + (b2 < 0x60 ? 0x1F : 0x20) for an odd one.
    const __m128i b2_small = _mm_cmplt_epi16(b2, _mm_set1_epi16(0x60));
    const __m128i odd_add = _mm_sub_epi16(_mm_set1_epi16(0x20), _mm_and_si128(b2_small, _mm_set1_epi16(1)));
    const __m128i odd = _mm_cmpeq_epi16(_mm_and_si128(b1, _mm_set1_epi16(1)), _mm_set1_epi16(1));
    const __m128i trail_add = _mm_or_si128(_mm_and_si128(odd, odd_add), _mm_andnot_si128(odd, _mm_set1_epi16(0x7E)));
    const __m128i trail = _mm_add_epi16(b2, trail_add);
    const __m128i pairs = _mm_or_si128(_mm_and_si128(lead, low), _mm_slli_epi16(trail, 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), pairs);
    return valid;
}

// The length of the run of data bytes at `in` (the first byte is data
// whatever it is) up to the next ESC, if it ends within sixteen bytes; 16
// when it does not. Copies the sixteen bytes when `may_overrun`.
inline unsigned copy_short_run(const byte* in, byte* out, bool may_overrun) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const unsigned escapes =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(char(esc))))) & 0xFFFEu;
    if (may_overrun) _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
    return escapes ? static_cast<unsigned>(std::countr_zero(escapes)) : 16;
}
#endif

}  // namespace

void convert_jis_pair(const byte in[2], byte out[2], bool& japanese_seen) {
    const unsigned b1 = in[0], b2 = in[1];
    // The halving works on the full value of b1 + 1: b1 = 0xFF gives
    // 0x80 + 0xB0, stored as 0x30.
    out[0] = byte(((b1 + 1) / 2 + (b1 < 0x5F ? 0x70 : 0xB0)) & 0xFF);
    if (b1 % 2 == 0)
        out[1] = byte((b2 + 0x7E) & 0xFF);
    else
        out[1] = byte((b2 + (b2 < 0x60 ? 0x1F : 0x20)) & 0xFF);
    japanese_seen = true;
}

std::size_t convert_jis_to_sjis(byte_view in, byte* out, bool& japanese_seen) {
    in = cut_at_zero(in);
    const byte* src = in.data();
    const std::size_t n = in.size();
    std::size_t r = 0, w = 0;
    jis_state state = jis_state::ascii;
#if NGSCREEN_HAVE_SSE2
    // A wide step may write all sixteen bytes of its block even when fewer
    // count, as long as that spoils no byte still to be read: when `out` is
    // another area (at least as long as the input, as for every caller), or,
    // converting in place, once the writing lags sixteen bytes behind the
    // reading (every designation adds three to the lag).
    const auto address = [](const byte* p) { return reinterpret_cast<std::uintptr_t>(p); };
    const bool apart = address(out) >= address(src + n) || address(out + n) <= address(src);
    const auto may_overrun = [&] { return apart || w + 16 <= r; };
#endif
    while (r < n) {
        if (designation_at(src, r, n)) {
            const byte kind = src[r + 1], final = src[r + 2];
            if (kind == '(') state = final == 'B' ? jis_state::ascii : jis_state::roman;
            else state = final == '@' ? jis_state::jis1978 : jis_state::jis1983;
            r += 3;
            continue;
        }
        switch (state) {
            case jis_state::ascii: {
#if NGSCREEN_HAVE_SSE2
                // Most runs in Japanese mail are a line feed or a short word.
                if (r + 16 <= n) {
                    const bool overrun = may_overrun();
                    const unsigned run = copy_short_run(src + r, out + w, overrun);
                    if (run < 16) {
                        if (!overrun) std::memmove(out + w, src + r, run);
                        r += run;
                        w += run;
                        break;
                    }
                }
#endif
                // Copy through to the next ESC (the byte at r itself is data).
                const void* next = r + 1 < n ? std::memchr(src + r + 1, esc, n - r - 1) : nullptr;
                const std::size_t stop = next ? static_cast<std::size_t>(static_cast<const byte*>(next) - src) : n;
                if (out + w != src + r) std::memmove(out + w, src + r, stop - r);
                w += stop - r;
                r = stop;
                break;
            }
            case jis_state::roman:
                if (roman_keeps(src[r])) out[w++] = src[r];
                ++r;
                break;
            case jis_state::jis1978:
            case jis_state::jis1983:
                // Pairs up to the next designation. Writing never passes
                // reading (w <= r), so the text may be converted in place.
                for (;;) {
#if NGSCREEN_HAVE_SSE2
                    while (r + 16 <= n) {
                        const unsigned valid = convert_eight_pairs(src + r, out + w, may_overrun());
                        if (valid < 16) {
                            // An ESC begins a pair at `valid`: the pairs before
                            // it, if the wide step did not write them.
                            const std::size_t stop = r + valid;
                            if (!may_overrun())
                                for (std::size_t k = r; k < stop; k += 2, w += 2) convert_pair(src + k, out + w);
                            else
                                w += valid;
                            r = stop;
                            if (valid) japanese_seen = true;
                            break;
                        }
                        r += 16;
                        w += 16;
                        japanese_seen = true;
                    }
#endif
                    if (r + 1 >= n) return w;  // a lone first byte at the end is dropped
                    if (designation_at(src, r, n)) break;
                    convert_pair(src + r, out + w);  // an ESC that designates nothing is data
                    japanese_seen = true;
                    r += 2;
                    w += 2;
                }
                break;
        }
    }
    return w;
}

}  // namespace ngscreen

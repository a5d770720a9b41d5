// iso2022jp_to_cp932.cpp — a designation at the read position switches the
// state; otherwise the state decides what one step reads and writes. On
// x86-64 with AVX2, long runs of the two commonest states go wide: pairs
// sixteen at a time by the Shift_JIS arithmetic where CP932 agrees with it,
// ASCII thirty-two bytes at a time; each stops where a plain step is needed.
#include "transform/charsets/iso2022jp_to_cp932.h"

#include <bit>
#include <cstring>

#include "transform/charsets/cp932_tables.h"
#include "transform/charsets/iso2022jp_to_cp932_paths.h"
#include "transform/charsets/jis_pairs_avx2.h"
#include "transform/wide_store.h"

namespace ngscreen {

namespace {

enum class jis_state { ascii, katakana, jis0208, jis0212 };

bool is_jis_byte(byte b) { return b >= 0x21 && b <= 0x7E; }

// A designation at `p` (n bytes from there, p[0] being ESC): its length
// and state, or 0 when the bytes start none of
//   ESC ( B, ESC ( J, ESC ( H  ascii     ESC ( I  katakana
//   ESC $ @, ESC $ B, ESC $ ( Q, ESC $ ( B  jis0208     ESC $ ( D  jis0212
std::size_t designation_at(const byte* p, std::size_t n, jis_state& state) {
    if (n < 3) return 0;
    if (p[1] == '(') {
        switch (p[2]) {
        case 'B':
        case 'J':
        case 'H': state = jis_state::ascii; return 3;
        case 'I': state = jis_state::katakana; return 3;
        default: return 0;
        }
    }
    if (p[1] != '$') return 0;
    if (p[2] == '@' || p[2] == 'B') {
        state = jis_state::jis0208;
        return 3;
    }
    if (p[2] != '(' || n < 4) return 0;
    switch (p[3]) {
    case 'Q':
    case 'B': state = jis_state::jis0208; return 4;
    case 'D': state = jis_state::jis0212; return 4;
    default: return 0;
    }
}

// Wide runs, for the pairs of the JIS X 0208 state and the bytes of the
// ASCII state: each returns the bytes read (as many are written) and stops
// before any byte it cannot take, a zero byte included.
struct no_wide {
    static std::size_t pairs(const byte*, std::size_t, byte*) { return 0; }
    static std::size_t ascii(const byte*, std::size_t, byte*) { return 0; }
};

template <class Wide>
[[gnu::always_inline]] inline std::size_t convert(byte_view in, byte* out, bool& japanese_seen) {
    const byte* p = in.data();
    const std::size_t n = in.size();
    std::size_t r = 0, w = 0;
    jis_state state = jis_state::ascii;
    jis_state before_shift_out = jis_state::ascii;
    bool shifted_out = false;
    while (r < n) {
        if (state == jis_state::jis0208) {
            const std::size_t k = Wide::pairs(p + r, n - r, out + w);
            if (k > 0) {
                japanese_seen = true;
                r += k;
                w += k;
                if (r == n) break;
            }
        } else if (state == jis_state::ascii) {
            const std::size_t k = Wide::ascii(p + r, n - r, out + w);
            r += k;
            w += k;
            if (r == n) break;
        }
        const byte c = p[r];
        if (c == 0) break;  // the text ends at its first zero byte
        if (c == 0x1B) {
            const std::size_t d = designation_at(p + r, n - r, state);
            if (d > 0) {
                r += d;
                continue;
            }
            out[w++] = c;  // an escape sequence this converter does not know
            ++r;
            continue;
        }
        // SO shifts to half-width katakana until SI (the 7-bit form mail
        // programs of some phones and old Unix systems write); both vanish.
        if (c == 0x0E || c == 0x0F) {
            if (c == 0x0E && !shifted_out) before_shift_out = state, state = jis_state::katakana, shifted_out = true;
            else if (c == 0x0F && shifted_out) state = before_shift_out, shifted_out = false;
            ++r;
            continue;
        }
        if ((state == jis_state::jis0208 || state == jis_state::jis0212) && is_jis_byte(c) && n - r >= 2 &&
            is_jis_byte(p[r + 1])) {
            const std::uint16_t code = state == jis_state::jis0208
                                           ? cp932_from_jis0208(c, p[r + 1])
                                           : cp932_from_jisx0212(static_cast<std::uint16_t>(c << 8 | p[r + 1]));
            r += 2;
            if (code) w += put_cp932(code, out + w, japanese_seen);
            continue;
        }
        out[w++] = state == jis_state::katakana && c >= 0x21 && c <= 0x5F ? static_cast<byte>(c + 0x80) : c;
        ++r;
    }
    return w;
}

#if NGSCREEN_HAVE_AVX2
// The 16-bit lanes of `jis` that lie in lo..hi, all ones (signed compares:
// every bound is below 0x8000).
NGSCREEN_TARGET_AVX2 inline __m256i in_range(__m256i jis, short lo, short hi) {
    return _mm256_andnot_si256(
        _mm256_or_si256(_mm256_cmpgt_epi16(_mm256_set1_epi16(lo), jis), _mm256_cmpgt_epi16(jis, _mm256_set1_epi16(hi))),
        _mm256_set1_epi16(-1));
}

struct avx2_wide {
    // Sixteen pairs at a time while all of them are arithmetic positions;
    // then the arithmetic positions before the first other one.
    NGSCREEN_TARGET_AVX2 static std::size_t pairs(const byte* p, std::size_t n, byte* out) {
        std::size_t r = 0;
        const __m256i lo_byte = _mm256_set1_epi16(0x00FF);
        while (n - r >= 32) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + r));
            // Each 16-bit lane holds one pair, row in its low byte; as
            // row << 8 | cell it is compared with the ranges.
            const __m256i row = _mm256_and_si256(v, lo_byte);
            const __m256i cell = _mm256_srli_epi16(v, 8);
            const __m256i jis = _mm256_or_si256(_mm256_slli_epi16(row, 8), cell);
            // Bytes 0x21-0x7E, both of each pair.
            const __m256i jis_bytes = _mm256_andnot_si256(
                _mm256_or_si256(_mm256_cmpgt_epi8(_mm256_set1_epi8(0x21), v), _mm256_cmpgt_epi8(v, _mm256_set1_epi8(0x7E))),
                _mm256_set1_epi8(-1));
            const __m256i both = _mm256_cmpeq_epi16(jis_bytes, _mm256_set1_epi16(-1));
            const __m256i arithmetic =
                _mm256_and_si256(both, _mm256_or_si256(_mm256_or_si256(in_range(jis, 0x2121, 0x217E), in_range(jis, 0x2421, 0x2473)),
                                                       _mm256_or_si256(_mm256_or_si256(in_range(jis, 0x2521, 0x2576),
                                                                                       in_range(jis, 0x3021, 0x4F53)),
                                                                       in_range(jis, 0x5021, 0x7426))));
            const unsigned ok = static_cast<unsigned>(_mm256_movemask_epi8(arithmetic));
            const __m256i sjis = jis_pairs_to_sjis_avx2(v);
            if (ok == 0xFFFFFFFFu) {
                // As many bytes written as read: in place, the write ends
                // where the read did.
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + r), sjis);
                r += 32;
                continue;
            }
            // The pairs before the first other one.
            const unsigned run = static_cast<unsigned>(std::countr_zero(~ok));  // even: lanes are pairs
            store_prefix_avx2(out + r, sjis, run);
            r += run;
            break;
        }
        return r;
    }

    // Bytes up to the next ESC or zero byte, copied.
    NGSCREEN_TARGET_AVX2 static std::size_t ascii(const byte* p, std::size_t n, byte* out) {
        std::size_t r = 0;
        while (n - r >= 32) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + r));
            // ESC, a zero byte, SO or SI (0x0E | 1 == 0x0F | 1 == 0x0F).
            const __m256i shift = _mm256_cmpeq_epi8(_mm256_or_si256(v, _mm256_set1_epi8(1)), _mm256_set1_epi8(0x0F));
            const unsigned stop = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_or_si256(
                _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(0x1B)), _mm256_cmpeq_epi8(v, _mm256_setzero_si256())),
                shift)));
            if (stop == 0) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + r), v);
                r += 32;
                continue;
            }
            const unsigned run = static_cast<unsigned>(std::countr_zero(stop));
            if (out != p) store_prefix_avx2(out + r, v, run);
            return r + run;
        }
        return r;
    }
};
#endif

}  // namespace

bool jis0208_pair_is_arithmetic(std::uint16_t jis) {
    const unsigned row = jis >> 8, cell = jis & 0xFF;
    if (row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E) return false;
    return (jis >= 0x2121 && jis <= 0x217E) || (jis >= 0x2421 && jis <= 0x2473) || (jis >= 0x2521 && jis <= 0x2576) ||
           (jis >= 0x3021 && jis <= 0x4F53) || (jis >= 0x5021 && jis <= 0x7426);
}

std::uint16_t sjis_arithmetic(unsigned row, unsigned cell) {
    const unsigned lead = (row + 1) / 2 + (row <= 0x5E ? 0x70 : 0xB0);
    const unsigned trail = row % 2 ? cell + (cell <= 0x5F ? 0x1F : 0x20) : cell + 0x7E;
    return static_cast<std::uint16_t>(lead << 8 | trail);
}

std::size_t convert_iso2022jp_to_cp932_plain(byte_view in, byte* out, bool& japanese_seen) {
    return convert<no_wide>(in, out, japanese_seen);
}

#if NGSCREEN_HAVE_AVX2
// Built for AVX2 as a whole, so that the wide runs inline into the loop
// and their constants stay in registers.
NGSCREEN_TARGET_AVX2 std::size_t convert_iso2022jp_to_cp932_avx2(byte_view in, byte* out, bool& japanese_seen) {
    return convert<avx2_wide>(in, out, japanese_seen);
}
#endif

std::size_t convert_iso2022jp_to_cp932(byte_view in, byte* out, bool& japanese_seen) {
#if NGSCREEN_HAVE_AVX2
    if (simd::use_avx2()) return convert_iso2022jp_to_cp932_avx2(in, out, japanese_seen);
#endif
    return convert_iso2022jp_to_cp932_plain(in, out, japanese_seen);
}

}  // namespace ngscreen

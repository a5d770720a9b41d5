// utf8_to_cp932.cpp — one character per step: the lead byte gives the
// length and the bounds of the second byte, the rest must be continuation
// bytes; the scalar value goes through the CP932 table. On x86-64 with AVX2,
// ASCII runs and runs of three-byte Japanese characters go wide first, each
// stopping where a plain step is needed.
#include "transform/utf8_to_cp932.h"

#include <bit>
#include <cstring>

#include "transform/cp932_tables.h"
#include "transform/utf8_to_cp932_paths.h"

namespace ngscreen {

namespace {

// What a wide run read and wrote; it stops before any byte it cannot take,
// a zero byte included.
struct wide_run {
    std::size_t read = 0;
    std::size_t written = 0;
    bool seen = false;
};

struct no_wide {
    static wide_run run(const byte*, std::size_t, byte*) { return {}; }
};

template <class Wide>
std::size_t convert(byte_view in, byte* out, bool& japanese_seen) {
    const byte* p = in.data();
    const std::size_t n = in.size();
    std::size_t r = 0, w = 0;
    while (r < n) {
        const wide_run run = Wide::run(p + r, n - r, out + w);
        r += run.read;
        w += run.written;
        if (run.seen) japanese_seen = true;
        if (r == n) break;
        const byte c = p[r];
        if (c == 0) break;  // the text ends at its first zero byte
        if (c < 0x80) {
            out[w++] = c;
            ++r;
            continue;
        }
        // Three bytes led by 0xE1-0xEC (kana, kanji, full-width forms: most
        // Japanese text): any two continuation bytes make a well-formed
        // character. Bounds: n - r >= 3 is checked first.
        if (c >= 0xE1 && c <= 0xEC && n - r >= 3 && (p[r + 1] & 0xC0) == 0x80 && (p[r + 2] & 0xC0) == 0x80) {
            const char32_t cp3 = static_cast<char32_t>((c & 0x0F) << 12 | (p[r + 1] & 0x3F) << 6 | (p[r + 2] & 0x3F));
            r += 3;
            if (const std::uint16_t code = cp932_from_unicode(cp3)) w += put_cp932(code, out + w, japanese_seen);
            continue;
        }
        // Length and the range of the second byte that keeps the sequence in
        // shortest form, off the surrogates and within U+10FFFF.
        std::size_t len = 0;
        byte lo = 0x80, hi = 0xBF;
        char32_t cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        }
        bool well_formed = len != 0 && n - r >= len && p[r + 1] >= lo && p[r + 1] <= hi;
        for (std::size_t k = 1; well_formed && k < len; ++k) {
            if ((p[r + k] & 0xC0) != 0x80) well_formed = false;
            cp = (cp << 6) | (p[r + k] & 0x3F);
        }
        if (!well_formed) {
            out[w++] = c;  // not UTF-8: the byte stays as it is
            ++r;
            continue;
        }
        r += len;  // the whole sequence is read before anything is written
        if (const std::uint16_t code = cp932_from_unicode(cp)) w += put_cp932(code, out + w, japanese_seen);
    }
    return w;
}

#if NGSCREEN_HAVE_AVX2
struct avx2_wide {
    NGSCREEN_TARGET_AVX2 static wide_run run(const byte* p, std::size_t n, byte* out) {
        wide_run run;
        std::size_t r = 0, w = 0;
        while (n - r >= 32) {
            // ASCII: copied while it lasts (a zero byte stops it).
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + r));
            const unsigned high = static_cast<unsigned>(_mm256_movemask_epi8(v));
            const unsigned zero = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_setzero_si256())));
            if ((high | zero) == 0) {
                // In place the write ends where the read did, or before.
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + w), v);
                r += 32;
                w += 32;
                continue;
            }
            const unsigned ascii = static_cast<unsigned>(std::countr_zero(high | zero));
            if (ascii > 0) {
                if (out + w != p + r) std::memmove(out + w, p + r, ascii);
                r += ascii;
                w += ascii;
                if (zero >> ascii & 1u) break;
                continue;
            }
            // Eight three-byte characters, four in each half of the
            // register (bytes 0-11 and 12-23; the load reads 28).
            const __m256i raw = _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + r))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + r + 12)), 1);
            // One character in each 32-bit lane: lead, second, third byte.
            const __m256i d = _mm256_shuffle_epi8(
                raw, _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1, 2, -1, 3, 4, 5, -1, 6, 7,
                                      8, -1, 9, 10, 11, -1));
            const __m256i lead = _mm256_and_si256(d, _mm256_set1_epi32(0xFF));
            const __m256i continuation = _mm256_cmpeq_epi32(_mm256_and_si256(d, _mm256_set1_epi32(0x00C0C000)),
                                                            _mm256_set1_epi32(0x00808000));
            const __m256i lead_ok = _mm256_andnot_si256(
                _mm256_or_si256(_mm256_or_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(0xE1), lead),
                                                _mm256_cmpgt_epi32(lead, _mm256_set1_epi32(0xEF))),
                                _mm256_cmpeq_epi32(lead, _mm256_set1_epi32(0xED))),
                continuation);
            const __m256i cp = _mm256_or_si256(
                _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(lead, _mm256_set1_epi32(0x0F)), 12),
                                _mm256_srli_epi32(_mm256_and_si256(d, _mm256_set1_epi32(0x3F00)), 2)),
                _mm256_srli_epi32(_mm256_and_si256(d, _mm256_set1_epi32(0x3F0000)), 16));
            // U+FFFF, the last entry of the last page, is left to the plain
            // step: the gather reads two entries.
            const __m256i fetch = _mm256_andnot_si256(_mm256_cmpeq_epi32(cp, _mm256_set1_epi32(0xFFFF)), lead_ok);
            // Page of cp >> 8 (0x10-0xFF here): the top byte of the four
            // bytes that end at it.
            const __m256i page = _mm256_srli_epi32(
                _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(cp932_data::k_cp932_page_of),
                                            _mm256_sub_epi32(_mm256_srli_epi32(cp, 8), _mm256_set1_epi32(3)), fetch, 1),
                24);
            const __m256i entry = _mm256_or_si256(_mm256_slli_epi32(page, 8), _mm256_and_si256(cp, _mm256_set1_epi32(0xFF)));
            const __m256i code = _mm256_and_si256(
                _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(&cp932_data::k_cp932_pages[0][0]),
                                            entry, fetch, 2),
                _mm256_set1_epi32(0xFFFF));
            const __m256i two_byte = _mm256_and_si256(fetch, _mm256_cmpgt_epi32(code, _mm256_set1_epi32(0xFF)));
            const unsigned good = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(two_byte)));
            // Each code's two bytes, lead first, the eight side by side.
            const __m256i bytes = _mm256_permute4x64_epi64(
                _mm256_shuffle_epi8(code, _mm256_setr_epi8(1, 0, 5, 4, 9, 8, 13, 12, -1, -1, -1, -1, -1, -1, -1, -1, 1, 0,
                                                           5, 4, 9, 8, 13, 12, -1, -1, -1, -1, -1, -1, -1, -1)),
                0x08);
            if (good == 0xFFu) {
                // Sixteen bytes for twenty-four read.
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + w), _mm256_castsi256_si128(bytes));
                r += 24;
                w += 16;
                run.seen = true;
                continue;
            }
            const unsigned chars = static_cast<unsigned>(std::countr_zero(~good & 0xFFu));
            if (chars > 0) {
                alignas(16) byte block[16];
                _mm_store_si128(reinterpret_cast<__m128i*>(block), _mm256_castsi256_si128(bytes));
                std::memcpy(out + w, block, 2 * chars);
                r += 3 * chars;
                w += 2 * chars;
                run.seen = true;
            }
            break;
        }
        run.read = r;
        run.written = w;
        return run;
    }
};
#endif

}  // namespace

std::size_t convert_utf8_to_cp932_plain(byte_view in, byte* out, bool& japanese_seen) {
    return convert<no_wide>(in, out, japanese_seen);
}

#if NGSCREEN_HAVE_AVX2
std::size_t convert_utf8_to_cp932_avx2(byte_view in, byte* out, bool& japanese_seen) {
    return convert<avx2_wide>(in, out, japanese_seen);
}
#endif

std::size_t convert_utf8_to_cp932(byte_view in, byte* out, bool& japanese_seen) {
#if NGSCREEN_HAVE_AVX2
    if (simd::machine_has_avx2()) return convert_utf8_to_cp932_avx2(in, out, japanese_seen);
#endif
    return convert_utf8_to_cp932_plain(in, out, japanese_seen);
}

}  // namespace ngscreen

// utf8_to_cp932.cpp — one character per step: the lead byte gives the
// length and the bounds of the second byte, the rest must be continuation
// bytes; the scalar value goes through the CP932 table. On x86-64 with AVX2,
// ASCII runs and runs of three-byte Japanese characters go wide first, each
// stopping where a plain step is needed.
#include "transform/charsets/utf8_to_cp932.h"

#include <algorithm>
#include <bit>
#include <utility>
#include <cstring>

#include "base/sjis_lead.h"
#include "transform/charsets/cp932_tables.h"
#include "transform/charsets/unicode_fold.h"
#include "transform/charsets/utf8_to_cp932_paths.h"
#include "transform/wide_store.h"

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

// Puts the CP932 characters of out[from, to) in the opposite order, each
// two-byte code kept whole: its bytes are swapped first, then the whole
// range is reversed.
void reverse_characters(byte* out, std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
        const byte c = out[k];
        if (is_sjis_lead(c) && k + 1 < to) {
            std::swap(out[k], out[k + 1]);
            ++k;
        }
    }
    std::reverse(out + from, out + to);
}

// What a converter writes for a character CP932 has no code for. A
// right-to-left override (U+202E) starts text shown in the opposite order,
// up to the pop (U+202C), the paragraph's end or the text's end, where
// `reverse_from` closes it: the reader sees it reversed, and so the text
// holds it reversed.
[[gnu::noinline]] std::size_t put_uncoded(char32_t cp, byte* out, std::size_t w, std::size_t& reverse_from,
                                          bool& japanese_seen) {
    if (cp == 0x202E) {
        if (reverse_from == npos) reverse_from = w;
        return 0;
    }
    if (cp == 0x202C || cp == 0x2029) {
        if (reverse_from != npos) reverse_characters(out, reverse_from, w);
        reverse_from = npos;
        return 0;
    }
    return put_unicode_fold(cp, out + w, japanese_seen);
}

template <class Wide>
[[gnu::always_inline]] inline std::size_t convert(byte_view in, byte* out, bool& japanese_seen) {
    const byte* p = in.data();
    const std::size_t n = in.size();
    std::size_t r = 0, w = 0;
    std::size_t reverse_from = npos;  // where reversed text began, when it is open
    // Where the wide run is tried again after it took nothing: text it
    // cannot take (bytes that are not UTF-8, half-width katakana) goes
    // through the loop below for a stretch instead of paying a failed wide
    // attempt a character.
    std::size_t wide_from = 0;
    while (r < n) {
        // Reversed text goes a character at a time, so that its line end is seen.
        if (reverse_from == npos && r >= wide_from) {
            const wide_run run = Wide::run(p + r, n - r, out + w);
            r += run.read;
            w += run.written;
            if (run.seen) japanese_seen = true;
            if (r == n) break;
            if (run.read == 0) wide_from = r + 32;
        }
        const byte c = p[r];
        if (c == 0) break;  // the text ends at its first zero byte
        if (c < 0x80) {
            if (c == '\n' && reverse_from != npos) {
                reverse_characters(out, reverse_from, w);
                reverse_from = npos;
            }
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
            else w += put_uncoded(cp3, out, w, reverse_from, japanese_seen);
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
        else w += put_uncoded(cp, out, w, reverse_from, japanese_seen);
    }
    if (reverse_from != npos) reverse_characters(out, reverse_from, w);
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
                if (out + w != p + r) store_prefix_avx2(out + w, v, ascii);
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
            // The codes one at a time from the scalar values, while each
            // has two bytes.
            const unsigned whole = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(lead_ok)));
            const unsigned chars = static_cast<unsigned>(std::countr_zero(~whole & 0x1FFu));
            // Two values in each 64-bit word, moved out through registers
            // (a wide store read back in pieces stalls).
            const __m128i cp_low = _mm256_castsi256_si128(cp), cp_high = _mm256_extracti128_si256(cp, 1);
            const std::uint64_t values[4] = {
                static_cast<std::uint64_t>(_mm_cvtsi128_si64(cp_low)), static_cast<std::uint64_t>(_mm_extract_epi64(cp_low, 1)),
                static_cast<std::uint64_t>(_mm_cvtsi128_si64(cp_high)), static_cast<std::uint64_t>(_mm_extract_epi64(cp_high, 1))};
            unsigned k = 0;
            for (; k < chars; ++k) {
                const std::uint16_t code =
                    cp932_from_unicode(static_cast<char32_t>(values[k / 2] >> (k % 2 * 32) & 0xFFFF));
                if (code <= 0xFF) break;
                out[w] = static_cast<byte>(code >> 8);
                out[w + 1] = static_cast<byte>(code);
                w += 2;
            }
            r += 3 * k;
            if (k > 0) run.seen = true;
            if (k == 8) continue;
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
// Built for AVX2 as a whole, so that the wide runs inline into the loop
// and their constants stay in registers.
NGSCREEN_TARGET_AVX2 std::size_t convert_utf8_to_cp932_avx2(byte_view in, byte* out, bool& japanese_seen) {
    return convert<avx2_wide>(in, out, japanese_seen);
}
#endif

utf8_char read_utf8_char(byte_view at) {
    if (at.empty()) return {};
    const byte c = at[0];
    if (c < 0x80) return {c, 1};
    // Length, and the range of the second byte that keeps the sequence in
    // shortest form, off the surrogates and within U+10FFFF.
    std::size_t len = 0;
    byte lo = 0x80, hi = 0xBF;
    char32_t cp = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3, cp = c & 0x0F;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4, cp = c & 0x07;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    }
    if (len == 0 || at.size() < len || at[1] < lo || at[1] > hi) return {};
    for (std::size_t k = 1; k < len; ++k) {
        if ((at[k] & 0xC0) != 0x80) return {};
        cp = (cp << 6) | (at[k] & 0x3F);
    }
    return {cp, len};
}

transform_result convert_utf8_to_cp932_exact(byte_view in, byte* out) {
    transform_result r;
    while (r.used < in.size()) {
        const utf8_char ch = read_utf8_char(in.subspan(r.used));
        if (ch.length == 0) {
            r.stop = transform_stop::error;
            return r;
        }
        const std::uint16_t code = cp932_from_unicode(ch.value);
        if (code == 0) {
            r.stop = transform_stop::unmapped;
            return r;
        }
        // Written after the whole sequence is read, and never longer than
        // it: in place stays behind the reading.
        if (code > 0xFF) out[r.written++] = static_cast<byte>(code >> 8);
        out[r.written++] = static_cast<byte>(code & 0xFF);
        r.used += ch.length;
    }
    return r;
}

std::size_t convert_utf8_to_cp932(byte_view in, byte* out, bool& japanese_seen) {
#if NGSCREEN_HAVE_AVX2
    if (simd::use_avx2()) return convert_utf8_to_cp932_avx2(in, out, japanese_seen);
#endif
    return convert_utf8_to_cp932_plain(in, out, japanese_seen);
}

}  // namespace ngscreen

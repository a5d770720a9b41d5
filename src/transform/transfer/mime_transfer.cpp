// mime_transfer.cpp — base64 with a running group of sextets; the two
// quoted-printable forms share one loop that differs only in "_".
#include "transform/transfer/mime_transfer.h"

#include <array>
#include <bit>
#include <cstring>

#include "transform/transfer/base64_alphabet.h"
#include "transform/transfer/mime_transfer_paths.h"
#include "transform/wide_store.h"

namespace ngscreen {

namespace {

// The 64 characters' values; -1 for any other byte, "=" included (the pad
// ends a group here, it is no sextet).
constexpr std::array<std::int8_t, 256> k_sextet = [] {
    std::array<std::int8_t, 256> t = base64_values;
    t['='] = -1;
    return t;
}();

int hex_value(byte c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::size_t decode_qp(byte_view in, byte* out, bool underscore_is_space) {
    in = cut_at_zero(in);
    const byte* p = in.data();
    const std::size_t n = in.size();
    std::size_t r = 0, w = 0;
    while (r < n) {
        const byte c = p[r];
        if (c != '=') {
            out[w++] = underscore_is_space && c == '_' ? byte{' '} : c;
            ++r;
            continue;
        }
        if (n - r >= 3 && hex_value(p[r + 1]) >= 0 && hex_value(p[r + 2]) >= 0) {
            out[w++] = static_cast<byte>(hex_value(p[r + 1]) << 4 | hex_value(p[r + 2]));
            r += 3;
            continue;
        }
        // A soft line break: "=", white space the encoder left, a line end.
        std::size_t k = r + 1;
        while (k < n && (p[k] == ' ' || p[k] == '\t')) ++k;
        if (k < n && p[k] == '\r' && k + 1 < n && p[k + 1] == '\n') ++k;
        if (k < n && p[k] == '\n') {
            r = k + 1;
            continue;
        }
        out[w++] = c;
        ++r;
    }
    return w;
}

}  // namespace

namespace {

// Whole groups decoded by a wide path: characters read, bytes written.
struct wide_run {
    std::size_t read = 0;
    std::size_t written = 0;
};

// No wide path: the plain steps do everything.
struct no_wide {
    static wide_run groups(const byte*, std::size_t, byte*) { return {}; }
};

// The decoder. `Wide::groups(p, n, out)` decodes whole groups from `p` (at
// most `n` bytes, none of them read past a zero byte, a pad or a group it
// cannot finish) and steps over skipped bytes between them; it is asked only
// where no group is begun.
template <class Wide>
[[gnu::always_inline]] inline std::size_t decode_base64_mime_with(byte_view in, byte* out) {
    std::size_t w = 0;
    std::uint32_t acc = 0;
    int k = 0;
    // Writes what a group of k sextets holds; a group of four is written as
    // it fills.
    const auto flush = [&] {
        if (k == 2) out[w++] = static_cast<byte>(acc >> 4);
        if (k == 3) {
            out[w++] = static_cast<byte>(acc >> 10);
            out[w++] = static_cast<byte>(acc >> 2);
        }
        acc = 0;
        k = 0;
    };
    const byte* p = in.data();
    const std::size_t n = in.size();
    std::size_t r = 0;
    while (r < n) {
        if (k == 0) {
            const wide_run run = Wide::groups(p + r, n - r, out + w);
            r += run.read;
            w += run.written;
            if (r == n) break;
        }
        // Four table characters in a row, with no group begun: one step
        // (most of a body's lines). Bounds: r + 4 <= n is checked first.
        if (k == 0 && n - r >= 4) {
            const int a = k_sextet[p[r]], b = k_sextet[p[r + 1]], c2 = k_sextet[p[r + 2]], d = k_sextet[p[r + 3]];
            if ((a | b | c2 | d) >= 0) {
                const std::uint32_t g = static_cast<std::uint32_t>(a) << 18 | static_cast<std::uint32_t>(b) << 12 |
                                        static_cast<std::uint32_t>(c2) << 6 | static_cast<std::uint32_t>(d);
                out[w] = static_cast<byte>(g >> 16);
                out[w + 1] = static_cast<byte>(g >> 8);
                out[w + 2] = static_cast<byte>(g);
                w += 3;
                r += 4;
                continue;
            }
        }
        const byte c = p[r++];
        if (c == 0) break;  // the text ends at its first zero byte
        if (c == '=') {
            flush();
            continue;
        }
        const int v = k_sextet[c];
        if (v < 0) continue;
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        if (++k == 4) {
            out[w] = static_cast<byte>(acc >> 16);
            out[w + 1] = static_cast<byte>(acc >> 8);
            out[w + 2] = static_cast<byte>(acc);
            w += 3;
            acc = 0;
            k = 0;
        }
    }
    flush();
    return w;
}

#if NGSCREEN_HAVE_AVX2
// Thirty-two characters: `valid` gets one bit for each that is in the table
// ("=" is not), and the return value holds the 24 bytes the thirty-two
// decode to in its low 24 bytes (meaningful where all are valid).
NGSCREEN_TARGET_AVX2 inline __m256i decode_thirty_two(const byte* p, unsigned& valid) {
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    // Classes by the high nibble and, per low nibble, which classes hold no
    // table character there; a character is in the table when its two
    // lookups share no bit. Bytes from 0x80 up have high nibble 8-F, whose
    // class (0x10) no low nibble allows.
    const __m256i lut_lo = _mm256_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A,
                                            0x1B, 0x1B, 0x1B, 0x1A, 0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                                            0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
    const __m256i lut_hi = _mm256_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10,
                                            0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08,
                                            0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
    // What to add to a character of each high nibble to get its sextet
    // (index 1 is "/", found apart: "+" and "/" share nibble 2).
    const __m256i lut_roll = _mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 19, 4,
                                              -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i hi = _mm256_and_si256(_mm256_srli_epi32(c, 4), nibble);
    const __m256i lo = _mm256_and_si256(c, nibble);
    const __m256i bad = _mm256_and_si256(_mm256_shuffle_epi8(lut_lo, lo), _mm256_shuffle_epi8(lut_hi, hi));
    valid = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bad, _mm256_setzero_si256())));
    const __m256i is_slash = _mm256_cmpeq_epi8(c, _mm256_set1_epi8('/'));
    const __m256i sextets = _mm256_add_epi8(c, _mm256_shuffle_epi8(lut_roll, _mm256_add_epi8(hi, is_slash)));
    // Pairs of sextets into 12 bits (the first one high), pairs of those into
    // the 24 bits of a group, each group's bytes high first, and the six
    // groups' bytes of the two halves side by side.
    const __m256i twelve = _mm256_maddubs_epi16(sextets, _mm256_set1_epi32(0x01400140));
    const __m256i groups = _mm256_madd_epi16(twelve, _mm256_set1_epi32(0x00011000));
    const __m256i ordered = _mm256_shuffle_epi8(
        groups, _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6, 5, 4, 10, 9, 8,
                                 14, 13, 12, -1, -1, -1, -1));
    return _mm256_permutevar8x32_epi32(ordered, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
}

struct avx2_wide {
    NGSCREEN_TARGET_AVX2 static wide_run groups(const byte* p, std::size_t n, byte* out) {
        std::size_t r = 0, w = 0;
        while (n - r >= 32) {
            unsigned valid = 0;
            const __m256i bytes = decode_thirty_two(p + r, valid);
            if (valid == 0xFFFFFFFFu) {
                // Twenty-four bytes for thirty-two read: in place, the write
                // ends before the next character to read.
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + w), _mm256_castsi256_si128(bytes));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out + w + 16), _mm256_extracti128_si256(bytes, 1));
                r += 32;
                w += 24;
                continue;
            }
            // The whole groups before the first other byte.
            const unsigned run = static_cast<unsigned>(std::countr_zero(~valid));
            const unsigned whole = run & ~3u;
            store_prefix_avx2(out + w, bytes, whole / 4 * 3);
            r += whole;
            w += whole / 4 * 3;
            // A group that does not end before the other byte, a pad or a
            // zero byte: the plain steps. A skipped byte between groups
            // (a line end): stepped over.
            const byte stop = p[r];
            if (run != whole || stop == '=' || stop == 0) break;
            ++r;
        }
        return {r, w};
    }
};
#endif

}  // namespace

std::size_t decode_base64_mime_plain(byte_view in, byte* out) { return decode_base64_mime_with<no_wide>(in, out); }

#if NGSCREEN_HAVE_AVX2
// Built for AVX2 as a whole, so that the wide runs inline into the loop
// and their constants stay in registers.
NGSCREEN_TARGET_AVX2 std::size_t decode_base64_mime_avx2(byte_view in, byte* out) {
    return decode_base64_mime_with<avx2_wide>(in, out);
}
#endif

std::size_t decode_base64_mime(byte_view in, byte* out) {
#if NGSCREEN_HAVE_AVX2
    if (simd::use_avx2()) return decode_base64_mime_avx2(in, out);
#endif
    return decode_base64_mime_plain(in, out);
}

std::size_t decode_quoted_printable_mime(byte_view in, byte* out) { return decode_qp(in, out, false); }

std::size_t decode_q_encoding(byte_view in, byte* out) { return decode_qp(in, out, true); }

}  // namespace ngscreen

// byte_span.cpp — the one substring search that every exact field, escape and
// delimiter test goes through.
#include "base/byte_span.h"

#include <algorithm>
#include <bit>
#include <functional>

#include "base/byte_span_paths.h"
#include "base/simd.h"

namespace ngscreen {

std::size_t find_bytes(byte_view hay, byte_view needle) {
    if (needle.empty()) return 0;
    if (needle.size() > hay.size()) return npos;
    if (needle.size() == 1) {
        const void* p = std::memchr(hay.data(), needle[0], hay.size());
        return p ? static_cast<const byte*>(p) - hay.data() : npos;
    }
    const byte first = needle[0];
    const byte* p = hay.data();
    const byte* last = hay.data() + (hay.size() - needle.size());
#if NGSCREEN_HAVE_SSE2
    // Sixteen positions a round: those whose first and last bytes both agree
    // with the needle's are compared whole. In mail a needle's first byte is
    // often common ("<" in ISO-2022-JP text every 100 bytes or so, "C" in a
    // header of base64 encoded words one byte in 64) while the pair of both
    // is rare, so memchr would stop far more often. A needle of up to 16
    // bytes costs at most 14 bytes of comparing a candidate; a longer one
    // could cost its whole length at every position of a made-up text, so
    // its candidates share the budget below, and past it the search goes
    // on by Boyer-Moore. The positions left at the end go on below.
    if (simd::use_sse2()) {
        const std::size_t m = needle.size();
        std::size_t long_budget = 64 + hay.size() / 16;
        while (p + 15 <= last) {
            unsigned bits = simd::first_last_mask(p, m - 1, first, needle[m - 1]);
            for (; bits != 0; bits &= bits - 1) {
                const byte* at = p + std::countr_zero(bits);
                if (std::memcmp(at + 1, needle.data() + 1, m - 2) == 0) return static_cast<std::size_t>(at - hay.data());
                if (m > 16 && long_budget-- == 0) {
                    const auto from = hay.begin() + (p - hay.data());
                    auto it = std::search(from, hay.end(), std::boyer_moore_searcher(needle.begin(), needle.end()));
                    return it == hay.end() ? npos : static_cast<std::size_t>(it - hay.begin());
                }
            }
            p += 16;
        }
    }
#endif
    // Walk candidate positions of the first byte with memchr and compare the
    // rest: no set-up, so a short haystack (a sub-part's header, searched a
    // dozen times) costs next to nothing. A haystack where the first byte is
    // common ("CCCC..." for "Content-Type:") stops memchr at nearly every
    // byte: once the candidates pass a budget of one in 16 bytes, the rest
    // goes through Boyer-Moore, whose tables cost about as much as a few dozen
    // candidates and whose search for a first occurrence stays linear in the
    // haystack whatever the bytes are.
    std::size_t budget = 64 + hay.size() / 16;
    while (p <= last) {
        if (budget-- == 0) {
            const auto from = hay.begin() + (p - hay.data());
            auto it = std::search(from, hay.end(), std::boyer_moore_searcher(needle.begin(), needle.end()));
            return it == hay.end() ? npos : static_cast<std::size_t>(it - hay.begin());
        }
        p = static_cast<const byte*>(std::memchr(p, first, static_cast<std::size_t>(last - p) + 1));
        if (!p) return npos;
        if (std::memcmp(p + 1, needle.data() + 1, needle.size() - 1) == 0)
            return static_cast<std::size_t>(p - hay.data());
        ++p;
    }
    return npos;
}

bool contains_any(byte_view hay, std::initializer_list<std::string_view> needles) {
#if NGSCREEN_HAVE_SSE2
    const std::string_view model = needles.size() > 0 ? *needles.begin() : std::string_view();
    bool one_frame = model.size() >= 2 && model.size() <= 16;
    for (const std::string_view n : needles)
        one_frame = one_frame && n.size() == model.size() && n.front() == model.front() && n.back() == model.back();
    if (one_frame && hay.size() >= model.size() + 15 && simd::use_sse2()) {
        // The same sixteen-position filter as find_bytes, once for all of them.
        const std::size_t m = model.size();
        const byte first = static_cast<byte>(model.front()), final = static_cast<byte>(model.back());
        const byte* p = hay.data();
        const byte* last = hay.data() + (hay.size() - m);
        for (; p + 15 <= last; p += 16) {
            unsigned bits = simd::first_last_mask(p, m - 1, first, final);
            for (; bits != 0; bits &= bits - 1) {
                const byte* at = p + std::countr_zero(bits);
                for (const std::string_view n : needles)
                    if (std::memcmp(at + 1, n.data() + 1, m - 2) == 0) return true;
            }
        }
        // The last positions: each needle over what is left.
        const byte_view rest = hay.subspan(static_cast<std::size_t>(p - hay.data()));
        for (const std::string_view n : needles)
            if (contains(rest, n)) return true;
        return false;
    }
#endif
    for (const std::string_view n : needles)
        if (contains(hay, n)) return true;
    return false;
}

}  // namespace ngscreen

namespace ngscreen {

#if NGSCREEN_HAVE_SSE2
namespace {

// The byte loop for the few positions left after the wide rounds.
std::size_t find_either_from(byte_view hay, std::size_t from, byte a, byte b) {
    for (std::size_t i = from; i < hay.size(); ++i)
        if (hay[i] == a || hay[i] == b) return i;
    return npos;
}

}  // namespace
#endif

std::size_t find_either_plain(byte_view hay, byte a, byte b) {
    if (hay.empty()) return npos;
    const void* pa = std::memchr(hay.data(), a, hay.size());
    const std::size_t at = pa ? static_cast<std::size_t>(static_cast<const byte*>(pa) - hay.data()) : hay.size();
    const void* pb = at > 0 ? std::memchr(hay.data(), b, at) : nullptr;
    if (pb) return static_cast<std::size_t>(static_cast<const byte*>(pb) - hay.data());
    return pa ? at : npos;
}

#if NGSCREEN_HAVE_SSE2
std::size_t find_either_sse2(byte_view hay, byte a, byte b) {
    const byte* const p = hay.data();
    const std::size_t n = hay.size();
    const __m128i va = _mm_set1_epi8(static_cast<char>(a)), vb = _mm_set1_epi8(static_cast<char>(b));
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i v = simd::load16(p + i);
        const unsigned m =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb))));
        if (m) return i + static_cast<std::size_t>(std::countr_zero(m));
    }
    return find_either_from(hay, i, a, b);
}
#endif

#if NGSCREEN_HAVE_AVX2
namespace {

// Lanes of the 32 bytes at `at` that equal either byte.
NGSCREEN_TARGET_AVX2 inline __m256i either_hits(const byte* at, __m256i va, __m256i vb) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    return _mm256_or_si256(_mm256_cmpeq_epi8(v, va), _mm256_cmpeq_epi8(v, vb));
}

}  // namespace

NGSCREEN_TARGET_AVX2 std::size_t find_either_avx2(byte_view hay, byte a, byte b) {
    const byte* const p = hay.data();
    const std::size_t n = hay.size();
    const __m256i va = _mm256_set1_epi8(static_cast<char>(a)), vb = _mm256_set1_epi8(static_cast<char>(b));
    std::size_t i = 0;
    // Two rounds of 32 at a time, tested together: one branch per 64 bytes.
    for (; i + 64 <= n; i += 64) {
        const __m256i h0 = either_hits(p + i, va, vb), h1 = either_hits(p + i + 32, va, vb);
        const __m256i h = _mm256_or_si256(h0, h1);
        if (!_mm256_testz_si256(h, h)) {
            const std::uint64_t m = static_cast<std::uint32_t>(_mm256_movemask_epi8(h0)) |
                                    (std::uint64_t(static_cast<std::uint32_t>(_mm256_movemask_epi8(h1))) << 32);
            return i + static_cast<std::size_t>(std::countr_zero(m));
        }
    }
    for (; i + 32 <= n; i += 32) {
        const unsigned m = static_cast<unsigned>(_mm256_movemask_epi8(either_hits(p + i, va, vb)));
        if (m) return i + static_cast<std::size_t>(std::countr_zero(m));
    }
    return find_either_from(hay, i, a, b);
}
#endif

std::size_t find_either(byte_view hay, byte a, byte b) {
#if NGSCREEN_HAVE_AVX2
    if (simd::use_avx2()) return find_either_avx2(hay, a, b);
#endif
#if NGSCREEN_HAVE_SSE2
    if (simd::use_sse2()) return find_either_sse2(hay, a, b);
#endif
    return find_either_plain(hay, a, b);
}

}  // namespace ngscreen

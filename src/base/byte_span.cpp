// byte_span.cpp — the one substring search that every exact field, escape and
// delimiter test goes through.
#include "base/byte_span.h"

#include <algorithm>
#include <bit>
#include <functional>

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
    {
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
    if (one_frame && hay.size() >= model.size() + 15) {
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

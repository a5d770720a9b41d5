// byte_span.cpp — the one substring search that every exact field, escape and
// delimiter test goes through.
#include "transform/byte_span.h"

#include <algorithm>
#include <functional>

namespace ngscreen {

std::size_t find_bytes(byte_view hay, byte_view needle) {
    if (needle.empty()) return 0;
    if (needle.size() > hay.size()) return npos;
    if (needle.size() == 1) {
        const void* p = std::memchr(hay.data(), needle[0], hay.size());
        return p ? static_cast<const byte*>(p) - hay.data() : npos;
    }
    // Walk candidate positions of the first byte with memchr and compare the
    // rest (at most 15 bytes a position). Longer needles go through
    // Boyer-Moore, whose search for a first occurrence stays linear in the
    // haystack whatever the bytes are.
    if (needle.size() >= 16) {
        auto it = std::search(hay.begin(), hay.end(),
                              std::boyer_moore_searcher(needle.begin(), needle.end()));
        return it == hay.end() ? npos : static_cast<std::size_t>(it - hay.begin());
    }
    const byte first = needle[0];
    const byte* p = hay.data();
    const byte* last = hay.data() + (hay.size() - needle.size());
    while (p <= last) {
        p = static_cast<const byte*>(std::memchr(p, first, static_cast<std::size_t>(last - p) + 1));
        if (!p) return npos;
        if (std::memcmp(p + 1, needle.data() + 1, needle.size() - 1) == 0)
            return static_cast<std::size_t>(p - hay.data());
        ++p;
    }
    return npos;
}

}  // namespace ngscreen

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
    // rest: no set-up, so a short haystack (a sub-part's header, searched a
    // dozen times) costs next to nothing. A haystack where the first byte is
    // common ("CCCC..." for "Content-Type:") stops memchr at nearly every
    // byte: once the candidates pass a budget of one in 16 bytes, the rest
    // goes through Boyer-Moore, whose tables cost about as much as a few dozen
    // candidates and whose search for a first occurrence stays linear in the
    // haystack whatever the bytes are.
    const byte first = needle[0];
    const byte* p = hay.data();
    const byte* last = hay.data() + (hay.size() - needle.size());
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

}  // namespace ngscreen

// delimiter_index.cpp — the shared index of "--" positions. A line holding
// "--" is hashed backwards from its line feed: prepending one byte to a text
// whose hash is known gives the next longer text's hash, so every "--" in
// the line gets the hash of the rest of its line in one pass over the line.
#include "decode/delimiter_index.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace ngscreen {

namespace {

// Polynomial hash modulo 2^64: text x0..xk-1 hashes to the sum of
// xi * base^(k-1-i), so appending c gives h * base + c and prepending c
// to a text of k bytes gives c * base^k + h.
constexpr std::uint64_t hash_base = 0x100000001b3ull;

std::uint32_t fold(std::uint64_t h) {
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9ull;
    return static_cast<std::uint32_t>(h >> 32);
}

}  // namespace

delimiter_index::key delimiter_index::key_of(byte_view boundary) {
    std::uint64_t h = 0;
    for (const byte c : boundary) {
        if (c == '\n') return {};
        h = h * hash_base + c;
    }
    return {fold(h), true};
}

bool delimiter_index::cover(byte_view region) {
    if (region.data() == region_ && region.size() == region_size_) return usable_;
    region_ = region.data();
    region_size_ = region.size();
    entries_.clear();
    usable_ = false;
    const std::size_t n = region.size();
    if (n >= std::numeric_limits<std::uint32_t>::max()) return false;
    const std::size_t budget = n / 8 + 4096;
    // Reserved, not touched: only the pages the entries fill are used.
    entries_.reserve(budget + 1);
    const byte* t = region.data();
    const auto add = [&](std::uint64_t h, std::size_t s) {
        entries_.push_back(static_cast<std::uint64_t>(fold(h)) << 32 | s);
    };
    std::size_t i = 0;
    while (i + 1 < n) {
        const void* dash = std::memchr(t + i, '-', n - i - 1);
        if (!dash) break;
        const std::size_t p = static_cast<std::size_t>(static_cast<const byte*>(dash) - t);
        if (t[p + 1] != '-') {
            i = p + 1;
            continue;
        }
        // p is the line's first "--" from i on; no delimiter line can begin
        // at or after p unless a line feed follows.
        const void* feed = std::memchr(t + p + 2, '\n', n - p - 2);
        if (!feed) break;
        const std::size_t q = static_cast<std::size_t>(static_cast<const byte*>(feed) - t);
        // Walk j from q down to p + 2; h hashes t[j, q) (the rest of the line
        // behind a "--" at j - 2), h2 hashes t[j, q - 2) when the line ends
        // in "--" (the boundary of a close delimiter line there).
        const bool closes = q >= p + 4 && t[q - 2] == '-' && t[q - 1] == '-';
        std::uint64_t h = 0, power = 1, h2 = 0, power2 = 1;
        for (std::size_t j = q;; --j) {
            const std::size_t s = j - 2;
            if (t[s] == '-' && t[s + 1] == '-') {
                add(h, s);
                if (closes && j <= q - 2) add(h2, s);
                // Checked at each entry: one line of dashes alone could pass it.
                if (entries_.size() > budget) {
                    entries_.clear();
                    entries_.shrink_to_fit();
                    return false;
                }
            }
            if (j == p + 2) break;
            const byte c = t[j - 1];
            h += c * power;
            power *= hash_base;
            if (j - 1 < q - 2) {
                h2 += c * power2;
                power2 *= hash_base;
            }
        }
        i = q + 1;
    }
    std::sort(entries_.begin(), entries_.end());
    usable_ = true;
    return true;
}

delimiter_hit delimiter_index::next(byte_view body, std::size_t from, byte_view boundary, key k) const {
    const std::size_t m = boundary.size() + 2;  // "--" boundary
    const std::size_t start = static_cast<std::size_t>(body.data() - region_);
    const std::size_t end = start + body.size();
    const std::uint64_t hash = static_cast<std::uint64_t>(k.hash) << 32;
    const byte* t = region_;
    auto it = std::lower_bound(entries_.begin(), entries_.end(), hash | (start + from));
    for (; it != entries_.end() && (*it & 0xffffffff00000000ull) == hash; ++it) {
        const std::size_t s = static_cast<std::size_t>(*it & 0xffffffffu);
        // A delimiter line here would not end inside the body: nor would
        // any later one.
        if (s + m >= end) break;
        // (An empty boundary has no bytes to compare, and maybe no address.)
        if (!boundary.empty() && std::memcmp(t + s + 2, boundary.data(), boundary.size()) != 0) continue;
        if (t[s + m] == '\n') return {s - start, delimiter_kind::delimiter, m + 1};
        if (s + m + 2 < end && t[s + m] == '-' && t[s + m + 1] == '-' && t[s + m + 2] == '\n')
            return {s - start, delimiter_kind::close_delimiter, m + 3};
    }
    return {npos, delimiter_kind::delimiter, 0};
}

}  // namespace ngscreen

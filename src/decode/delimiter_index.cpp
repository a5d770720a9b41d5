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

// Sorts entries that are already in the order of their positions (the low
// 32 bits): a stable sort on the hash alone then orders them wholly. Three
// counting passes of 11 bits each (one pass over the entries counts all
// three) replace a comparison sort's ~log2(n) passes; a short list is
// comparison-sorted, where the passes would cost more.
void sort_by_hash(std::vector<std::uint64_t>& entries) {
    const std::size_t n = entries.size();
    if (n < 4096) {
        std::sort(entries.begin(), entries.end());
        return;
    }
    constexpr int digits = 3, bits = 11;
    constexpr std::size_t radix = std::size_t{1} << bits;
    std::uint32_t counts[digits][radix + 1] = {};
    const auto digit = [](std::uint64_t e, int d) {
        return static_cast<std::size_t>(e >> (32 + bits * d)) & (radix - 1);
    };
    for (const std::uint64_t e : entries)
        for (int d = 0; d < digits; ++d) ++counts[d][digit(e, d) + 1];
    for (int d = 0; d < digits; ++d)
        for (std::size_t r = 1; r <= radix; ++r) counts[d][r] += counts[d][r - 1];
    std::vector<std::uint64_t> other(n);
    for (int d = 0; d < digits; ++d) {
        for (const std::uint64_t e : entries) other[counts[d][digit(e, d)]++] = e;
        entries.swap(other);
    }
}

}  // namespace

delimiter_index::key delimiter_index::key_of(byte_view boundary, delimiter_rules rules) {
    // Line-start keys are the rest of a line less its trailing blanks: a
    // boundary ending in one could not be found by its key.
    if (rules == delimiter_rules::line_start && !boundary.empty() &&
        (boundary.back() == ' ' || boundary.back() == '\t'))
        return {};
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
    usable_ = rules_ == delimiter_rules::anywhere ? cover_anywhere(region) : cover_line_start(region);
    if (usable_) sort_by_hash(entries_);
    return usable_;
}

bool delimiter_index::cover_line_start(byte_view region) {
    const std::size_t n = region.size();
    if (n >= std::numeric_limits<std::uint32_t>::max()) return false;
    const std::size_t budget = n / 8 + 4096;
    entries_.reserve(budget + 1);
    const byte* t = region.data();
    std::size_t line = 0;
    while (line < n) {
        const void* feed = std::memchr(t + line, '\n', n - line);
        const std::size_t q = feed ? static_cast<std::size_t>(static_cast<const byte*>(feed) - t) : n;
        if (q - line >= 2 && t[line] == '-' && t[line + 1] == '-') {
            // The rest of the line less its trailing blanks, hashed forwards;
            // h2 stops two bytes short, for a close delimiter line's "--".
            std::size_t r = q;
            while (r > line + 2 && (t[r - 1] == ' ' || t[r - 1] == '\t')) --r;
            const bool closes = r >= line + 4 && t[r - 2] == '-' && t[r - 1] == '-';
            std::uint64_t h = 0, h2 = 0;
            for (std::size_t j = line + 2; j < r; ++j) {
                if (j == r - 2) h2 = h;
                h = h * hash_base + t[j];
            }
            entries_.push_back(static_cast<std::uint64_t>(fold(h)) << 32 | line);
            if (closes) entries_.push_back(static_cast<std::uint64_t>(fold(h2)) << 32 | line);
            if (entries_.size() > budget) {
                entries_.clear();
                entries_.shrink_to_fit();
                return false;
            }
        }
        line = q + 1;
    }
    return true;
}

bool delimiter_index::serves(byte_view body) const {
    if (rules_ == delimiter_rules::anywhere) return true;
    const std::size_t start = static_cast<std::size_t>(body.data() - region_);
    const std::size_t end = start + body.size();
    const auto line_start = [&](std::size_t at) { return at == 0 || region_[at - 1] == '\n'; };
    return line_start(start) && (end == region_size_ || line_start(end));
}

bool delimiter_index::cover_anywhere(byte_view region) {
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
        const std::size_t line_first = entries_.size();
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
        // The line's entries went in from its end back: put them in the
        // order of their positions, as the sort expects.
        std::reverse(entries_.begin() + static_cast<std::ptrdiff_t>(line_first), entries_.end());
        i = q + 1;
    }
    return true;
}

delimiter_hit delimiter_index::next(byte_view body, std::size_t from, byte_view boundary, key k) const {
    if (rules_ == delimiter_rules::line_start) return next_line_start(body, from, boundary, k);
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

// Every entry is a line start inside the region, and so (serves(body)) a
// line start of the body once it lies inside it: the checks after the
// boundary's bytes are next_mime_delimiter's, bounded by the body's end.
delimiter_hit delimiter_index::next_line_start(byte_view body, std::size_t from, byte_view boundary, key k) const {
    const std::size_t m = boundary.size() + 2;  // "--" boundary
    const std::size_t start = static_cast<std::size_t>(body.data() - region_);
    const std::size_t end = start + body.size();
    const std::uint64_t hash = static_cast<std::uint64_t>(k.hash) << 32;
    const byte* t = region_;
    auto it = std::lower_bound(entries_.begin(), entries_.end(), hash | (start + from));
    for (; it != entries_.end() && (*it & 0xffffffff00000000ull) == hash; ++it) {
        const std::size_t s = static_cast<std::size_t>(*it & 0xffffffffu);
        if (s + m > end) break;
        if (!boundary.empty() && std::memcmp(t + s + 2, boundary.data(), boundary.size()) != 0) continue;
        std::size_t i = s + m;
        const bool close = end - i >= 2 && t[i] == '-' && t[i + 1] == '-';
        if (close) i += 2;
        while (i < end && (t[i] == ' ' || t[i] == '\t')) ++i;
        if (i == end || t[i] == '\n')
            return {s - start, close ? delimiter_kind::close_delimiter : delimiter_kind::delimiter,
                    (i < end ? i + 1 : end) - s};
    }
    return {npos, delimiter_kind::delimiter, 0};
}

delimiter_lease::delimiter_lease(link from_enclosing, byte_view part, bool changed, delimiter_rules rules)
    : link_(from_enclosing) {
    if (link_.index && !changed) {
        used_ = link_.index;
    } else if (link_.index && link_.region.data() == part.data() && link_.region.size() == part.size()) {
        owned_ = link_.index;
    } else if (!link_.index && link_.may_own) {
        owned_ = &made_.emplace(rules);
    }
}

const delimiter_index* delimiter_lease::lookup(byte_view body, delimiter_index::key k) {
    if (used_ && k.servable && used_->cover(link_.region) && used_->serves(body)) return used_;
    return nullptr;
}

delimiter_lease::link delimiter_lease::for_sub_part(byte_view sub_part) const {
    if (used_) return link_;
    if (owned_) return {owned_, sub_part, false};
    return {};
}

}  // namespace ngscreen

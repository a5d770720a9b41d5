// word_matcher.cpp — the trie is built breadth first from the sorted words:
// a node is a range of sorted words sharing a prefix, and its children are
// the sub-ranges that agree on the next byte, so siblings come out contiguous
// and in byte order without any per-node container.
// The search alternates between the filter, which hashes the four bytes at
// each position and tests one bit, eight positions per round without a
// branch, and the automaton, which runs from the root where the filter lets
// a position pass.
#include "screen/word_matcher.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>

#include "platform/large_pages.h"

namespace ngscreen {

namespace {

// Makes room for n elements once, in large pages when that is worth it.
template <class T>
void reserve_large(std::vector<T>& v, std::size_t n) {
    v.reserve(large_area_size(n * sizeof(T)) / sizeof(T));
    advise_large_pages(v.data(), v.capacity() * sizeof(T));
}

// The four bytes at `p`, the first one lowest, whatever the machine's order.
inline std::uint32_t load_le32(const byte* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    return v;
}

constexpr std::uint32_t hash_multiplier = 0x9E3779B1u;
// A second, independent hash: a position that passes the first set must
// pass the second too before the automaton runs.
constexpr std::uint32_t confirm_multiplier = 0x85EBCA77u;

}  // namespace

word_matcher::word_matcher(const std::vector<byte_view>& words) {
    reserve_large(word_sizes_, words.size());
    for (const byte_view& w : words) word_sizes_.push_back(w.size());
    // The words in byte order. Each sorts first by its first eight bytes as
    // one number (zeros after a shorter word's end), which orders as the
    // bytes do, and only words that agree on those are compared whole:
    // 100,000 words sort in a fifth of the time memcmp alone takes.
    struct keyed {
        std::uint64_t key;
        std::uint32_t word;
    };
    std::vector<keyed> sorted;
    reserve_large(sorted, words.size());
    for (std::uint32_t i = 0; i < words.size(); ++i) {
        if (words[i].empty()) continue;
        std::uint64_t key = 0;
        for (std::size_t j = 0; j < 8; ++j) key = key << 8 | (j < words[i].size() ? words[i][j] : 0);
        sorted.push_back({key, i});
    }
    if (sorted.empty()) return;
    empty_ = false;
    std::sort(sorted.begin(), sorted.end(), [&](const keyed& a, const keyed& b) {
        if (a.key != b.key) return a.key < b.key;
        const byte_view wa = words[a.word], wb = words[b.word];
        return std::lexicographical_compare(wa.begin(), wa.end(), wb.begin(), wb.end());
    });
    std::vector<std::uint32_t> order;
    reserve_large(order, sorted.size());
    for (const keyed& k : sorted) order.push_back(k.word);
    sorted = {};

    // At most one node a byte of the words, and the root: every area is
    // made that large once (never copied as it grows) and, when large,
    // advised to large pages (four 1 MB words make 4 million nodes).
    std::size_t bound = 1;
    for (const std::uint32_t w : order) bound += words[w].size();
    const auto reserve = [bound](auto& v) { reserve_large(v, bound); };
    struct range { std::uint32_t lo, hi; };  // the sorted words below a node
    std::vector<range> ranges;
    reserve(ranges);
    reserve(label_);
    reserve(fail_);
    reserve(out_);
    reserve(first_child_);
    reserve(child_count_);
    reserve(depth_);
    ranges.push_back({0, static_cast<std::uint32_t>(order.size())});
    label_.push_back(0);
    fail_.push_back(0);
    out_.push_back(none);
    first_child_.push_back(0);
    child_count_.push_back(0);
    depth_.push_back(0);
    for (std::size_t node = 0; node < ranges.size(); ++node) {
        range r = ranges[node];
        const std::size_t depth = depth_[node];
        // Words that end at this depth sort first in the range.
        std::uint32_t best = none;
        while (r.lo < r.hi && words[order[r.lo]].size() == depth) best = std::min(best, order[r.lo++]);
        out_[node] = best;
        first_child_[node] = static_cast<std::uint32_t>(ranges.size());
        std::uint16_t count = 0;
        for (std::uint32_t i = r.lo; i < r.hi;) {
            const byte c = words[order[i]][depth];
            std::uint32_t j = i + 1;
            while (j < r.hi && words[order[j]][depth] == c) ++j;
            ranges.push_back({i, j});
            label_.push_back(c);
            fail_.push_back(0);
            out_.push_back(none);
            first_child_.push_back(0);
            child_count_.push_back(0);
            depth_.push_back(static_cast<std::uint32_t>(depth + 1));
            ++count;
            i = j;
        }
        child_count_[node] = count;
    }
    ranges.clear();
    ranges.shrink_to_fit();

    for (std::uint32_t k = 0; k < child_count_[0]; ++k) root_next_[label_[first_child_[0] + k]] = first_child_[0] + k;
    // Nodes with many children (lead bytes of a Shift_JIS list have up to
    // 188) get a full row of 256 children, nearest the root first: one
    // load instead of a binary search, for the build's fail links and for
    // the search alike.
    std::size_t rows = 0;
    for (std::uint32_t node = 1; node < label_.size() && rows < max_dense_rows; ++node) rows += child_count_[node] >= dense_from;
    reserve_large(dense_, rows * 256);
    for (std::uint32_t node = 1; node < label_.size() && dense_.size() < rows * 256; ++node) {
        if (child_count_[node] < dense_from) continue;
        dense_row_.resize(node + 1, none);
        dense_row_[node] = static_cast<std::uint32_t>(dense_.size() / 256);
        dense_.resize(dense_.size() + 256, none);
        std::uint32_t* row = dense_.data() + dense_.size() - 256;
        for (std::uint32_t k = 0; k < child_count_[node]; ++k) row[label_[first_child_[node] + k]] = first_child_[node] + k;
    }
    // Breadth-first order is node order, so every fail link points at a node
    // already finished when it is taken.
    for (std::uint32_t node = 0; node < label_.size(); ++node) {
        for (std::uint32_t k = 0; k < child_count_[node]; ++k) {
            const std::uint32_t c_node = first_child_[node] + k;
            const byte c = label_[c_node];
            std::uint32_t f = node == 0 ? 0 : step(fail_[node], c);
            fail_[c_node] = f == c_node ? 0 : f;
            out_[c_node] = std::min(out_[c_node], out_[fail_[c_node]]);
        }
    }
    build_filter(words);
}

void word_matcher::build_filter(const std::vector<byte_view>& words) {
    std::size_t count = 0;
    for (const byte_view& w : words) count += !w.empty();
    // About 64 bits a word keeps the false passes of each set near 1 in 64,
    // and of both near 1 in 4,000. (A smaller first set that stays in the
    // first-level cache was tried: its extra passes cost more than it saved.)
    unsigned bits = 12;
    while (bits < 21 && (std::size_t(1) << bits) < count * 64) ++bits;
    filter_shift_ = 32 - bits;
    confirm_shift_ = 32 - bits;
    reserve_large(filter_, (std::size_t(1) << bits) / 64);
    reserve_large(confirm_, (std::size_t(1) << bits) / 64);
    filter_.assign((std::size_t(1) << bits) / 64, 0);
    confirm_.assign((std::size_t(1) << bits) / 64, 0);
    for (const byte_view& w : words) {
        if (w.empty()) continue;
        const std::size_t k = std::min<std::size_t>(w.size(), 4);
        std::uint32_t key = 0;
        for (std::size_t j = 0; j < k; ++j) key |= std::uint32_t(w[j]) << (8 * j);
        const std::uint32_t mask = k == 4 ? 0xFFFFFFFFu : (std::uint32_t(1) << (8 * k)) - 1;
        if (std::find(masks_, masks_ + mask_count_, mask) == masks_ + mask_count_) masks_[mask_count_++] = mask;
        const std::uint32_t h = (key * hash_multiplier) >> filter_shift_;
        filter_[h >> 6] |= std::uint64_t(1) << (h & 63);
        const std::uint32_t c = (key * confirm_multiplier) >> confirm_shift_;
        confirm_[c >> 6] |= std::uint64_t(1) << (c & 63);
    }
    if (bits <= 16) {
        reserve_large(filter_bytes_, std::size_t(1) << bits);
        filter_bytes_.assign(std::size_t(1) << bits, 0);
        for (std::size_t h = 0; h < filter_bytes_.size(); ++h) filter_bytes_[h] = (filter_[h >> 6] >> (h & 63)) & 1;
    }
    // The longest mask first: the one that most words use, in most lists.
    std::sort(masks_, masks_ + mask_count_, [](std::uint32_t a, std::uint32_t b) { return a > b; });
}

bool word_matcher::may_begin(std::uint32_t key) const {
    for (unsigned k = 0; k < mask_count_; ++k) {
        const std::uint32_t masked = key & masks_[k];
        const std::uint32_t h = (masked * hash_multiplier) >> filter_shift_;
        const std::uint32_t c = (masked * confirm_multiplier) >> confirm_shift_;
        if (((filter_[h >> 6] >> (h & 63)) & (confirm_[c >> 6] >> (c & 63)) & 1) != 0) return true;
    }
    return false;
}

bool word_matcher::confirmed(std::uint32_t key) const {
    const std::uint32_t c = ((key & masks_[0]) * confirm_multiplier) >> confirm_shift_;
    return (confirm_[c >> 6] >> (c & 63)) & 1;
}

// The first position at or after `from` where a word may begin, or n.
std::size_t word_matcher::next_candidate(const byte* text, std::size_t from, std::size_t n) const {
    std::size_t i = from;
    if (n < 4) return i;  // too short to hash: every position may begin a word
    const std::size_t last = n - 4;  // the last position with four bytes after it
    if (mask_count_ == 1 && !filter_bytes_.empty()) {
        const std::uint32_t mask = masks_[0];
        const byte* filter = filter_bytes_.data();
        const unsigned shift = filter_shift_;
        const auto passes = [&](std::size_t p) { return filter[((load_le32(text + p) & mask) * hash_multiplier) >> shift]; };
        while (i + 7 <= last) {
            unsigned hits = 0;
            for (unsigned k = 0; k < 8; ++k) hits |= passes(i + k);
            if (hits) {
                for (unsigned k = 0; k < 8; ++k)
                    if (passes(i + k) && confirmed(load_le32(text + i + k))) return i + k;
            }
            i += 8;
        }
    } else if (mask_count_ == 1) {
        const std::uint32_t mask = masks_[0];
        const std::uint64_t* filter = filter_.data();
        const unsigned shift = filter_shift_;
        // Eight positions a round, all of them tested before one branch.
        while (i + 7 <= last) {
            std::uint32_t hits = 0;
            for (unsigned k = 0; k < 8; ++k) {
                const std::uint32_t h = ((load_le32(text + i + k) & mask) * hash_multiplier) >> shift;
                hits |= std::uint32_t((filter[h >> 6] >> (h & 63)) & 1) << k;
            }
            for (; hits != 0; hits &= hits - 1) {
                const std::size_t p = i + static_cast<std::size_t>(std::countr_zero(hits));
                if (confirmed(load_le32(text + p))) return p;
            }
            i += 8;
        }
    }
    for (; i <= last; ++i)
        if (may_begin(load_le32(text + i))) return i;
    // The last three positions hold fewer than four bytes: they always pass.
    return i;
}

std::uint32_t word_matcher::child(std::uint32_t node, byte c) const {
    if (node < dense_row_.size() && dense_row_[node] != none) return dense_[std::size_t(dense_row_[node]) * 256 + c];
    const std::uint32_t first = first_child_[node];
    const std::uint32_t count = child_count_[node];
    if (count <= 8) {
        for (std::uint32_t k = 0; k < count; ++k)
            if (label_[first + k] == c) return first + k;
        return none;
    }
    const byte* begin = label_.data() + first;
    const byte* it = std::lower_bound(begin, begin + count, c);
    return it != begin + count && *it == c ? first + static_cast<std::uint32_t>(it - begin) : none;
}

std::uint32_t word_matcher::step(std::uint32_t state, byte c) const {
    while (state != 0) {
        const std::uint32_t next = child(state, c);
        if (next != none) return next;
        state = fail_[state];
    }
    return root_next_[c];
}

template <bool first_in_list>
std::optional<word_match> word_matcher::search(byte_view text) const {
    if (empty_) return std::nullopt;
    const byte* t = text.data();
    const std::size_t n = text.size();
    std::uint32_t best = none;
    std::size_t best_end = 0;
    std::size_t i = 0;
    for (;;) {
        i = next_candidate(t, i, n);
        if (i >= n) break;
        // The automaton from the root at a position the filter let pass. Every
        // word that occurs from here on begins at or after `start`.
        const std::size_t start = i;
        std::uint32_t state = 0;
        while (i < n) {
            state = step(state, t[i]);
            ++i;
            const std::uint32_t w = out_[state];
            if (w < best) {
                if (!first_in_list) return word_match{w, i - word_sizes_[w]};
                // The first time the chain's smallest word is reported is its
                // first occurrence: reports come in the order of their ends,
                // and a report seen again after a handover repeats one already
                // counted.
                best = w;
                best_end = i;
                if (best == 0) return word_match{best, best_end - word_sizes_[best]};
            }
            // A word still to be found begins inside the partial match at the
            // earliest. When that is short and began after `start`, the
            // filter goes on from its first byte.
            const std::uint32_t d = depth_[state];
            if (d < filter_span && i - d > start) {
                i -= d;
                break;
            }
        }
    }
    if (best == none) return std::nullopt;
    return word_match{best, best_end - word_sizes_[best]};
}

bool word_matcher::any_in(byte_view text) const { return search<false>(text).has_value(); }

std::optional<word_match> word_matcher::first_in_list_order(byte_view text) const { return search<true>(text); }

}  // namespace ngscreen

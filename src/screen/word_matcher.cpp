// word_matcher.cpp — the trie is built breadth first from the sorted words:
// a node is a range of sorted words sharing a prefix, and its children are
// the sub-ranges that agree on the next byte, so siblings come out contiguous
// and in byte order without any per-node container.
#include "screen/word_matcher.h"

#include <algorithm>
#include <numeric>

namespace ngscreen {

word_matcher::word_matcher(const std::vector<byte_view>& words) {
    word_sizes_.reserve(words.size());
    for (const byte_view& w : words) word_sizes_.push_back(w.size());
    std::vector<std::uint32_t> order;
    for (std::uint32_t i = 0; i < words.size(); ++i)
        if (!words[i].empty()) order.push_back(i);
    if (order.empty()) return;
    empty_ = false;
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return std::lexicographical_compare(words[a].begin(), words[a].end(), words[b].begin(), words[b].end());
    });

    struct range { std::uint32_t lo, hi; std::size_t depth; };
    std::vector<range> ranges{{0, static_cast<std::uint32_t>(order.size()), 0}};
    label_.push_back(0);
    fail_.push_back(0);
    out_.push_back(none);
    first_child_.push_back(0);
    child_count_.push_back(0);
    for (std::size_t node = 0; node < ranges.size(); ++node) {
        range r = ranges[node];
        // Words that end at this depth sort first in the range.
        std::uint32_t best = none;
        while (r.lo < r.hi && words[order[r.lo]].size() == r.depth) best = std::min(best, order[r.lo++]);
        out_[node] = best;
        first_child_[node] = static_cast<std::uint32_t>(ranges.size());
        std::uint16_t count = 0;
        for (std::uint32_t i = r.lo; i < r.hi;) {
            const byte c = words[order[i]][r.depth];
            std::uint32_t j = i + 1;
            while (j < r.hi && words[order[j]][r.depth] == c) ++j;
            ranges.push_back({i, j, r.depth + 1});
            label_.push_back(c);
            fail_.push_back(0);
            out_.push_back(none);
            first_child_.push_back(0);
            child_count_.push_back(0);
            ++count;
            i = j;
        }
        child_count_[node] = count;
    }
    ranges.clear();
    ranges.shrink_to_fit();

    for (std::uint32_t k = 0; k < child_count_[0]; ++k) root_next_[label_[first_child_[0] + k]] = first_child_[0] + k;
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
}

std::uint32_t word_matcher::child(std::uint32_t node, byte c) const {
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

bool word_matcher::any_in(byte_view text) const {
    if (empty_) return false;
    std::uint32_t state = 0;
    for (const byte c : text) {
        state = step(state, c);
        if (out_[state] != none) return true;
    }
    return false;
}

std::optional<word_match> word_matcher::first_in_list_order(byte_view text) const {
    if (empty_) return std::nullopt;
    std::uint32_t state = 0;
    std::uint32_t best = none;
    std::size_t best_end = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        state = step(state, text[i]);
        if (out_[state] < best) {
            // The first time the chain's smallest word is reported here is its
            // first occurrence, since an earlier one would have been reported.
            best = out_[state];
            best_end = i + 1;
            if (best == 0) break;
        }
    }
    if (best == none) return std::nullopt;
    return word_match{best, best_end - word_sizes_[best]};
}

}  // namespace ngscreen

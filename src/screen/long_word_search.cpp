// long_word_search.cpp — the two-way search of one long word
// (long_word_search.h).
#include "screen/long_word_search.h"

#include <algorithm>
#include <cstring>

namespace ngscreen {

namespace {

// The maximal suffix of `x` in the byte order (or in the reversed order):
// where it begins and its period. One pass, nothing kept but four numbers.
struct suffix_split {
    std::size_t start;
    std::size_t period;
};
suffix_split maximal_suffix(byte_view x, bool reversed) {
    // `start` is the best suffix so far, `j` the one it is compared with, k
    // bytes of the comparison done and p the period of the best suffix.
    std::size_t start = 0, j = 1, k = 0, p = 1;
    while (j + k < x.size()) {
        const byte a = x[j + k], b = x[start + k];
        if (a == b) {
            if (k + 1 == p) {
                j += p;
                k = 0;
            } else {
                ++k;
            }
        } else if ((a < b) != reversed) {
            j += k + 1;
            k = 0;
            p = j - start;
        } else {
            start = j;
            j = start + 1;
            k = 0;
            p = 1;
        }
    }
    return {start, p};
}

}  // namespace

// The critical factorization of a long word: of the two maximal suffixes,
// the later one splits the word where the local period equals the period of
// the right part.
long_word factorize_long_word(std::uint32_t index, byte_view w) {
    const suffix_split a = maximal_suffix(w, false), b = maximal_suffix(w, true);
    const suffix_split split = a.start >= b.start ? a : b;
    long_word lw{w, index, false, split.start, split.period};
    // The whole word has that period when the left part repeats one period
    // further on; otherwise any shift up to the longer part is safe.
    lw.periodic = split.start + split.period <= w.size() &&
                  std::memcmp(w.data(), w.data() + split.period, split.start) == 0;
    if (!lw.periodic) lw.period = std::max(split.start, w.size() - split.start) + 1;
    return lw;
}

// The first occurrence of the long word at or after `from`, or text.size().
// Two-way: the right part (from the critical position) is compared left to
// right, then the left part right to left; a mismatch in the right part
// shifts by as much as was matched there, a whole match by the period. For
// a periodic word, `memory` bytes at the front are known to match after a
// shift by the period and are not compared again. Every text byte is
// compared a bounded number of times: O(text + word).
std::size_t find_long_word(const long_word& lw, byte_view text, std::size_t from) {
    const byte* x = lw.bytes.data();
    const std::size_t m = lw.bytes.size();
    const std::size_t n = text.size();
    const std::size_t left = lw.left;
    std::size_t memory = 0;  // bytes at the front already known to match
    for (std::size_t pos = from; pos <= n && n - pos >= m;) {
        const byte* y = text.data() + pos;
        std::size_t i = std::max(left, memory);
        while (i < m && x[i] == y[i]) ++i;
        if (i < m) {
            pos += i - left + 1;
            memory = 0;
            continue;
        }
        std::size_t k = left;
        while (k > memory && x[k - 1] == y[k - 1]) --k;
        if (k <= memory) return pos;
        pos += lw.period;
        memory = lw.periodic ? m - lw.period : 0;
    }
    return n;
}

}  // namespace ngscreen

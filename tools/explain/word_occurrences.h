// word_occurrences.h — every word of the list that occurs in a text, not
// only the first one the filter stops at: what the batch summary counts
// ("matches per word", "words that never matched").
// In: the list's words (built once into an index, then shared read-only by
//   any number of threads) and a text, read to its end.
// Out: the indices of the words that occur, ascending, each once.
// Semantics: the filter's: exact bytes, anywhere, case counts.
// How: a bit per first two bytes of some word (256 bits for one-byte
//   words) skips the positions where no word begins; at the others, a hash
//   look-up for each word length the list has.
// Cost: one pass over the text; at a position that passes the bit test,
//   one look-up per distinct word length. Memory: 8 KB plus the words' views.
#pragma once

#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/byte_span.h"

namespace ngscreen::explain {

class word_occurrences {
public:
    explicit word_occurrences(const std::vector<byte_view>& words);
    std::vector<std::size_t> in(byte_view text) const;

private:
    std::vector<std::uint64_t> pairs_;  // bit a << 8 | b: some word of two or more bytes begins "ab"
    std::uint64_t singles_[4] = {};     // bit a: a one-byte word "a"
    std::vector<std::size_t> lengths_;  // the word lengths of two or more bytes, ascending
    // word bytes -> the indices of the words with those bytes (duplicates too)
    std::unordered_map<std::string_view, std::vector<std::size_t>> words_;
};

}  // namespace ngscreen::explain

// word_containment.h — for each word of a set, the first-ranked other word
// of the set that stands inside it: the list check's `redundant` finding.
// In: distinct, non-empty words, each with a rank (the list check gives
//   line numbers); any bytes.
// Out: for word i, the smallest rank among the words of the set that are
//   shorter than it and occur in it as a substring, or `no_word` when none
//   does. Equal words are not allowed in (the caller keeps one of each).
// How: one Aho-Corasick automaton over all the words; each word is then run
//   through it once. Every automaton state keeps the smallest rank of the
//   words that end there or on its failure chain, so a position costs one
//   look-up however many words end at it. At the last byte of a word the
//   state reached is the word itself; its failure link gives the words that
//   are proper suffixes of it, which leaves the word itself out.
// Cost: linear in the total bytes of the words, for building and for the
//   runs alike (each failure-link step is paid for by a byte read before,
//   as in any Aho-Corasick search), whatever the words hold: "a", "aa",
//   "aaa", ... cost no more per byte than unrelated words. Comparing each
//   word's pieces of every length with the others would be cubic there.
// Memory: about 24 bytes per trie node (at most one per byte of the words)
//   plus a hash table of children of 24 to 48 bytes per node.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "base/byte_span.h"

namespace ngscreen::list {

inline constexpr std::size_t no_word = std::numeric_limits<std::size_t>::max();

struct ranked_word {
    byte_view bytes;
    std::size_t rank = 0;
};

std::vector<std::size_t> smallest_contained(const std::vector<ranked_word>& words);

}  // namespace ngscreen::list

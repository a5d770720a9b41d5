// long_word_search.h — the single-word search word_matcher (word_matcher.h)
// runs for a word longer than its trie holds: two-way, the word's critical
// factorization kept as two numbers and a flag, no table.
// In: a word of at least one byte (its bytes stay where they are while the
//   long_word is used: only a view is kept); a text and where to start.
// Out: factorize_long_word gives the word's factorization;
//   find_long_word the first occurrence at or after `from`, or text.size()
//   when there is none.
// Bad input: `from` past the text's end gives text.size(); a word longer
//   than the rest of the text gives text.size(). Nothing is read outside
//   the word and the text.
// Cost: factorizing is linear in the word, with nothing kept but four
//   numbers; a search takes at most 2 x (text + word) byte comparisons
//   whatever the text (it never moves back, and on a periodic word it
//   shifts by the period and does not compare again what the period
//   already matched). No memory is taken.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/byte_span.h"

namespace ngscreen {

// A long word and its critical factorization: `left` bytes before the
// critical position, the period of the right part, and whether the whole
// word has that period (when it has not, `period` is a safe shift instead).
struct long_word {
    byte_view bytes;  // a view into the caller's list
    std::uint32_t word;  // its index in the list
    bool periodic;
    std::size_t left;
    std::size_t period;
};

long_word factorize_long_word(std::uint32_t index, byte_view w);

std::size_t find_long_word(const long_word& lw, byte_view text, std::size_t from);

}  // namespace ngscreen

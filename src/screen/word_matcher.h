// word_matcher.h — finds which words of a list occur in a text, all words in
// one pass (an Aho-Corasick automaton built once per list).
// Semantics, one rule a line:
//   a word occurs when its bytes stand anywhere in the text, exactly, with
//     case ("ab" occurs in "xaby", not in "xAby");
//   the match reported is the occurring word that comes first in the list,
//     at its first occurrence (words "b", "a" on "ab": "b", at offset 1);
//   the empty word is never searched (a list never holds one).
// Cost: building is linear in the total word length (plus a sort); a search
//   is linear in the text, however many words there are. Memory about 16
//   bytes per trie node.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "transform/byte_span.h"

namespace ngscreen {

struct word_match {
    std::size_t word;    // index in the list
    std::size_t offset;  // where its first occurrence begins in the text
};

class word_matcher {
public:
    word_matcher() = default;
    explicit word_matcher(const std::vector<byte_view>& words);

    // True when any word occurs; stops at the first occurrence of any word.
    bool any_in(byte_view text) const;
    // The first word of the list that occurs, at its first occurrence.
    std::optional<word_match> first_in_list_order(byte_view text) const;

private:
    static constexpr std::uint32_t none = 0xFFFFFFFFu;
    std::uint32_t step(std::uint32_t state, byte c) const;
    std::uint32_t child(std::uint32_t node, byte c) const;

    std::vector<std::size_t> word_sizes_;
    // Trie nodes in breadth-first order; node 0 is the root. The children of
    // a node are contiguous and sorted by their label.
    std::vector<byte> label_;
    std::vector<std::uint32_t> first_child_;
    std::vector<std::uint16_t> child_count_;
    std::vector<std::uint32_t> fail_;
    std::vector<std::uint32_t> out_;  // smallest word index ending here or on the fail chain
    std::uint32_t root_next_[256] = {};
    bool empty_ = true;
};

}  // namespace ngscreen

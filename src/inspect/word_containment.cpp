// word_containment.cpp — a trie with failure links, its children in one
// open-addressing hash table keyed by (node, byte); nodes put in
// breadth-first order by a counting sort on their depth. Node numbers are
// 32 bits wide unless the words hold four billion bytes or more.
#include "inspect/word_containment.h"

#include <algorithm>

namespace ngscreen::list {

namespace {

// Builds the automaton with node numbers of type Index, then runs each word through it; the result
// holds, in input order, the rank of the best-ranked shorter word found inside that word, or
// no_word.
template <class Index>
std::vector<std::size_t> smallest_contained_with(const std::vector<ranked_word>& words) {
    constexpr Index none = std::numeric_limits<Index>::max();
    std::size_t total = 0, longest = 0;
    for (const ranked_word& w : words) {
        total += w.bytes.size();
        longest = std::max(longest, w.bytes.size());
    }
    // Nodes never outnumber the words' bytes plus the root, so a table of at least twice that many
    // slots stays at most half full and every probe ends.
    const std::size_t max_nodes = total + 1;

    // Children: key (node << 8 | byte) + 1, so that 0 marks a free slot.
    std::size_t capacity = 16;
    while (capacity < 2 * max_nodes) capacity *= 2;
    // Makes shift 64 minus log2 of the capacity, so the hash's top bits index the table: a
    // capacity of 64 gives shift 58 and six bits.
    int shift = 64;
    for (std::size_t c = capacity; c > 1; c /= 2) --shift;
    std::vector<std::uint64_t> keys(capacity, 0);
    std::vector<Index> values(capacity, none);
    // Linear probing from a multiplicative hash stops at the key or at the first free slot, which
    // child reads as no such edge.
    const auto slot = [&](std::uint64_t key) {
        std::size_t at = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift);
        while (keys[at] != 0 && keys[at] != key) at = (at + 1) & (capacity - 1);
        return at;
    };
    const auto key_of = [](Index node, byte c) { return (static_cast<std::uint64_t>(node) << 8 | c) + 1; };
    const auto child = [&](Index node, byte c) {
        const std::uint64_t key = key_of(node, c);
        const std::size_t at = slot(key);
        return keys[at] == key ? values[at] : none;
    };

    // Node 0 is the root; best holds an index into words, not a rank, for the best word ending at
    // the node or on its failure chain.
    std::vector<Index> parent{0}, depth{0}, best{none};
    std::vector<byte> label{0};
    parent.reserve(max_nodes);
    depth.reserve(max_nodes);
    best.reserve(max_nodes);
    label.reserve(max_nodes);
    // The smaller rank wins, and none loses to any word.
    const auto better = [&](Index a, Index b) {
        if (a == none) return b;
        if (b == none) return a;
        return words[b].rank < words[a].rank ? b : a;
    };

    for (std::size_t i = 0; i < words.size(); ++i) {
        Index node = 0;
        for (const byte c : words[i].bytes) {
            const std::uint64_t key = key_of(node, c);
            const std::size_t at = slot(key);
            if (keys[at] == 0) {
                keys[at] = key;
                values[at] = static_cast<Index>(parent.size());
                parent.push_back(node);
                depth.push_back(depth[node] + 1);
                best.push_back(none);
                label.push_back(c);
            }
            node = values[at];
        }
        // A word's end node gets its own index; with equal words the later one would overwrite it.
        best[node] = static_cast<Index>(i);
    }

    // Breadth-first order: every node after all shallower ones.
    const std::size_t nodes = parent.size();
    std::vector<Index> order(nodes);
    {
        // start[d + 1] counts the nodes of depth d, and prefix sums turn that into the first
        // position of each depth: depths 0, 1, 1, 2 give counts 0, 1, 2, 1, then starts 0, 1, 3,
        // 4.
        std::vector<std::size_t> start(longest + 2, 0);
        for (std::size_t v = 0; v < nodes; ++v) ++start[depth[v] + 1];
        for (std::size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
        for (std::size_t v = 0; v < nodes; ++v) order[start[depth[v]]++] = static_cast<Index>(v);
    }
    std::vector<Index> fail(nodes, 0);
    // The root is skipped and depth-one nodes keep the root as their failure link; a parent's link
    // is always set first, being shallower.
    for (std::size_t k = 1; k < nodes; ++k) {
        const Index v = order[k];
        if (depth[v] > 1) {
            Index f = fail[parent[v]];
            for (;;) {
                const Index next = child(f, label[v]);
                if (next != none) {
                    fail[v] = next;
                    break;
                }
                if (f == 0) break;
                f = fail[f];
            }
        }
        // fail[v] is shallower and already holds the best of its own chain, so one merge covers
        // the whole chain.
        best[v] = better(best[v], best[fail[v]]);
    }

    std::vector<std::size_t> found(words.size(), no_word);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const byte_view w = words[i].bytes;
        Index state = 0, smallest = none;
        for (std::size_t j = 0; j < w.size(); ++j) {
            // Falls back along failure links until an edge fits; at the root with no edge the
            // state stays the root.
            for (;;) {
                const Index next = child(state, w[j]);
                if (next != none) {
                    state = next;
                    break;
                }
                if (state == 0) break;
                state = fail[state];
            }
            // At the last byte the state is the word itself: only the words
            // on its failure chain are shorter.
            smallest = better(smallest, j + 1 == w.size() ? best[fail[state]] : best[state]);
        }
        // Turns the word index back into the caller's rank.
        if (smallest != none) found[i] = words[smallest].rank;
    }
    return found;
}

}  // namespace

std::vector<std::size_t> smallest_contained(const std::vector<ranked_word>& words) {
    std::size_t total = 0;
    for (const ranked_word& w : words) total += w.bytes.size();
    // Below half the 32-bit maximum, every node number stays well under the none value, and the
    // key's eight-bit shift fits in 64 bits.
    if (total < std::numeric_limits<std::uint32_t>::max() / 2) return smallest_contained_with<std::uint32_t>(words);
    return smallest_contained_with<std::uint64_t>(words);
}

}  // namespace ngscreen::list

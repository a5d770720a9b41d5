// word_matcher.h — finds which words of a list occur in a text, all words in
// one pass (an Aho-Corasick automaton built once per list, behind a filter
// that skips the places where no word can begin).
// Semantics, one rule a line:
//   a word occurs when its bytes stand anywhere in the text, exactly, with
//     case ("ab" occurs in "xaby", not in "xAby");
//   the match reported is the occurring word that comes first in the list,
//     at its first occurrence (words "b", "a" on "ab": "b", at offset 1);
//   the empty word is never searched (a list never holds one).
// How: a filter of the first bytes of every word says at which positions
//   some word may begin, so that the automaton rarely starts for nothing:
//   on machines with AVX2, nibble masks (up to 24 words) or hashed
//   blocks (longer lists), 32 positions a step; elsewhere a bit set, hashed
//   by the first four bytes of every word (the first one to three for
//   shorter words), whose passes a second set under another hash confirms
//   (1 in 64 at most), eight positions a round (word_matcher_paths.h).
//   Other positions are skipped without the automaton; from a position that
//   passes, the automaton runs until its partial match is shorter than four
//   bytes and begins after that position, and the filter takes over again
//   at the start of that partial match.
// Long words: a word longer than `prefix_length` (64) bytes stands in the
//   automaton by its first 64 bytes only. The first time those occur (no
//   word beginning with them can occur earlier), every word that shares
//   them and could still change the answer is looked for in the rest of
//   the text, from there on, by one single-word search (two-way: the
//   word's critical factorization, two numbers kept per word, no table),
//   which gives its first occurrence or tells that it has none; later
//   occurrences of the prefix cost one lookup. Comparing the word at every
//   place its prefix matches instead would be quadratic: a word of 5,000
//   "a"s and a "b" on a text of "a"s would compare 5,000 bytes a position.
// Cost: building is linear in the total word length (plus a sort of the
//   words by their first 64 bytes). A search is linear in the text: the
//   automaton's runs read each byte once, plus at most three bytes of each
//   handover; each long word is searched for at most once, and a two-way
//   search takes at most 2 x (text + word) byte comparisons whatever the
//   text (it never moves back, and on a periodic word it shifts by the
//   period and does not compare again what the period already matched).
//   So a search takes at most the text once plus, for each long word whose
//   prefix occurs, the text twice and the word twice: a factor the list
//   fixes, which no message can raise. Lists of short words pay nothing.
// Memory: about 16 bytes per trie node, and the trie holds at most 64
//   bytes of a word, so 1 KB a word at most however long it is; 40 bytes
//   per long word; plus filters of 16 bytes a word (72 up to 1,024 words),
//   at most 512 KB; with AVX2, 256 bytes (up to 24 words) or 6 bytes a word
//   (at most 256 KB). Building adds 20 bytes a word and 8 bytes a node of
//   the widest trie level for a moment.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/byte_span.h"
#include "screen/long_word_search.h"

namespace ngscreen {

enum class word_filter : unsigned char;  // word_matcher_paths.h

// Where a word may occur. anywhere: as the semantics above say.
// whole_latin_words (full-MIME mode, whose text is CP932 in its canonical
// form): a word that begins with an ASCII letter occurs only where no ASCII
// letter stands right before it, and a word whose last character is an
// ASCII letter only where none stands right after it ("sex" is not in
// "msexch", "unisex" or "sussex"; it is in "sex!", "buy-sex-now"); a letter
// that is the second byte of a double-byte character is no letter, and an
// occurrence that begins on such a second byte is none. Other words (kana,
// kanji) occur anywhere. The cost stays linear: at a place where a word of
// the list ends, the words ending there are tried in turn (at most one a
// byte of the longest word), each with a look at the bytes around it (the
// look back over a run of Shift_JIS lead bytes reads each run once); a long
// word (above) that occurs where it may not is searched for again from the
// next byte, at most its length again each time.
enum class word_bounds : unsigned char { anywhere, whole_latin_words };

struct word_match {
    std::size_t word;    // index in the list
    std::size_t offset;  // where its first occurrence begins in the text
};

class word_matcher {
public:
    word_matcher() = default;
    // The bytes of words longer than prefix_length are read again by every
    // search: they must stay where they are while the matcher is used (an
    // ng_list keeps them in its own text).
    explicit word_matcher(const std::vector<byte_view>& words, word_bounds bounds = word_bounds::anywhere);
    // With the filter given (word_matcher_paths.h); the answers are the same.
    word_matcher(const std::vector<byte_view>& words, word_filter filter, word_bounds bounds = word_bounds::anywhere);

    // True when any word occurs; stops at the first occurrence of any word.
    bool any_in(byte_view text) const;
    // The first word of the list that occurs, at its first occurrence.
    std::optional<word_match> first_in_list_order(byte_view text) const;
    // The filter this matcher uses (never word_filter::automatic).
    word_filter filter() const;

private:
    static constexpr std::uint32_t none = 0xFFFFFFFFu;
    // A partial match shorter than this hands the text back to the filter.
    static constexpr std::uint32_t filter_span = 4;
public:
    // Words longer than this stand in the automaton by this many first bytes.
    static constexpr std::size_t prefix_length = 64;
private:
    std::optional<word_match> first_long_word(std::size_t group, byte_view text, std::size_t from,
                                              std::uint32_t below) const;

    std::uint32_t step(std::uint32_t state, byte c) const;
    bool may_stand(std::uint32_t word, byte_view text, std::size_t start, std::size_t end) const;
    std::uint32_t first_standing(std::uint32_t state, byte_view text, std::size_t end, std::uint32_t below) const;
    std::uint32_t child(std::uint32_t node, byte c) const;
    void build_filter(const std::vector<byte_view>& words);
    bool may_begin(std::uint32_t key) const;
    bool confirmed(std::uint32_t key) const;  // the second set, one mask only
    std::size_t next_candidate(const byte* text, std::size_t from, std::size_t n) const;
    // The wide filters test 32 positions a step; the positions that passed
    // in the last step are kept for the next call.
    struct filter_step {
        std::size_t base = static_cast<std::size_t>(-1);
        std::uint32_t passed = 0;  // bit i: position base + i
    };
    std::size_t next_position(filter_step& last, const byte* text, std::size_t from, std::size_t n) const;
    void build_nibbles(const std::vector<byte_view>& words);
    void build_blocks(const std::vector<byte_view>& words);
    template <bool first_in_list>
    std::optional<word_match> search(byte_view text) const;

    std::vector<std::uint8_t> word_sizes_;  // of words up to prefix_length bytes
    // Trie nodes in breadth-first order; node 0 is the root. The children of
    // a node are contiguous and sorted by their label.
    std::vector<byte> label_;
    std::vector<std::uint32_t> first_child_;
    std::vector<std::uint16_t> child_count_;
    std::vector<std::uint32_t> fail_;
    std::vector<std::uint32_t> out_;    // smallest word index ending here or on the fail chain
    std::vector<std::uint8_t> depth_;  // bytes from the root, at most prefix_length
    // The nodes at depth prefix_length that are the prefix of long words, in
    // node order; group g holds long_words_[group_begin_[g] ...
    // group_begin_[g + 1]), in list order.
    std::vector<std::uint32_t> prefix_node_;
    std::vector<std::uint32_t> group_begin_;
    std::vector<long_word> long_words_;
    std::uint32_t root_next_[256] = {};
    // Full rows of children for nodes with at least `dense_from` of them:
    // dense_row_[node] is the row's number (or none), up to the last such
    // node; at most `max_dense_rows` rows (1 MB).
    static constexpr std::uint32_t dense_from = 16;
    static constexpr std::size_t max_dense_rows = 1024;
    std::vector<std::uint32_t> dense_row_;
    std::vector<std::uint32_t> dense_;
    // The filter: one bit per hash of a word's first bytes. masks_[k] keeps
    // the bytes of one word length (0xFF for one byte ... all four).
    std::vector<std::uint64_t> filter_;
    std::vector<std::uint64_t> confirm_;  // the same keys, another hash
    unsigned filter_shift_ = 0;
    unsigned confirm_shift_ = 0;
    // The first set one byte a hash, for lists of up to 1,024 words (at
    // most 64 KB): a byte is tested with one load, a bit needs two more steps.
    std::vector<byte> filter_bytes_;
    std::uint32_t masks_[4] = {};
    unsigned mask_count_ = 0;
    // Nibble masks: for byte j of a position, bit g of low_[j][x & 15] and
    // of high_[j][x >> 4] is set when x can be byte j of a word of group g
    // (every x when that word is shorter); each row twice, for both halves
    // of a 32-byte register.
    byte low_[4][32] = {};
    byte high_[4][32] = {};
    unsigned nibble_bytes_ = 0;
    // Hashed blocks: block (key * hash_multiplier) >> block_shift_ holds three
    // bits of every word whose key lands there, chosen by another hash.
    std::vector<std::uint32_t> blocks_;
    unsigned block_shift_ = 0;
    word_filter filter_kind_{};
    bool empty_ = true;
    // whole_latin_words, when some word has a bound: bounds_[word] bit 1 a
    // letter first, bit 2 a letter last; exact_[node] the first word that
    // ends exactly at the node, out_link_[node] the next node on its fail
    // chain where a word ends exactly (0: none).
    bool bounded_ = false;
    std::vector<std::uint8_t> bounds_;
    std::vector<std::uint32_t> exact_;
    std::vector<std::uint32_t> out_link_;
};

}  // namespace ngscreen

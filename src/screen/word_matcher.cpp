// word_matcher.cpp — the trie is built breadth first from the sorted words:
// a node is a range of sorted words sharing a prefix, and its children are
// the sub-ranges that agree on the next byte, so siblings come out contiguous
// and in byte order without any per-node container.
// The search alternates between the filter, which tests 32 positions a
// step with AVX2 (nibble masks or hashed blocks) or else hashes the four
// bytes at each position and tests one bit, eight positions per round
// without a branch, and the automaton, which runs from the root where the
// filter lets a position pass.
#include "screen/word_matcher.h"

static_assert(ngscreen::word_matcher::prefix_length >= 4 && ngscreen::word_matcher::prefix_length <= 255,
              "the filter reads a word's first four bytes, and a node's depth is kept in one byte");

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>
#include <utility>

#include "base/cpu_features.h"
#include "platform/large_pages.h"
#include "screen/long_word_search.h"
#include "screen/word_matcher_paths.h"

namespace ngscreen {

namespace {

// Makes room for n elements once, in large pages when that is worth it:
// from 1 MB on. A smaller area in large pages would take a whole 2 MB page
// (a trie of 100,000 words has half a dozen areas of 0.5 to 2 MB), and its
// few hundred faults in small pages cost little.
template <class T>
void reserve_large(std::vector<T>& v, std::size_t n) {
    if (n * sizeof(T) < (std::size_t(1) << 20)) {
        v.reserve(n);
        return;
    }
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

// Lists of up to this many words get the nibble masks, longer ones the
// hashed blocks (where AVX2 runs): with eight groups, each byte of a group
// of more than a few words lets most nibbles pass. Measured on Japanese
// text: the masks search 10 GB/s with 24 words and 1.1 GB/s with 64, where
// the blocks search 1.9 GB/s.
constexpr std::size_t short_list_words = 24;

// A word's first four bytes as a number, the first byte lowest (fewer for
// a shorter word), and the mask that keeps that many bytes of a position's.
struct word_key {
    std::uint32_t key;
    std::uint32_t mask;
};
word_key key_of(byte_view w) {
    const std::size_t k = std::min<std::size_t>(w.size(), 4);
    std::uint32_t key = 0;
    for (std::size_t j = 0; j < k; ++j) key |= std::uint32_t(w[j]) << (8 * j);
    return {key, k == 4 ? 0xFFFFFFFFu : (std::uint32_t(1) << (8 * k)) - 1};
}

// The three bits a key sets in its block.
inline std::uint32_t block_bits(std::uint32_t key) {
    const std::uint32_t h = key * confirm_multiplier;
    return (std::uint32_t(1) << (h >> 27)) | (std::uint32_t(1) << ((h >> 22) & 31)) | (std::uint32_t(1) << ((h >> 17) & 31));
}

}  // namespace

bool word_filter_runs_here(word_filter filter) {
    if (filter == word_filter::avx2_short_list || filter == word_filter::avx2_long_list)
        return NGSCREEN_HAVE_AVX2 && simd::use_avx2();
    return true;
}

word_matcher::word_matcher(const std::vector<byte_view>& words, word_bounds bounds)
    : word_matcher(words, word_filter::automatic, bounds) {}

namespace {

bool is_ascii_letter(byte c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
bool is_lead_range(byte c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Bit 1: the word begins with an ASCII letter; bit 2: its last character
// (read as Shift_JIS from its start) is one.
std::uint8_t latin_bounds(byte_view w) {
    if (w.empty()) return 0;
    std::uint8_t b = is_ascii_letter(w[0]) ? 1 : 0;
    std::size_t last = 0;
    for (std::size_t i = 0; i < w.size();) {
        last = i;
        i += is_lead_range(w[i]) && i + 1 < w.size() ? 2 : 1;
    }
    if (last == w.size() - 1 && is_ascii_letter(w[last])) b |= 2;
    return b;
}

}  // namespace

word_matcher::word_matcher(const std::vector<byte_view>& words, word_filter filter, word_bounds bounds) {
    if (bounds == word_bounds::whole_latin_words) {
        bounds_.reserve(words.size());
        for (const byte_view& w : words) {
            bounds_.push_back(latin_bounds(w));
            bounded_ |= bounds_.back() != 0;
        }
        if (!bounded_) bounds_ = {};
    }
    std::size_t count = 0;
    for (const byte_view& w : words) count += !w.empty();
    if (filter == word_filter::automatic && word_filter_runs_here(word_filter::avx2_short_list))
        filter = count <= short_list_words ? word_filter::avx2_short_list : word_filter::avx2_long_list;
    if (filter == word_filter::automatic || !word_filter_runs_here(filter)) filter = word_filter::plain;
    filter_kind_ = filter;

    reserve_large(word_sizes_, words.size());
    // Only a word the trie holds whole is reported through its size.
    for (const byte_view& w : words) word_sizes_.push_back(static_cast<std::uint8_t>(std::min(w.size(), prefix_length)));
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
        // Only the bytes the trie holds count: long words sharing their
        // first prefix_length bytes are equal here (never compared whole).
        const byte_view wa = words[a.word].first(std::min(words[a.word].size(), prefix_length));
        const byte_view wb = words[b.word].first(std::min(words[b.word].size(), prefix_length));
        return std::lexicographical_compare(wa.begin(), wa.end(), wb.begin(), wb.end());
    });
    std::vector<std::uint32_t> order;
    reserve_large(order, sorted.size());
    for (const keyed& k : sorted) order.push_back(k.word);
    sorted = {};

    // One node a distinct prefix of the words' first prefix_length bytes,
    // and the root: in byte order, a word adds the bytes it does not share
    // with the word before it. Every area is made exactly that large once
    // (never copied as it grows) and, when large, advised to large pages.
    std::size_t bound = 1;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const byte_view w = words[order[k]].first(std::min(words[order[k]].size(), prefix_length));
        std::size_t common = 0;
        if (k > 0) {
            const byte_view v = words[order[k - 1]];
            const std::size_t most = std::min(w.size(), v.size());
            while (common < most && w[common] == v[common]) ++common;
        }
        bound += w.size() - common;
    }
    const auto reserve = [bound](auto& v) { reserve_large(v, bound); };
    // The sorted words below each node of one level of the trie, and of the
    // next: a level at a time, never one range a node for the whole trie.
    struct range { std::uint32_t lo, hi; };
    std::vector<range> ranges, next_ranges;
    std::size_t level_begin = 0;  // the node of ranges[0]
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
    group_begin_.push_back(0);
    for (std::size_t node = 0; node < label_.size(); ++node) {
        if (node == level_begin + ranges.size()) {
            level_begin = node;
            ranges.swap(next_ranges);
            next_ranges.clear();
        }
        range r = ranges[node - level_begin];
        const std::size_t depth = depth_[node];
        // Words that end at this depth sort first in the range.
        std::uint32_t best = none;
        while (r.lo < r.hi && words[order[r.lo]].size() == depth) best = std::min(best, order[r.lo++]);
        out_[node] = best;
        first_child_[node] = static_cast<std::uint32_t>(label_.size());
        if (depth == prefix_length && r.lo < r.hi) {
            // The rest are longer: this node is their prefix, and they are
            // searched for one by one from where it first occurs.
            const std::size_t group_start = long_words_.size();
            for (std::uint32_t i = r.lo; i < r.hi; ++i) long_words_.push_back(factorize_long_word(order[i], words[order[i]]));
            std::sort(long_words_.begin() + static_cast<std::ptrdiff_t>(group_start), long_words_.end(),
                      [](const long_word& a, const long_word& b) { return a.word < b.word; });
            prefix_node_.push_back(static_cast<std::uint32_t>(node));
            group_begin_.push_back(static_cast<std::uint32_t>(long_words_.size()));
            r.lo = r.hi;
        }
        std::uint16_t count = 0;
        for (std::uint32_t i = r.lo; i < r.hi;) {
            const byte c = words[order[i]][depth];
            std::uint32_t j = i + 1;
            while (j < r.hi && words[order[j]][depth] == c) ++j;
            next_ranges.push_back({i, j});
            label_.push_back(c);
            fail_.push_back(0);
            out_.push_back(none);
            first_child_.push_back(0);
            child_count_.push_back(0);
            depth_.push_back(static_cast<std::uint8_t>(depth + 1));
            ++count;
            i = j;
        }
        child_count_[node] = count;
    }
    ranges = {};
    next_ranges = {};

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
    if (bounded_) {
        exact_ = out_;
        out_link_.assign(out_.size(), 0);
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
            if (bounded_) {
                const std::uint32_t fl = fail_[c_node];
                out_link_[c_node] = exact_[fl] != none ? fl : out_link_[fl];
            }
        }
    }
    if (filter == word_filter::avx2_short_list) build_nibbles(words);
    else if (filter == word_filter::avx2_long_list) build_blocks(words);
    else build_filter(words);
}

word_filter word_matcher::filter() const {
    return filter_kind_ == word_filter::automatic ? word_filter::plain : filter_kind_;
}

void word_matcher::build_nibbles(const std::vector<byte_view>& words) {
    std::size_t longest = 0;
    for (const byte_view& w : words) longest = std::max(longest, w.size());
    nibble_bytes_ = static_cast<unsigned>(std::min<std::size_t>(longest, 4));
    // The distinct first bytes of the words, shortest first and in byte
    // order, dealt out to the eight groups in runs: words that share their
    // first bytes share a group, which keeps each group's nibbles few.
    std::vector<byte_view> keys;
    for (const byte_view& w : words)
        if (!w.empty()) keys.push_back(w.first(std::min<std::size_t>(w.size(), nibble_bytes_)));
    std::sort(keys.begin(), keys.end(), [](byte_view a, byte_view b) {
        if (a.size() != b.size()) return a.size() < b.size();
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
    });
    keys.erase(std::unique(keys.begin(), keys.end(),
                           [](byte_view a, byte_view b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }),
               keys.end());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const byte group = static_cast<byte>(1u << (k * 8 / keys.size()));
        for (unsigned j = 0; j < nibble_bytes_; ++j) {
            for (unsigned half = 0; half < 32; half += 16) {
                if (j < keys[k].size()) {
                    low_[j][half + (keys[k][j] & 15)] |= group;
                    high_[j][half + (keys[k][j] >> 4)] |= group;
                } else {
                    for (unsigned x = 0; x < 16; ++x) {
                        low_[j][half + x] |= group;
                        high_[j][half + x] |= group;
                    }
                }
            }
        }
    }
}

void word_matcher::build_blocks(const std::vector<byte_view>& words) {
    std::size_t count = 0;
    for (const byte_view& w : words) count += !w.empty();
    // A block for each 1.5 words or fewer (16,384 blocks, 64 KB, for 10,000
    // words: 1 position in 700 of Japanese text passes; with 32 KB, 1 in
    // 240, and the automaton runs for the difference cost more than the
    // larger table), at least 1 KB and at most 256 KB.
    unsigned bits = 8;
    while (bits < 16 && (std::size_t(1) << bits) < count * 3 / 2) ++bits;
    block_shift_ = 32 - bits;
    blocks_.assign(std::size_t(1) << bits, 0);
    for (const byte_view& w : words) {
        if (w.empty()) continue;
        const word_key k = key_of(w);
        if (std::find(masks_, masks_ + mask_count_, k.mask) == masks_ + mask_count_) masks_[mask_count_++] = k.mask;
        blocks_[(k.key * hash_multiplier) >> block_shift_] |= block_bits(k.key);
    }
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
        const auto [key, mask] = key_of(w);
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

#if NGSCREEN_HAVE_AVX2
namespace {

// The positions that pass, 32 at a time: bit i of a step's answer is
// position p + i. `bytes` of the text are read from p + 31 on (the caller
// makes sure they are there).
struct nibble_filter {
    __m256i low[4], high[4];
    NGSCREEN_TARGET_AVX2 nibble_filter(const byte (*low_rows)[32], const byte (*high_rows)[32], unsigned bytes) {
        for (unsigned j = 0; j < 4; ++j) {
            low[j] = j < bytes ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(low_rows[j])) : _mm256_set1_epi8(-1);
            high[j] = j < bytes ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(high_rows[j])) : _mm256_set1_epi8(-1);
        }
    }
    template <unsigned bytes>
    NGSCREEN_TARGET_AVX2 std::uint32_t passed(const byte* p) const {
        const __m256i nibble = _mm256_set1_epi8(0x0F);
        __m256i groups = _mm256_set1_epi8(-1);
        for (unsigned j = 0; j < bytes; ++j) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + j));
            const __m256i lo = _mm256_shuffle_epi8(low[j], _mm256_and_si256(v, nibble));
            const __m256i hi = _mm256_shuffle_epi8(high[j], _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble));
            groups = _mm256_and_si256(groups, _mm256_and_si256(lo, hi));
        }
        return ~static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(groups, _mm256_setzero_si256())));
    }
};

struct block_filter {
    const std::uint32_t* blocks;
    __m128i shift;
    __m256i masks[4];
    unsigned mask_count;
    NGSCREEN_TARGET_AVX2 block_filter(const std::uint32_t* b, unsigned block_shift, const std::uint32_t* m, unsigned count)
        : blocks(b), shift(_mm_cvtsi32_si128(static_cast<int>(block_shift))), mask_count(count) {
        for (unsigned k = 0; k < 4; ++k) masks[k] = _mm256_set1_epi32(static_cast<int>(k < count ? m[k] : 0));
    }
    // Positions p + j, p + j + 4, ... p + j + 28 in the eight lanes of the
    // j-th key vector. The blocks are fetched by plain loads through a
    // small array: faster than a gather on the processors measured.
    template <unsigned bytes>
    NGSCREEN_TARGET_AVX2 std::uint32_t passed(const byte* p) const {
        const __m256i multiplier = _mm256_set1_epi32(static_cast<int>(hash_multiplier));
        const __m256i second = _mm256_set1_epi32(static_cast<int>(confirm_multiplier));
        const __m256i one = _mm256_set1_epi32(1), low5 = _mm256_set1_epi32(31);
        std::uint32_t m = 0;
        for (unsigned k = 0; k < mask_count; ++k) {
            alignas(32) std::uint32_t index[32];
            alignas(32) std::uint32_t block[32];
            __m256i bits[4];
            for (unsigned j = 0; j < 4; ++j) {
                const __m256i key =
                    _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + j)), masks[k]);
                _mm256_store_si256(reinterpret_cast<__m256i*>(index + 8 * j),
                                   _mm256_srl_epi32(_mm256_mullo_epi32(key, multiplier), shift));
                const __m256i h = _mm256_mullo_epi32(key, second);
                bits[j] = _mm256_or_si256(
                    _mm256_or_si256(_mm256_sllv_epi32(one, _mm256_srli_epi32(h, 27)),
                                    _mm256_sllv_epi32(one, _mm256_and_si256(_mm256_srli_epi32(h, 22), low5))),
                    _mm256_sllv_epi32(one, _mm256_and_si256(_mm256_srli_epi32(h, 17), low5)));
            }
            for (unsigned i = 0; i < 32; ++i) block[i] = blocks[index[i]];
            for (unsigned j = 0; j < 4; ++j) {
                const __m256i b = _mm256_load_si256(reinterpret_cast<const __m256i*>(block + 8 * j));
                const __m256i hit = _mm256_cmpeq_epi32(_mm256_and_si256(b, bits[j]), bits[j]);
                m |= _pdep_u32(static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(hit))), 0x11111111u << j);
            }
        }
        return m;
    }
};

// The first step from `from` on in which some position passes, or {n, 0}.
// The last steps, which would read past the text, test a copy padded with
// zero bytes: a word cannot stand there across the text's end anyway.
template <unsigned bytes, class Filter>
NGSCREEN_TARGET_AVX2 std::pair<std::size_t, std::uint32_t> scan(const Filter& f, const byte* t, std::size_t from,
                                                               std::size_t n) {
    while (n - from >= 32 + bytes - 1) {
        const std::uint32_t m = f.template passed<bytes>(t + from);
        if (m != 0) return {from, m};
        from += 32;
    }
    while (from < n) {
        byte copy[64] = {};
        std::memcpy(copy, t + from, n - from);
        std::uint32_t m = f.template passed<bytes>(copy);
        if (n - from < 32) m &= (std::uint32_t(1) << (n - from)) - 1;
        if (m != 0) return {from, m};
        from += 32;
    }
    return {n, 0};
}

NGSCREEN_TARGET_AVX2 std::pair<std::size_t, std::uint32_t> scan_nibbles(const byte (*low)[32], const byte (*high)[32],
                                                                       unsigned bytes, const byte* t,
                                                                       std::size_t from, std::size_t n) {
    const nibble_filter f(low, high, bytes);
    switch (bytes) {
    case 1: return scan<1>(f, t, from, n);
    case 2: return scan<2>(f, t, from, n);
    case 3: return scan<3>(f, t, from, n);
    default: return scan<4>(f, t, from, n);
    }
}

NGSCREEN_TARGET_AVX2 std::pair<std::size_t, std::uint32_t> scan_blocks(const std::uint32_t* blocks, unsigned shift,
                                                                      const std::uint32_t* masks, unsigned mask_count,
                                                                      const byte* t, std::size_t from, std::size_t n) {
    return scan<4>(block_filter(blocks, shift, masks, mask_count), t, from, n);
}

}  // namespace
#endif

std::size_t word_matcher::next_position(filter_step& last, const byte* text, std::size_t from, std::size_t n) const {
#if NGSCREEN_HAVE_AVX2
    if (filter_kind_ == word_filter::avx2_short_list || filter_kind_ == word_filter::avx2_long_list) {
        if (from >= last.base && from - last.base < 32) {
            const std::uint32_t rest = last.passed & (~std::uint32_t(0) << (from - last.base));
            if (rest != 0) return last.base + static_cast<std::size_t>(std::countr_zero(rest));
            from = last.base + 32;
        }
        if (from >= n) return n;
        const auto [base, passed] =
            filter_kind_ == word_filter::avx2_short_list
                ? scan_nibbles(low_, high_, nibble_bytes_, text, from, n)
                : scan_blocks(blocks_.data(), block_shift_, masks_, mask_count_, text, from, n);
        last = {base, passed};
        return passed != 0 ? base + static_cast<std::size_t>(std::countr_zero(passed)) : n;
    }
#else
    (void)last;
#endif
    return next_candidate(text, from, n);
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

// The long word of a group that comes first in the list and occurs at or
// after `from`, with its first occurrence there; words at `below` or later
// in the list are not looked for (they cannot change the answer).
std::optional<word_match> word_matcher::first_long_word(std::size_t group, byte_view text, std::size_t from,
                                                        std::uint32_t below) const {
    for (std::uint32_t k = group_begin_[group]; k < group_begin_[group + 1]; ++k) {
        const long_word& lw = long_words_[k];
        if (lw.word >= below) break;
        std::size_t at = find_long_word(lw, text, from);
        while (bounded_ && at < text.size() && !may_stand(lw.word, text, at, at + lw.bytes.size()))
            at = find_long_word(lw, text, at + 1);
        if (at < text.size()) return word_match{lw.word, at};
    }
    return std::nullopt;
}

// Whether the word may stand at [start, end) of the text (word_bounds).
bool word_matcher::may_stand(std::uint32_t word, byte_view text, std::size_t start, std::size_t end) const {
    const std::uint8_t b = bounds_[word];
    if (b == 0) return true;
    if ((b & 1) && start > 0) {
        // The run of lead-range bytes that ends at `from`: an odd run makes
        // the byte after it a second byte.
        const auto odd_run_before = [&](std::size_t from_end) {
            std::size_t k = 0;
            while (k < from_end && is_lead_range(text[from_end - 1 - k])) ++k;
            return k % 2 == 1;
        };
        const byte c = text[start - 1];
        if (is_ascii_letter(c)) {
            if (!odd_run_before(start - 1)) return false;  // a letter of its own before the word
        } else if (is_lead_range(c)) {
            if (odd_run_before(start)) return false;  // the word begins on a second byte
        }
    }
    if ((b & 2) && end < text.size() && is_ascii_letter(text[end])) return false;
    return true;
}

// The first word in list order, below `below`, that ends at `end` where the
// automaton is in `state` and may stand there; none when there is none.
std::uint32_t word_matcher::first_standing(std::uint32_t state, byte_view text, std::size_t end,
                                           std::uint32_t below) const {
    std::uint32_t found = none;
    for (std::uint32_t node = exact_[state] != none ? state : out_link_[state]; node != 0; node = out_link_[node]) {
        const std::uint32_t w = exact_[node];
        if (w < below && w < found && may_stand(w, text, end - word_sizes_[w], end)) found = w;
    }
    return found;
}

template <bool first_in_list>
std::optional<word_match> word_matcher::search(byte_view text) const {
    if (empty_) return std::nullopt;
    const byte* t = text.data();
    const std::size_t n = text.size();
    std::uint32_t best = none;
    std::size_t best_offset = 0;
    std::size_t i = 0;
    filter_step last;
    // Which groups of long words were looked for already (their prefix
    // occurred): each is looked for once, from the prefix's first occurrence.
    std::vector<bool> group_done(prefix_node_.size(), false);
    for (;;) {
        i = next_position(last, t, i, n);
        if (i >= n) break;
        // The automaton from the root at a position the filter let pass. Every
        // word that occurs from here on begins at or after `start`.
        const std::size_t start = i;
        std::uint32_t state = 0;
        while (i < n) {
            state = step(state, t[i]);
            ++i;
            std::uint32_t w = out_[state];
            if (bounded_ && w < best) w = first_standing(state, text, i, best);
            if (w < best) {
                if (!first_in_list) return word_match{w, i - word_sizes_[w]};
                // The first time the chain's smallest word is reported is its
                // first occurrence: reports come in the order of their ends,
                // and a report seen again after a handover repeats one already
                // counted.
                best = w;
                best_offset = i - word_sizes_[w];
                if (best == 0) return word_match{best, best_offset};
            }
            const std::uint32_t d = depth_[state];
            // A node at the trie's full depth is reached only as the state
            // itself (never through a fail link, which leads to a shorter
            // node), so every occurrence of a long word's prefix is seen here,
            // the first one first.
            if (d == prefix_length && !prefix_node_.empty()) {
                const auto it = std::lower_bound(prefix_node_.begin(), prefix_node_.end(), state);
                if (it != prefix_node_.end() && *it == state) {
                    const std::size_t g = static_cast<std::size_t>(it - prefix_node_.begin());
                    if (!group_done[g]) {
                        group_done[g] = true;
                        const std::optional<word_match> found = first_long_word(g, text, i - d, best);
                        if (found) {
                            if (!first_in_list) return found;
                            best = static_cast<std::uint32_t>(found->word);
                            best_offset = found->offset;
                            if (best == 0) return found;
                        }
                    }
                }
            }
            // A word still to be found begins inside the partial match at the
            // earliest. When that is short and began after `start`, the
            // filter goes on from its first byte.
            if (d < filter_span && i - d > start) {
                i -= d;
                break;
            }
        }
    }
    if (best == none) return std::nullopt;
    return word_match{best, best_offset};
}

bool word_matcher::any_in(byte_view text) const { return search<false>(text).has_value(); }

std::optional<word_match> word_matcher::first_in_list_order(byte_view text) const { return search<true>(text); }

}  // namespace ngscreen

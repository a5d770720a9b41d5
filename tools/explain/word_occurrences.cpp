// word_occurrences.cpp — the bit test, then the look-ups.
#include "explain/word_occurrences.h"

#include <algorithm>

namespace ngscreen::explain {

// One bit for each two-byte prefix: 65536 bits in 1024 64-bit words.
word_occurrences::word_occurrences(const std::vector<byte_view>& words) : pairs_(65536 / 64, 0) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        const byte_view w = words[i];
        // Empty words are never indexed, so they are never reported.
        if (w.empty()) continue;
        // Equal words share one key, and each of their indices is kept under it.
        words_[as_chars(w)].push_back(i);
        if (w.size() == 1) {
            // A one-byte word is found by the singles test alone, so it adds no length.
            singles_[w[0] >> 6] |= std::uint64_t{1} << (w[0] & 63);
            continue;
        }
        // For example, a word starting 96 A2 gives key 0x96A2, which is bit 34 of pairs_[602].
        const unsigned key = w[0] << 8 | w[1];
        pairs_[key >> 6] |= std::uint64_t{1} << (key & 63);
        // Lengths are kept distinct, so a position costs one look-up per distinct length.
        if (std::find(lengths_.begin(), lengths_.end(), w.size()) == lengths_.end()) lengths_.push_back(w.size());
    }
    std::sort(lengths_.begin(), lengths_.end());
}

std::vector<std::size_t> word_occurrences::in(byte_view text) const {
    std::vector<std::size_t> found;
    std::vector<bool> seen;
    const auto add = [&](std::string_view bytes) {
        const auto it = words_.find(bytes);
        if (it == words_.end()) return;
        for (const std::size_t w : it->second) {
            // `seen` grows on demand, so each word index is pushed once however often the word
            // occurs.
            if (seen.size() <= w) seen.resize(w + 1, false);
            if (!seen[w]) {
                seen[w] = true;
                found.push_back(w);
            }
        }
    };
    const std::string_view chars = as_chars(text);
    for (std::size_t p = 0; p < text.size(); ++p) {
        const byte a = text[p];
        if (singles_[a >> 6] >> (a & 63) & 1) add(chars.substr(p, 1));
        // The last byte cannot begin a word of two or more bytes.
        if (p + 1 >= text.size()) break;
        const unsigned key = a << 8 | text[p + 1];
        if (!(pairs_[key >> 6] >> (key & 63) & 1)) continue;
        for (const std::size_t len : lengths_) {
            // Lengths ascend, so once one runs past the end of the text, so does every later one.
            if (p + len > text.size()) break;
            add(chars.substr(p, len));
        }
    }
    // Words are pushed in the order they are found in the text; sorting gives ascending indices.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace ngscreen::explain

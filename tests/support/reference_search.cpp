// reference_search.cpp — every word tried at every position, byte by byte.
#include "support/reference_search.h"

namespace ngscreen::testing {

// Because each word is searched in full before the next, the result is the lowest-index word that
// occurs anywhere, not the leftmost match. For example, words {"b","a"} in "ab" give word 0 at
// offset 1.
std::optional<word_match> reference_first_in_list_order(const std::vector<byte_view>& words, byte_view text) {
    for (std::size_t w = 0; w < words.size(); ++w) {
        const byte_view word = words[w];
        // Empty words are skipped, as are words longer than the text; this also keeps `at +
        // word.size()` from exceeding the text.
        if (word.empty() || word.size() > text.size()) continue;
        for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
            std::size_t k = 0;
            while (k < word.size() && text[at + k] == word[k]) ++k;
            if (k == word.size()) return word_match{w, at};
        }
    }
    return std::nullopt;
}

}  // namespace ngscreen::testing

// ng_words.cpp — the lines found with string searches; every word tried at
// every position, byte by byte.
#include "reference/ng_words.h"

#include <algorithm>

#include "reference/plain_text.h"

namespace ngscreen::reference {

std::vector<std::string> reference_parse_ng_words(std::string_view list_text) {
    // A UTF-8 byte-order mark at the start is no part of the first word.
    if (list_text.substr(0, 3) == "\xEF\xBB\xBF") list_text.remove_prefix(3);
    const std::string_view list = up_to_zero(list_text);
    std::vector<std::string> words;
    std::size_t cursor = 0;
    for (;;) {
        const std::size_t lf = list.find('\n', cursor);
        if (lf == std::string_view::npos) {
            // The last line needs no line end, unless a zero byte cut it short.
            if (cursor < list.size() && list.size() == list_text.size()) words.emplace_back(list.substr(cursor));
            break;
        }
        const std::size_t crlf = list.find("\r\n", cursor);
        const std::size_t end = std::min(lf, crlf);
        if (end == cursor) break;
        words.emplace_back(list.substr(cursor, end - cursor));
        cursor = end == crlf ? end + 2 : end + 1;
    }
    return words;
}

std::optional<word_match> reference_first_in_list_order(const std::vector<byte_view>& words, byte_view text) {
    for (std::size_t w = 0; w < words.size(); ++w) {
        const byte_view word = words[w];
        if (word.empty() || word.size() > text.size()) continue;
        for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
            std::size_t k = 0;
            while (k < word.size() && text[at + k] == word[k]) ++k;
            if (k == word.size()) return word_match{w, at};
        }
    }
    return std::nullopt;
}

}  // namespace ngscreen::reference

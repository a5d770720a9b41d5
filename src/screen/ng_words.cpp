// ng_words.cpp — splitting the list into words, and the verdict.
#include "screen/ng_words.h"

#include <algorithm>

#include "screen/exit_status.h"
#include "platform/large_pages.h"
#include "transform/canonical/canonical_form.h"

namespace ngscreen {

std::vector<byte_view> parse_ng_words(byte_view list_text) {
    const std::size_t file_size = list_text.size();
    list_text = cut_at_zero(list_text);
    const bool ended_by_zero = list_text.size() < file_size;
    // One word a line at most: room for all of them at once, in large pages
    // for a long list (100,000 words take 1.6 MB of views).
    std::vector<byte_view> words;
    const std::size_t lines = static_cast<std::size_t>(std::count(list_text.begin(), list_text.end(), byte('\n'))) + 1;
    words.reserve(large_area_size(lines * sizeof(byte_view)) / sizeof(byte_view));
    advise_large_pages(words.data(), words.capacity() * sizeof(byte_view));
    std::size_t cursor = 0;
    while (cursor < list_text.size()) {
        const void* lf = std::memchr(list_text.data() + cursor, '\n', list_text.size() - cursor);
        if (!lf) {
            // The last line has no line end (an editor saved it so): it is
            // a word like the others, unless a zero byte cut the line short.
            if (!ended_by_zero) words.push_back(list_text.subspan(cursor));
            break;
        }
        const std::size_t nl = static_cast<std::size_t>(static_cast<const byte*>(lf) - list_text.data());
        // "\r\n" ends the line at its "\r": only the CR right before the LF.
        const bool crlf = nl > cursor && list_text[nl - 1] == '\r';
        const std::size_t end = crlf ? nl - 1 : nl;
        if (end == cursor) break;  // the first empty line ends the list
        words.push_back(list_text.subspan(cursor, end - cursor));
        cursor = nl + 1;
    }
    return words;
}

ng_list load_ng_list(std::vector<byte> list_text, list_form form) {
    ng_list list;
    list.text = std::move(list_text);
    list.words = parse_ng_words(list.text);
    if (form == list_form::canonical) {
        for (byte_view& word : list.words) {
            const std::span<byte> own(list.text.data() + (word.data() - list.text.data()), word.size());
            word = word.first(canonicalize_cp932(own));
        }
    }
    list.matcher = word_matcher(list.words);
    return list;
}

ng_verdict match_ng_words(byte_view screening_text, const ng_list& list, bool japanese_seen,
                          bool find_first_in_list) {
    screening_text = cut_at_zero(screening_text);
    ng_verdict v{japanese_seen ? verdict_kind::accept : verdict_kind::reject, std::nullopt};
    if (find_first_in_list) {
        v.match = list.matcher.first_in_list_order(screening_text);
        v.found = v.match.has_value();
    } else {
        v.found = list.matcher.any_in(screening_text);
    }
    if (v.found) v.verdict = verdict_kind::reject;
    return v;
}

}  // namespace ngscreen

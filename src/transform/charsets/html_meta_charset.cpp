// html_meta_charset.cpp — each "<meta" tag searched for "charset".
#include "transform/charsets/html_meta_charset.h"

#include <algorithm>

namespace ngscreen {

namespace {

// Folds only ASCII capitals, so at_word matches only when `word` is written in lower case.
char lower(byte c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); }

bool at_word(std::string_view s, std::size_t i, std::string_view word) {
    if (s.size() - i < word.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k)
        if (lower(static_cast<byte>(s[i + k])) != word[k]) return false;
    return true;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

}  // namespace

std::string_view find_meta_charset(byte_view html) {
    // Only the first meta_charset_window bytes are searched; a tag cut by that limit ends at the
    // window's end.
    const std::string_view s = as_chars(html.first(std::min(html.size(), meta_charset_window)));
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '<' || !at_word(s, i + 1, "meta")) continue;
        std::size_t end = s.find('>', i);
        if (end == std::string_view::npos) end = s.size();
        // Starts past "<meta" and finds "charset" anywhere in the tag, so one inside a content
        // value counts too.
        for (std::size_t k = i + 5; k < end; ++k) {
            if (!at_word(s, k, "charset")) continue;
            std::size_t v = k + 7;
            while (v < end && is_space(s[v])) ++v;
            if (v >= end || s[v] != '=') continue;
            ++v;
            while (v < end && (is_space(s[v]) || s[v] == '"' || s[v] == '\'')) ++v;
            std::size_t e = v;
            while (e < end && !is_space(s[e]) && s[e] != '"' && s[e] != '\'' && s[e] != ';' && s[e] != '/') ++e;
            if (e > v) return s.substr(v, e - v);
        }
        // The loop's ++i then steps past the '>', so the search resumes after this tag.
        i = end;
    }
    return {};
}

}  // namespace ngscreen

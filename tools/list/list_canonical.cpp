// list_canonical.cpp — each word through the canonical form once; equal
// forms found with a hash set, spaces between Japanese characters by
// comparing the word with its form without the spaces.
#include "list/list_canonical.h"

#include <algorithm>
#include <utility>
#include <unordered_map>

#include "base/sjis_lead.h"
#include "inspect/cp932_text.h"
#include "screen/ng_words.h"
#include "transform/canonical/canonical_form.h"

namespace ngscreen::list {

std::vector<byte> canonical_word(byte_view word) {
    std::vector<byte> form(word.begin(), word.end());
    form.resize(canonicalize_cp932(form));
    return form;
}

namespace {

bool is_space_byte(byte c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Whether the canonical form removed white space: the word less its
// spaces is no longer than the form. (The form removes nothing else but
// marks joined to kana, which shorten both alike.)
bool lost_space(byte_view word, const std::vector<byte>& form) {
    std::size_t spaces = 0, form_spaces = 0;
    for (std::size_t k = 0; k < word.size(); ++k) {
        if (is_space_byte(word[k])) ++spaces;
        if (word[k] == 0x81 && k + 1 < word.size() && word[k + 1] == 0x40) ++spaces, ++k;  // ideographic space
        else if (is_sjis_lead(word[k])) ++k;
    }
    for (const byte c : form)
        if (is_space_byte(c)) ++form_spaces;
    return form_spaces < spaces;
}

}  // namespace

std::vector<std::string> canonical_findings(const std::string& list_name, byte_view list_text) {
    std::vector<std::string> findings;
    const std::vector<byte_view> words = parse_ng_words(list_text);
    std::unordered_map<std::string, std::size_t> first_line_of;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::vector<byte> form = canonical_word(words[i]);
        const std::string key(form.begin(), form.end());
        // Built by appending: GCC 12 warns wrongly about chains of "+".
        std::string head = list_name;
        head += ':';
        head += std::to_string(i + 1);
        head += ": ";
        std::string shown = "\"";
        shown += show_cp932(words[i]);
        shown += "\": ";
        std::string as = "\"";
        as += show_cp932(form);
        as += '"';
        if (lost_space(words[i], form)) {
            std::string f = head;
            f += "space-between: ";
            f += shown;
            f += "white space between two Japanese characters, which full-MIME mode removes from messages: it "
                 "searches ";
            f += as;
            f += " (the ISO-2022-JP mode needs the space in the message)";
            findings.push_back(std::move(f));
        }
        const auto [at, fresh] = first_line_of.emplace(key, i + 1);
        const byte_view first = words[at->second - 1];
        if (!fresh && !std::equal(first.begin(), first.end(), words[i].begin(), words[i].end())) {
            std::string f = head;
            f += "same-canonical: ";
            f += shown;
            f += "the same word as line ";
            f += std::to_string(at->second);
            f += " in full-MIME mode (both are searched as ";
            f += as;
            f += ')';
            findings.push_back(std::move(f));
        }
    }
    return findings;
}

}  // namespace ngscreen::list

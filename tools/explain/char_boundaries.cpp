// char_boundaries.cpp — the scan from the start, and a search that steps
// from one occurrence of a word to the next until one stands on boundaries.
// Most matches stand on boundaries: for them the scan stops at the match's
// end and no map of the text is made.
#include "explain/char_boundaries.h"

#include "platform/lead_byte.h"

namespace ngscreen::explain {

std::vector<bool> character_starts(byte_view text) {
    std::vector<bool> starts(text.size() + 1, false);
    std::size_t i = 0;
    while (i < text.size()) {
        starts[i] = true;
        i += is_shift_jis_lead_byte(text[i]) ? 2 : 1;
    }
    starts[text.size()] = true;
    return starts;
}

std::size_t character_start_at(const std::vector<bool>& starts, std::size_t pos) {
    while (pos > 0 && !starts[pos]) --pos;
    return pos;
}

std::optional<std::size_t> find_aligned(byte_view text, const std::vector<bool>& starts, byte_view word,
                                        std::size_t from) {
    if (word.empty()) return std::nullopt;
    while (from + word.size() <= text.size()) {
        const std::size_t at = find_bytes(text.subspan(from), word);
        if (at == npos) return std::nullopt;
        const std::size_t pos = from + at;
        if (starts[pos] && starts[pos + word.size()]) return pos;
        from = pos + 1;
    }
    return std::nullopt;
}

match_alignment check_alignment(byte_view text, byte_view word, std::size_t offset) {
    match_alignment a;
    const std::size_t end = offset + word.size();
    if (word.empty() || end > text.size()) return a;
    // One scan up to the match's end tells both of its edges; the map of
    // the whole text is only made for a match that straddles a character.
    bool begins_on_start = false;
    std::size_t i = 0;
    while (i < end) {
        if (i == offset) begins_on_start = true;
        i += is_shift_jis_lead_byte(text[i]) ? 2 : 1;
    }
    a.begins_inside = !begins_on_start;
    a.ends_inside = i != end && end != text.size();
    if (!a.straddles()) {
        a.aligned_offset = offset;
        return a;
    }
    a.aligned_offset = find_aligned(text, character_starts(text), word, offset + 1);
    return a;
}

}  // namespace ngscreen::explain

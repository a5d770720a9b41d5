// char_boundaries.cpp — the scan from the start, and a search that steps
// from one occurrence of a word to the next until one stands on boundaries.
#include "explain/char_boundaries.h"

#include "screen/lead_byte.h"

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

match_alignment check_alignment(byte_view text, const std::vector<bool>& starts, byte_view word,
                                std::size_t offset) {
    match_alignment a;
    if (offset + word.size() > text.size()) return a;
    a.begins_inside = !starts[offset];
    a.ends_inside = !starts[offset + word.size()];
    a.aligned_offset = a.straddles() ? find_aligned(text, starts, word, offset + 1) : std::optional(offset);
    return a;
}

}  // namespace ngscreen::explain

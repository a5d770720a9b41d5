// match_origin.cpp — the canonical form's origin map, read at a match's
// first and last byte.
#include "explain/match_origin.h"

namespace ngscreen::explain {

match_origins::match_origins(const screen_result& result) {
    // The walk's text was kept only when the canonical form rewrote it.
    mapped_ = !result.text_before_canonical.empty();
    walk_text_ = cut_at_zero(mapped_ ? result.text_before_canonical : result.text);
    if (mapped_) origin_ = canonical_origins(walk_text_);
}

written_match match_origins::locate(std::size_t offset, std::size_t length) const {
    if (!mapped_) return {offset, length};
    const std::size_t n = origin_.from.size();
    if (n == 0) return {};
    const std::size_t first = std::min(offset, n - 1);
    const std::size_t last = std::min(offset + (length ? length - 1 : 0), n - 1);
    const std::size_t from = origin_.from[first], to = origin_.to[last];
    return {from, to > from ? to - from : 0};
}

}  // namespace ngscreen::explain

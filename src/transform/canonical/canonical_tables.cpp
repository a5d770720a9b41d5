// canonical_tables.cpp — the generated tables (canonical_form_data.inc) and
// the two binary searches over their sorted lists.
#include "transform/canonical/canonical_tables.h"

#include <algorithm>
#include <iterator>

namespace ngscreen::canonical_data {

#include "transform/canonical/canonical_form_data.inc"

// The counts are taken here, where the included data gives the arrays their full bounds; other
// files see only the unbounded extern declarations.
const std::size_t k_lookalike_count = std::size(k_lookalikes);
const std::size_t k_unicode_fold_count = std::size(k_unicode_folds);

// A binary search by code, so k_lookalikes must stay sorted ascending by code: out of order,
// lower_bound can step past a present entry and return nullptr.
const lookalike* find_lookalike(std::uint16_t code) {
    const auto* end = std::end(k_lookalikes);
    const auto* at = std::lower_bound(std::begin(k_lookalikes), end, code,
                                      [](const lookalike& e, std::uint16_t key) { return e.code < key; });
    return at != end && at->code == code ? at : nullptr;
}

// The same search over k_unicode_folds, ordered by scalar value c; nullptr when c has no entry.
const unicode_fold* find_unicode_fold(char32_t c) {
    const auto* end = std::end(k_unicode_folds);
    const auto* at = std::lower_bound(std::begin(k_unicode_folds), end, c,
                                      [](const unicode_fold& e, char32_t key) { return e.c < key; });
    return at != end && at->c == c ? at : nullptr;
}

}  // namespace ngscreen::canonical_data

// reference_search.h — the plain list search that the word matcher is checked
// against: one exact search per word, in list order. Tests only: the filter
// never links it.
// reference_first_in_list_order: the first word of the list that occurs in
//   the text, with the offset of its first occurrence; nothing when none
//   occurs. Empty words are never searched.
// Cost: words x text; fine for the short texts of the tests.
#pragma once

#include <optional>
#include <vector>

#include "screen/word_matcher.h"
#include "base/byte_span.h"

namespace ngscreen::testing {

std::optional<word_match> reference_first_in_list_order(const std::vector<byte_view>& words, byte_view text);

}  // namespace ngscreen::testing

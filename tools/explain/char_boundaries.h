// char_boundaries.h — where the characters of a screening text begin, and
// whether a match stands on them.
// The screening text mixes ASCII header lines with Shift_JIS text, and a
// trail byte (0x40-0x7E, 0x80-0xFC) can look like ASCII, so characters are
// found by a scan from the text's start: a lead byte (0x81-0x9F, 0xE0-0xFC)
// takes the next byte with it, any other byte stands alone. The end of the
// text is a boundary; a lead byte in the last place stands alone.
// A match is a likely false match when its occurrence begins on a trail byte
// or ends on a lead byte, and the same word occurs nowhere in the text on
// character boundaries: the filter then rejects for bytes that are not the
// word's characters. When a later occurrence stands on boundaries the word
// is really there and nothing is flagged.
// Cost: one pass over the text up to the match; for a match that straddles
// a character, one more pass and one search of the one word.
// Example: text 83 5C 41 ("ソA"), word "\" at 1 -> begins inside 83 5C, likely false.
#pragma once

#include <optional>
#include <vector>

#include "base/byte_span.h"

namespace ngscreen::explain {

// One flag per position 0..size: true where a character begins (and at the end).
std::vector<bool> character_starts(byte_view text);

// The start of the character holding position `pos`.
std::size_t character_start_at(const std::vector<bool>& starts, std::size_t pos);

struct match_alignment {
    bool begins_inside = false;  // the occurrence begins on a trail byte
    bool ends_inside = false;    // it ends on a lead byte whose trail lies outside it
    std::optional<std::size_t> aligned_offset;  // first occurrence of the word on boundaries
    bool straddles() const { return begins_inside || ends_inside; }
    bool likely_false() const { return straddles() && !aligned_offset; }
};

// The occurrence of `word` at `offset` (its first in the text).
match_alignment check_alignment(byte_view text, byte_view word, std::size_t offset);

// The first occurrence of `word` at or after `from` that begins and ends on
// character boundaries.
std::optional<std::size_t> find_aligned(byte_view text, const std::vector<bool>& starts, byte_view word,
                                        std::size_t from = 0);

}  // namespace ngscreen::explain

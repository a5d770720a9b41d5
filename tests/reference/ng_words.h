// ng_words.h — the plain references of the list's words (screen/ng_words.h)
// and of the word matcher's answer (screen/word_matcher.h).
// reference_parse_ng_words: the list text after a UTF-8 byte-order mark at
//   its start, up to its first zero byte, line by line: a line ends at "\n" or "\r\n", whichever comes first; the list ends
//   at its first empty line; a last line without a line end is a word too,
//   unless a zero byte ended the list text.
// reference_first_in_list_order: the first word of the list that occurs in
//   the text, with the offset of its first occurrence; nothing when none
//   occurs. Empty words are never searched.
// Cost: words x text for the search. Tests only.
// Example: list "b\na\n", text "xab" -> word 0 at 2.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_span.h"
#include "screen/word_matcher.h"

namespace ngscreen::reference {

std::vector<std::string> reference_parse_ng_words(std::string_view list_text);
std::optional<word_match> reference_first_in_list_order(const std::vector<byte_view>& words, byte_view text);

}  // namespace ngscreen::reference

// list_convert.h — a word list typed in UTF-8 made into the list the filter
// reads: CP932, one word a line, each line ended by "\n".
// In: any bytes, read as UTF-8 text of one word a line. A byte-order mark
//   at its start is dropped; lines end at "\n" or "\r\n"; the last line
//   needs no line end. Empty lines are dropped, since the filter would take
//   the first one for the end of the list.
// Out: the CP932 list (every word, "\n" after each, the last one included),
//   the number of words and of empty lines dropped; or the first line that
//   cannot be converted and why: a character CP932 cannot hold (U+0000
//   included), bytes that are not UTF-8, or a carriage return that is no
//   part of a line end. Nothing of a list that stops is kept.
// Cost: one pass; the output is never longer than the input.
// Example: EF BB BF "未承諾\r\n\r\nab" -> 96 A2 8F B3 91 F8 0A 61 62 0A
//   (2 words, 1 empty line dropped).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/byte_span.h"

namespace ngscreen::list {

struct conversion_failure {
    std::size_t line = 0;
    std::string what;  // "U+1F600 "😀" has no CP932 code", "byte FF is no UTF-8"
};

struct list_conversion {
    std::vector<byte> list;
    std::size_t words = 0;
    std::size_t empty_lines_dropped = 0;
    std::vector<std::size_t> source_lines;  // the line of the input each word came from

    std::optional<conversion_failure> failure;
};

// `cp932_input`: the text is already CP932 (a list saved in Shift_JIS):
// its words are used as they are, with the same line rules.
list_conversion convert_word_list(byte_view utf8_text, bool cp932_input = false);

}  // namespace ngscreen::list

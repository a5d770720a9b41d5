// list_canonical.h — the list as full-MIME mode reads it: every word in the
// canonical form (transform/canonical/canonical_form.h), and what that form does to
// the list that its writer may not expect.
// In: the list file's bytes; the words are the ones the filter reads
//   (parse_ng_words). Out: each word's canonical form, and findings in line
//   order, each a line "LIST:LINE: KIND: "WORD": why" like list_check.h's:
//   same-canonical   the word becomes the same word as an earlier line in
//                    full-MIME mode ("ＶＩＡＧＲＡ" after "viagra"): it adds
//                    nothing there
//   space-between    white space between two Japanese characters: the
//                    canonical form removes it from messages, so full-MIME
//                    mode searches the word without it, while the ISO-2022-JP
//                    mode needs the space in the message ("未 公開株"); in
//                    a message's canonical form the word as written can
//                    never stand
// Cost: linear in the list, and a hash look-up per word.
#pragma once

#include <string>
#include <vector>

#include "base/byte_span.h"

namespace ngscreen::list {

// The canonical form of one word.
std::vector<byte> canonical_word(byte_view word);

// The findings above, formatted for `list_name`.
std::vector<std::string> canonical_findings(const std::string& list_name, byte_view list_text);

}  // namespace ngscreen::list

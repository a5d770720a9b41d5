// word_probe.h — why one word, given in UTF-8, is or is not found in one
// message (ngscreen-explain --word WORD).
// In: the word in UTF-8 and in CP932 (as the list would hold it), the
//   screening result with its part tree, and the message's bytes as they
//   were before the walk (which uses them as scratch).
// Out: lines of text, each one finding, in this order of questions:
//   1 found: where (byte, header field or part), and whether it stands on
//     character boundaries or only on the halves of double-byte characters;
//   else, where it does stand, each answer that holds:
//   2 only split across a line end (the text without its line ends holds it);
//   3 only in a part the filter skips (type not handled: its body is decoded
//     here as its header says, and converted from ISO-2022-JP if it is);
//   4 only in another encoding: UTF-8, EUC-JP, or ISO-2022-JP left
//     unconverted, in the screening text or a skipped part; or inside a
//     header encoded word of another charset than ISO-2022-JP;
//   5 nowhere in any of these forms.
// The verdict is not changed or guessed: this is the filter's text, looked
//   at from several sides.
// Cost: a few searches over the screening text and the skipped bodies.
#pragma once

#include <string>
#include <vector>

#include "explain/part_notes.h"
#include "screen/screen.h"

namespace ngscreen::explain {

std::vector<std::string> probe_word(byte_view utf8_word, byte_view cp932_word, const screen_result& result,
                                    const std::vector<part_note>& notes);

// The word's bytes in EUC-JP and, inside a double-byte run, ISO-2022-JP,
// from its CP932 bytes; empty when a character has no such form.
std::vector<byte> cp932_to_euc_jp(byte_view cp932);
std::vector<byte> cp932_to_jis_pairs(byte_view cp932);

}  // namespace ngscreen::explain

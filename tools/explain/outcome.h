// outcome.h — what screening one message came to, in the terms the tool
// reports: the core's verdict, and the reason for it.
//   ng_word      reject: an NG word occurs (the first word of the list that
//                does, at its first occurrence)
//   japanese     accept: no NG word, and ISO-2022-JP text was converted
//   no_japanese  reject: no NG word, and no ISO-2022-JP text was converted
//   too_deep     reject (full-MIME mode): no NG word, and the structure nests
//                deeper than the walk reads, so it is too deep to screen
//   unreadable   not screened: the file could not be read
// The verdict is always the one screen_message gave; the reason only names
// which of its rules gave it. Thread-safe: the list is only read.
#pragma once

#include <string>

#include "explain/char_boundaries.h"
#include "explain/message_sources.h"
#include "explain/word_occurrences.h"
#include "screen/screen.h"

namespace ngscreen::explain {

enum class reason_kind { ng_word, japanese, no_japanese, too_deep, unreadable };

struct message_outcome {
    reason_kind reason = reason_kind::unreadable;
    verdict_kind verdict = verdict_kind::reject;  // not meaningful when unreadable
    std::size_t word = 0;        // the word's index in the list, for ng_word
    std::size_t offset = 0;      // where it occurs in the screening text
    match_alignment alignment;   // whether that occurrence stands on characters
    std::size_t text_bytes = 0;  // the screening text's length
    std::string error;           // for unreadable
    std::vector<byte> subject;   // the Subject field's value as the screening text holds it (Shift_JIS)
    std::vector<std::size_t> occurring;  // every word that occurs, when asked (word_occurrences.h)
};

// With `occurrences`, also every word of the list that occurs; that needs a
// result screened with find_first_in_list (no match then means no word).
message_outcome classify(const screen_result& result, const ng_list& list,
                         const word_occurrences* occurrences = nullptr);

// The value of the message's Subject field in the screening text (its
// header comes first there, up to the first empty line): found without
// regard to letter case, folded lines joined, leading white space dropped.
// Empty when there is none.
std::vector<byte> subject_of(byte_view screening_text);

// Load (a message file as the filter loads it, an mbox message unescaped),
// screen with the first word in list order asked for (in full-MIME mode with
// `mode`), classify.
message_outcome screen_source(const message_source& source, const ng_list& list, screen_mode mode = screen_mode::iso_2022_jp,
                              const word_occurrences* occurrences = nullptr);

// Short names used in every output form: "ng-word", "japanese", "no-japanese",
// "too-deep", "unreadable"; and the verdict as "reject", "accept" or "error".
const char* reason_name(reason_kind r);
const char* verdict_name(const message_outcome& o);


}  // namespace ngscreen::explain

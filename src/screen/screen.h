// screen.h — the core's one entry: screen a message held in memory against a
// loaded word list. The filter and the explain tool both call it, so they can
// never disagree. Nothing is kept between calls: one process may screen any
// number of messages, from any number of threads.
// In: the message's bytes (read up to the first zero byte); they are used as
//   scratch by the walk and come back changed. Every carriage return directly
//   before a line feed is removed first (transform/transfer/line_ends.h), so a message
//   stored with CRLF line ends gives the same screening text as with LF.
// Out: the screening text (in full-MIME mode in its canonical form,
//   transform/canonical/canonical_form.h), the verdict (verdict.h), whether Japanese
//   text was converted (in full-MIME mode: whether the screening text holds
//   a kana or a kanji, decode/text_segments.h), the screening text's length (what the walk appended,
//   less what the canonical form removed), and on request the first matching
//   word of the list with its offset, and the part tree.
#pragma once

#include <optional>
#include <vector>

#include "base/screen_mode.h"
#include "decode/iso2022jp_walker.h"
#include "screen/ng_words.h"

namespace ngscreen {

struct screen_options {
    bool find_first_in_list = false;  // which word matched, not only whether
    bool want_tree = false;
    // The part tree keeps the first tree_limit parts; the rest are only
    // counted (screen_result::tree_left_out).
    std::size_t tree_limit = 10000;
    // How the message is read (base/screen_mode.h): the ISO-2022-JP mode's
    // walk, byte for byte, or full-MIME mode's (mime_walker.h).
    screen_mode mode = screen_mode::iso_2022_jp;
    // In full-MIME mode the screening text is put in its canonical form
    // (transform/canonical/canonical_form.h) before the search, as the list's words
    // were when it was loaded with list_form::canonical. Off only to
    // measure or show the text before it.
    bool canonical_form = true;
    // Keep a copy of the screening text as the walk left it, before the
    // canonical form (for the explain tool's --before-canonical).
    bool keep_text_before_canonical = false;
};

// Why the verdict is what it is, in the order the rules apply: a list word
// found; else (full-MIME mode) a structure too deep to screen; else whether
// Japanese text was converted. Every program prints this, none derives it.
enum class screen_reason : unsigned char {
    ng_word,      // reject: a list word occurs in the screening text
    too_deep,     // reject: nested deeper than the walk reads (full-MIME mode)
    no_japanese,  // reject: no Japanese text was converted
    japanese,     // accept: Japanese text and no list word
};

// The reason as logs and JSON write it: "ng-word", "too-deep",
// "no-japanese", "japanese".
constexpr const char* reason_name(screen_reason r) {
    switch (r) {
        case screen_reason::ng_word: return "ng-word";
        case screen_reason::too_deep: return "too-deep";
        case screen_reason::no_japanese: return "no-japanese";
        case screen_reason::japanese: return "japanese";
    }
    return "no-japanese";
}

struct screen_result {
    std::vector<byte> text;
    std::vector<byte> text_before_canonical;  // only when asked for
    verdict_kind verdict = verdict_kind::reject;
    screen_reason reason = screen_reason::no_japanese;
    bool japanese_seen = false;
    // Full-MIME mode: the structure went deeper than the walk reads, and the
    // message is rejected as too deep to screen (verdict reject, whatever
    // the words).
    bool too_deep = false;
    std::size_t walk_count = 0;
    // Full-MIME mode: of the text the walk appended, the bytes of the second
    // readings of parts whose header gives two (mime_walker.h), at its end;
    // never more than the message's size.
    std::size_t second_reading_bytes = 0;
    std::optional<word_match> match;
    std::vector<part_trace> tree;
    std::size_t tree_left_out = 0;  // parts past the tree's limit
};

screen_result screen_message(std::span<byte> message, const ng_list& list, const screen_options& options = {});

}  // namespace ngscreen

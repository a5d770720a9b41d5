// ng_words.h — the NG-word list ("NGWORD.txt") and the verdict.
// List format, read as raw bytes:
//   one word per line; a line ends at "\n" or at "\r\n", never part of the
//     word ("ab\r\n" and "ab\n" both give "ab"); a "\r" anywhere else is part
//     of the word ("a\rb\n" gives the three bytes a CR b; "a\r\r\n" gives a CR);
//   the word is the line's bytes exactly: spaces, case and a byte-order mark
//     all count; Japanese words are written in Shift_JIS;
//   a last line without a line end is a word too ("a\nb" gives "a" and "b";
//     "b\r" with no line feed after it gives "b" and a CR);
//   the first empty line ends the list ("a\n\nb\n" and "a\n\nb" give only "a");
//   a zero byte ends the list text, and the line in which it stands is not
//     used ("a\nb\0c\n" and "a\nb\0" give only "a");
//   a word may have any length.
// Verdict (verdict.h): reject when any word occurs in the screening text;
//   otherwise accept when Japanese text was converted, reject when none was.
#pragma once

#include <optional>
#include <vector>

#include "base/byte_span.h"
#include "base/screen_mode.h"
#include "screen/verdict.h"
#include "screen/word_matcher.h"

namespace ngscreen {

// The words are views into `text`, so a list is moved, never copied: a copy
// would hold views into the list it was copied from. A move keeps them
// valid, since a vector's moved buffer stays where it was.
struct ng_list {
    std::vector<byte> text;        // the list file's bytes
    std::vector<byte_view> words;  // word i is line i + 1 of the file
    word_matcher matcher;

    ng_list() = default;
    ng_list(const ng_list&) = delete;
    ng_list& operator=(const ng_list&) = delete;
    ng_list(ng_list&&) = default;
    ng_list& operator=(ng_list&&) = default;
};

// The words of a list text, in file order.
std::vector<byte_view> parse_ng_words(byte_view list_text);

// How the words are held: as the file writes them (the ISO-2022-JP mode), or
// each in the canonical form full-MIME mode screens (canonical_form.h), so
// that "ＶＩＡＧＲＡ", "Viagra" and "viagra" in the list are one word, and
// "カジノ" matches "ｶｼﾞﾉ" in a message. The canonical form of a word is
// never longer than the word: it is written over the word in `text`.
enum class list_form { as_written, canonical };
// The form each mode searches: as written in the ISO-2022-JP mode, the
// canonical form in full-MIME mode.
constexpr list_form list_form_for(screen_mode m) {
    return m == screen_mode::full_mime ? list_form::canonical : list_form::as_written;
}

ng_list load_ng_list(std::vector<byte> list_text, list_form form = list_form::as_written);

struct ng_verdict {
    verdict_kind verdict;
    std::optional<word_match> match;  // the first word in list order, when asked
    bool found = false;               // a word of the list occurs
};

// `find_first_in_list`: also tell which word of the list (the first one that
// occurs) matched and where; without it, the search stops at the first
// occurrence of any word. The verdict is the same either way.
ng_verdict match_ng_words(byte_view screening_text, const ng_list& list, bool japanese_seen,
                          bool find_first_in_list = false);

}  // namespace ngscreen

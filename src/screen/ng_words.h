// ng_words.h — the NG-word list ("NGWORD.txt") and the verdict.
// List format, read as raw bytes:
//   one word per line; a line ends at "\n" or at "\r\n", never part of the
//     word ("ab\r\n" and "ab\n" both give "ab"); a "\r" anywhere else is part
//     of the word ("a\rb\n" gives the three bytes a CR b; "a\r\r\n" gives a CR);
//   the word is the line's bytes exactly: spaces and case count; Japanese
//     words are written in Shift_JIS; a UTF-8 byte-order mark at the start
//     of the file is no part of the first word (EF BB BF "ab\n" gives "ab");
//   a last line without a line end is a word too ("a\nb" gives "a" and "b";
//     "b\r" with no line feed after it gives "b" and a CR);
//   the first empty line ends the list ("a\n\nb\n" and "a\n\nb" give only "a")
//     in the ISO-2022-JP mode; full-MIME mode skips empty lines and reads
//     on ("a\n\nb\n" gives "a" and "b");
//   a zero byte ends the list text, and the line in which it stands is not
//     used ("a\nb\0c\n" and "a\nb\0" give only "a");
//   a word may have any length;
//   full-MIME mode reads a word as UTF-8 when it is valid UTF-8 with a byte
//     above 0x7F and every character has a CP932 code: it searches the word
//     converted to CP932 by the core's converter (convert_utf8_to_cp932_exact),
//     and the bytes themselves too when they are also valid CP932 (a CP932
//     word is almost never valid UTF-8; where both readings are possible,
//     both are searched). The ISO-2022-JP mode compares every word byte for
//     byte as the file holds it.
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

// Where a searched word came from: its line in the file the administrator
// edits, and the word as that line writes it (for logs and summaries, which
// show a word as the list wrote it, not the form searched).
struct list_word_origin {
    std::size_t line = 0;  // from 1
    byte_view written;     // the line's bytes (after a byte-order mark on line 1)
    bool utf8 = false;     // read as UTF-8: `written` is UTF-8 text, else CP932
};

// The words are views into `text` and `forms`, so a list is moved, never
// copied: a copy would hold views into the list it was copied from. A move
// keeps them valid, since a vector's moved buffer stays where it was.
struct ng_list {
    std::vector<byte> text;        // the list file's bytes, as read
    std::vector<byte> forms;       // searched forms that differ from the line's bytes
    std::vector<byte_view> words;  // the words searched, in list order
    std::vector<list_word_origin> origins;  // origins[i]: where words[i] came from
    std::size_t list_words = 0;    // the words of the file (a word read two ways counts once)
    word_matcher matcher;

    ng_list() = default;
    ng_list(const ng_list&) = delete;
    ng_list& operator=(const ng_list&) = delete;
    ng_list(ng_list&&) = default;
    ng_list& operator=(ng_list&&) = default;
};

// The words of a list text, in file order, as the ISO-2022-JP mode reads
// them.
std::vector<byte_view> parse_ng_words(byte_view list_text);

// How the words are held: as the file writes them (the ISO-2022-JP mode), or
// as full-MIME mode reads them: UTF-8 words in CP932, empty lines skipped,
// each word in the canonical form full-MIME mode screens (canonical_form.h),
// so that "ＶＩＡＧＲＡ", "Viagra" and "viagra" in the list are one word, and
// "カジノ" matches "ｶｼﾞﾉ" in a message. In the canonical form a word loses
// its control bytes (a reader sees none, and 0x1E ends a segment:
// base/segment.h), and a word in Latin letters matches whole Latin words
// only (word_matcher.h, word_bounds::whole_latin_words).
enum class list_form { as_written, canonical };
// The form each mode searches: as written in the ISO-2022-JP mode, the
// canonical form in full-MIME mode.
constexpr list_form list_form_for(screen_mode m) {
    return m == screen_mode::full_mime ? list_form::canonical : list_form::as_written;
}

// One word of the list and its line (from 1), as a mode reads the lines.
struct list_line {
    byte_view word;
    std::size_t line = 0;
};
std::vector<list_line> read_list_lines(byte_view list_text, list_form form);

// How full-MIME mode reads one word (see above): the word in CP932 when it
// is read as UTF-8, and whether its bytes are searched as they stand.
struct word_reading {
    std::optional<std::vector<byte>> from_utf8;  // set: read as UTF-8, converted
    bool as_bytes = true;                         // the bytes are searched too
};
word_reading read_list_word(byte_view word);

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

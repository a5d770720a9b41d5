// sjis_display.h — screening text and NG words, which are Shift_JIS bytes,
// shown readably in the terminal's encoding: the core's CP932 display
// (inspect/cp932_display.h, which says what each unit shows), for the
// encoding the terminal's locale names.
// Not thread-safe to share: one object per thread (it holds only the
// target). Cost: a table look-up per double-byte character.
// Example: 82 A0 41 85 -> "あ" "A" "<85>".
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/byte_span.h"
#include "inspect/cp932_display.h"

namespace ngscreen::explain {

using ngscreen::display_target;
using ngscreen::display_unit;

// The encoding of the terminal, from the locale's character set: Shift_JIS
// when it names Shift_JIS, CP932 or Windows-31J, UTF-8 in every other case
// (a C locale included, where a modern terminal still shows UTF-8).
display_target terminal_target();

class sjis_display {
public:
    explicit sjis_display(display_target target = display_target::utf8) : target_(target) {}

    // The units of text[from, to): `from` must be a character start; a
    // character that begins before `to` is taken whole.
    std::vector<display_unit> units(byte_view text, std::size_t from, std::size_t to) const {
        return cp932_display_units(text, from, to, target_);
    }
    // The whole text as one string.
    std::string show(byte_view text) const { return cp932_display(text, target_); }
    // A word of the list as its line writes it (UTF-8 or CP932).
    std::string show_written(byte_view written, bool utf8) const { return list_word_display(written, utf8, target_); }

private:
    display_target target_;
};

}  // namespace ngscreen::explain

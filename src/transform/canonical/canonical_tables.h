// canonical_tables.h — the generated tables of the canonical form
// (canonical_form.h) and of the Unicode folds (unicode_fold.h): data made by
// tools/gen/gen_canonical_tables.py into canonical_form_data.inc; run it
// again, never edit the .inc file.
// In: a CP932 code (one byte, or a lead byte's row and a trail byte), or a
//   Unicode scalar value. Out: the entry; every lookup is bounded by the
//   table it reads. Cost: one table read, a binary search for the rare ones.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ngscreen::canonical_data {

// What a character is, for the rules that look at its neighbours.
enum : std::uint8_t {
    kind_japanese = 1,          // kana, kanji, ー, 々, the marks
    kind_katakana = 2,          // katakana (either width), ー, the marks
    kind_space = 4,             // space, tab, line end, form feed, ideographic space
    kind_kana_lookalike = 8,    // in k_lookalikes: stands for a katakana in a run
    kind_latin_lookalike = 16,  // in k_lookalikes: stands for a Latin letter in a word
    kind_voiced_mark = 32,      // ゛ ﾞ
    kind_semi_voiced_mark = 64, // ゜ ﾟ
    kind_letter = 128,          // an ASCII letter (after folding)
};

// The canonical spelling of one character: `size` bytes (0: the code has no
// character, and stays as it stands), and the kind of that spelling.
struct canon_entry {
    std::uint8_t size;
    std::uint8_t bytes[2];
    std::uint8_t kind;
};

struct lookalike {
    std::uint16_t code;  // the CP932 code of the look-alike
    std::uint8_t size;   // its stand-in, already canonical
    std::uint8_t bytes[2];
    bool behind_only;    // only right behind a katakana
};

struct unicode_fold {
    std::uint32_t c;
    std::uint8_t size;
    std::uint8_t bytes[4];
};

extern const canon_entry k_single[256];
extern const canon_entry k_pair[60][189];  // [lead row][trail - 0x40]
extern const lookalike k_lookalikes[];
extern const std::size_t k_lookalike_count;
extern const std::uint16_t k_hiragana_marked[83][2];  // [code - 0x829F]: voiced, semi-voiced
extern const unicode_fold k_unicode_folds[];
extern const std::size_t k_unicode_fold_count;

// The look-alike entry of `code`, or nullptr.
const lookalike* find_lookalike(std::uint16_t code);

// The fold of a character CP932 cannot hold, or nullptr.
const unicode_fold* find_unicode_fold(char32_t c);

}  // namespace ngscreen::canonical_data

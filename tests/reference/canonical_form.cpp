// canonical_form.cpp (reference) — characters into a list, rules over the
// list, spellings appended to a new text.
#include "reference/canonical_form.h"

#include "transform/canonical/canonical_tables.h"

namespace ngscreen::reference {

namespace {

namespace data {
using canonical_data::canon_entry;
using canonical_data::lookalike;
using canonical_data::unicode_fold;
#include "transform/canonical/canonical_form_data.inc"
}  // namespace data

using namespace canonical_data;  // the kinds

// Builds the canonical form of CP932 text in two stages. The text is first split into characters,
// each paired with its entry from the generated data. That list is then walked, appending a
// spelling for each character to a new byte vector. The put lambda appends every spelling and
// records the offset, size and kind of the last one, plus where the current word began. join_mark
// may instead rewrite the last two-byte spelling in place. The rules for spaces, voicing marks,
// quote-like marks and look-alike runs read those records and also look ahead in the character
// list. before_run and letter_before_run hold what came before a run of look-alikes across that
// run's iterations.
struct character {
    std::uint16_t code;
    std::vector<byte> bytes;  // as the text has it
    canon_entry entry;
};

std::vector<character> split(byte_view text) {
    std::vector<character> chars;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const byte c = text[i];
        const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        // A lead byte counts as a pair only when a trail in 0x40-0xFC other than 0x7F follows; a
        // lead at the end of the text or before a bad trail is taken as a single byte.
        if (lead && i + 1 < text.size() && text[i + 1] >= 0x40 && text[i + 1] <= 0xFC && text[i + 1] != 0x7F) {
            const byte t = text[i + 1];
            // Leads 0x81-0x9F give rows 0-30 and 0xE0-0xFC give rows 31 onward; e.g. lead 0xE0
            // gives 0xE0 - 0xE0 + 31 = 31, straight after the last row of the first range.
            const unsigned row = c <= 0x9F ? c - 0x81u : c - 0xE0u + 31u;
            chars.push_back({static_cast<std::uint16_t>(c << 8 | t), {c, t}, data::k_pair[row][t - 0x40]});
            ++i;
        } else {
            chars.push_back({c, {c}, data::k_single[c]});
        }
    }
    return chars;
}

// Searches the list linearly and returns the first match; with no match it returns a shared
// value-initialized entry.
const lookalike& lookalike_of(std::uint16_t code) {
    for (const lookalike& l : data::k_lookalikes)
        if (l.code == code) return l;
    static const lookalike none{};
    return none;
}

// The script of a spelling, for the rule that a look-alike stays what it is
// beside a character of its own script.
enum class script { other, kanji, hiragana, greek_cyrillic };

script script_of(const byte* b, std::size_t size, std::uint8_t kind) {
    const unsigned code = size == 2 ? unsigned(b[0]) << 8 | b[1] : b[0];
    // Katakana is tested before the Japanese bit, so a katakana spelling never counts as hiragana
    // or kanji.
    if (kind & kind_katakana) return script::other;
    if (kind & kind_japanese) {
        const bool hiragana = (code >= 0x829F && code <= 0x82F1) || code == 0x8154 || code == 0x8155;
        return hiragana ? script::hiragana : script::kanji;
    }
    // Outside Japanese, only these two code ranges count as Greek or Cyrillic; everything else is
    // other.
    if ((code >= 0x839F && code <= 0x83D6) || (code >= 0x8440 && code <= 0x8491)) return script::greek_cyrillic;
    return script::other;
}

script script_of(const canon_entry& e) { return e.size ? script_of(e.bytes, e.size, e.kind) : script::other; }

// Used in the kana look-alike rule (katakana_after), where a following character with one of these
// codes does not count as katakana.
bool counter(std::uint16_t code) {
    return code == 0x834A || code == 0x8350 || code == 0x8395 || code == 0x8396 || code == 0xB6 || code == 0xB9;
}

// The spelled-out rule's word ends, as canonical_form.cpp reads them.
bool ends_word(const byte* bytes, std::size_t size, std::uint8_t kind) {
    // Space always ends a word; a single byte ends one when it is ASCII and neither a letter nor a
    // digit, or in 0xA1-0xA5; a two-byte spelling ends one when its lead is 0x81 and it is not
    // Japanese.
    if (kind & kind_space) return true;
    if (size == 1)
        return (bytes[0] < 0x80 && !(kind & kind_letter) && (bytes[0] < '0' || bytes[0] > '9')) ||
               (bytes[0] >= 0xA1 && bytes[0] <= 0xA5);  // ｡｢｣､･
    return size == 2 && bytes[0] == 0x81 && !(kind & kind_japanese);
}

}  // namespace

std::vector<byte> reference_canonical_form(byte_view text) {
    const std::vector<character> chars = split(text);
    std::vector<byte> out;
    std::uint8_t last_kind = 0;
    std::size_t last_at = 0, last_size = 0;  // the last spelling written
    bool written = false;
    std::size_t token_at = 0;  // where the word being written began
    const auto put = [&](const byte* b, std::size_t size, std::uint8_t kind) {
        last_at = out.size();
        last_size = size;
        out.insert(out.end(), b, b + size);
        last_kind = kind;
        written = true;
        // token_at moves past any spelling that ends a word, so last_at == token_at means the last
        // spelling began a word.
        if (ends_word(b, size, kind)) token_at = out.size();
    };
    // A character with no entry reads as kind 0, so it matches no kind test.
    const auto kind_at = [&](std::size_t k) -> std::uint8_t { return chars[k].entry.size ? chars[k].entry.kind : 0; };
    const auto last_script = [&] { return out.empty() ? script::other : script_of(&out[last_at], last_size, last_kind); };
    // Joins a dakuten (voiced) or handakuten to the kana written last when
    // that kana takes it.
    const auto join_mark = [&](bool voiced) {
        // A hiragana that has a marked form is rewritten in place; the size stays 2, so last_at
        // and last_size remain valid, and last_kind keeps the unmarked kana's kind.
        if (last_size == 2 && !out.empty()) {
            const std::uint16_t before = static_cast<std::uint16_t>(out[last_at] << 8 | out[last_at + 1]);
            if (before >= 0x829F && before <= 0x82F1 && data::k_hiragana_marked[before - 0x829F][voiced ? 0 : 1]) {
                const std::uint16_t m = data::k_hiragana_marked[before - 0x829F][voiced ? 0 : 1];
                out[last_at] = static_cast<byte>(m >> 8);
                out[last_at + 1] = static_cast<byte>(m);
                return true;
            }
        }
        // A half-width kana that takes the mark keeps its byte, and the mark is appended after it
        // as a spelling of its own.
        if (last_size == 1 && !out.empty()) {
            const byte b = out[last_at];
            const bool takes = voiced ? (b == 0xB3 || (b >= 0xB6 && b <= 0xC4) || (b >= 0xCA && b <= 0xCE))
                                      : (b >= 0xCA && b <= 0xCE);
            if (takes) {
                const byte mark = voiced ? 0xDE : 0xDF;
                put(&mark, 1, kind_japanese | kind_katakana);
                return true;
            }
        }
        return false;
    };
    // The script written just before the run of look-alikes being read.
    script before_run = script::other;
    bool letter_before_run = false;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const character& ch = chars[i];
        const canon_entry& e = ch.entry;
        // A character with no entry is copied as it came in, with kind 0.
        if (e.size == 0) {
            put(ch.bytes.data(), ch.bytes.size(), 0);
            continue;
        }
        if (e.kind & kind_space) {
            std::size_t j = i;
            while (j < chars.size() && (kind_at(j) & kind_space)) ++j;
            // A word spelled out one character at a time: the characters on
            // both sides stand alone and are of one script.
            bool drop = false;
            // "Alone" means the last spelling began a word, or it is a half-width kana (0xA6-0xDD)
            // at the word's start followed by its mark.
            const bool alone = last_at == token_at ||
                               (last_at == token_at + 1 && (out[last_at] == 0xDE || out[last_at] == 0xDF) &&
                                out[token_at] >= 0xA6 && out[token_at] <= 0xDD);
            if (j < chars.size() && written && alone) {
                const std::uint8_t b = kind_at(j);
                // Dropping needs the same kind on both sides: both Japanese or both letters.
                if (((last_kind & kind_japanese) && (b & kind_japanese)) ||
                    ((last_kind & kind_letter) && (b & kind_letter))) {
                    std::size_t after = j + 1;
                    if (after < chars.size() && (kind_at(after) & (kind_voiced_mark | kind_semi_voiced_mark))) ++after;
                    // The spaces are dropped when the character after them is the last or is
                    // followed by a word end. E.g. "a b c" becomes "abc", but in "ab c" the "b"
                    // does not stand alone, so the space stays.
                    drop = after >= chars.size() ||
                           (chars[after].entry.size != 0 &&
                            ends_word(chars[after].entry.bytes, chars[after].entry.size, chars[after].entry.kind));
                }
            }
            // After a drop the next spelling starts a new word, so the following character can
            // also count as alone.
            if (drop) token_at = out.size();
            if (!drop)
                for (std::size_t k = i; k < j; ++k) put(chars[k].entry.bytes, chars[k].entry.size, kind_space);
            // j - 1, because the loop's ++i then lands on the first character after the spaces.
            i = j - 1;
            continue;
        }
        if (e.kind & (kind_voiced_mark | kind_semi_voiced_mark)) {
            // With no kana behind it that takes the mark, the mark is written as its own spelling.
            if (!join_mark(e.kind & kind_voiced_mark)) put(e.bytes, e.size, e.kind);
            continue;
        }
        // ” ″ " read as ゛ and ° as ゜ between a kana that takes the mark
        // and a kana (a kana look-alike counts: the run rule may read it so).
        {
            // By the spelling written for it: ＂ is spelt ".
            const unsigned code = e.size == 2 ? unsigned(e.bytes[0]) << 8 | e.bytes[1] : e.bytes[0];
            // The code is read from the entry's spelling, not the raw bytes, so a full-width quote
            // spelt as ASCII 0x22 also counts; 1 means voiced and 2 means semi-voiced.
            const int mark = code == 0x22 || code == 0x8168 || code == 0x818D ? 1 : code == 0x818B ? 2 : 0;
            if (mark != 0 && i + 1 < chars.size()) {
                const canon_entry& next = chars[i + 1].entry;
                const bool kana = next.size != 0 && ((next.kind & (kind_katakana | kind_kana_lookalike)) ||
                                                     ((next.kind & kind_japanese) && script_of(next) == script::hiragana));
                // If join_mark refuses, the character falls through to the ordinary rules below
                // instead of being dropped.
                if (kana && join_mark(mark == 1)) continue;
            }
        }
        if (e.kind & kind_kana_lookalike) {
            // The run: look-alikes and white space, from its first look-alike.
            std::size_t s = i;
            while (s > 0 && (kind_at(s - 1) & (kind_space | kind_kana_lookalike))) --s;
            while (!(kind_at(s) & kind_kana_lookalike)) ++s;
            // before_run is taken only at the run's first look-alike, because for later members
            // out already ends with the run's own spellings.
            if (s == i) before_run = last_script();
            std::size_t j = i, last = i;
            while (j < chars.size() && (kind_at(j) & (kind_space | kind_kana_lookalike))) {
                if (kind_at(j) & kind_kana_lookalike) last = j;
                ++j;
            }
            const script first_script = script_of(chars[s].entry), last_script_of_run = script_of(chars[last].entry);
            // The run keeps its spellings when its first look-alike shares a real script with what
            // came before it, or its last one shares one with what follows.
            bool kept = before_run == first_script && first_script != script::other;
            bool katakana_after = false;
            if (j < chars.size() && chars[j].entry.size) {
                const script next = script_of(chars[j].entry);
                kept = kept || (next == last_script_of_run && next != script::other);
                katakana_after = (kind_at(j) & kind_katakana) && !counter(chars[j].code);
            }
            const lookalike& l = lookalike_of(ch.code);
            // Otherwise it folds to katakana after a katakana spelling, or before a katakana when
            // the look-alike may also fold from behind (not behind_only).
            const bool fold = !kept && ((last_kind & kind_katakana) || (!l.behind_only && katakana_after));
            if (fold) put(l.bytes, l.size, kind_japanese | kind_katakana);
            else put(e.bytes, e.size, e.kind);
            continue;
        }
        if (e.kind & kind_latin_lookalike) {
            // Unlike kana runs, a Latin look-alike run has no spaces inside it.
            std::size_t s = i;
            while (s > 0 && (kind_at(s - 1) & kind_latin_lookalike)) --s;
            if (s == i) before_run = last_script();
            if (s == i) letter_before_run = last_kind & kind_letter;
            std::size_t j = i;
            while (j < chars.size() && (kind_at(j) & kind_latin_lookalike)) ++j;
            bool letter_beside = letter_before_run, own_beside = before_run == script::greek_cyrillic;
            if (j < chars.size() && chars[j].entry.size) {
                letter_beside = letter_beside || (kind_at(j) & kind_letter);
                own_beside = own_beside || script_of(chars[j].entry) == script::greek_cyrillic;
            }
            // The look-alike becomes its letter spelling next to a letter, unless Greek or
            // Cyrillic is also next to the run.
            if (letter_beside && !own_beside) put(lookalike_of(ch.code).bytes, lookalike_of(ch.code).size, kind_letter);
            else put(e.bytes, e.size, e.kind);
            continue;
        }
        put(e.bytes, e.size, e.kind);
    }
    return out;
}

}  // namespace ngscreen::reference

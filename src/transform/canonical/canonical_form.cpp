// canonical_form.cpp — one pass over the characters: each one's canonical
// spelling comes from the generated table (canonical_tables.h); the rules
// that look at a neighbour (white space, marks, look-alikes) read the kind
// of the last character written and of the next character read. Writing
// never passes reading: no spelling is longer than its code.
#include "transform/canonical/canonical_form.h"

#include <array>
#include <cstring>
#include <vector>

#include "base/segment.h"
#include "base/sjis_lead.h"
#include "transform/canonical/canonical_tables.h"

namespace ngscreen {

namespace {

using namespace canonical_data;

bool is_lead_byte(byte c) { return is_sjis_lead(c); }

// The row of k_pair a lead byte starts, nullptr for a byte that leads
// nothing: one load takes a lead byte to its row.
constexpr auto k_row_of_lead = [] {
    std::array<const canon_entry*, 256> rows{};
    for (unsigned c = 0x81; c <= 0x9F; ++c) rows[c] = k_pair[c - 0x81];
    for (unsigned c = 0xE0; c <= 0xFC; ++c) rows[c] = k_pair[c - 0xE0 + 31];
    return rows;
}();

// The kinds whose rules look at a neighbour.
constexpr std::uint8_t k_looks_around =
    kind_space | kind_kana_lookalike | kind_latin_lookalike | kind_voiced_mark | kind_semi_voiced_mark;

struct char_at {
    std::size_t size;  // 1 or 2 bytes of the text
    const canon_entry* entry;
    std::uint16_t code;
};

// The character at `at` (< n): a lead byte with a trail byte after it is one
// two-byte code; any other byte is a character of its own.
char_at read_char(const byte* p, std::size_t n, std::size_t at) {
    const byte c = p[at];
    if (is_lead_byte(c) && at + 1 < n) {
        const byte t = p[at + 1];
        if (t >= 0x40 && t <= 0xFC && t != 0x7F) {
            const std::size_t row = c <= 0x9F ? c - 0x81u : c - 0xE0u + 31u;
            return {2, &k_pair[row][t - 0x40], static_cast<std::uint16_t>(c << 8 | t)};
        }
    }
    return {1, &k_single[c], c};
}

// Whether a character, by the spelling written for it and its kind, ends
// the word before it: white space, a segment boundary, ASCII other than a
// letter or a digit, a mark of punctuation of row 0x81 (、。・「」 ★, not
// 々 ー or the marks, which are Japanese).
bool ends_word(const byte* bytes, std::size_t size, std::uint8_t kind) {
    if (kind & kind_space) return true;
    if (size == 1)
        return (bytes[0] < 0x80 && !(kind & kind_letter) && (bytes[0] < '0' || bytes[0] > '9')) ||
               (bytes[0] >= 0xA1 && bytes[0] <= 0xA5);  // ｡｢｣､･
    return size == 2 && bytes[0] == 0x81 && !(kind & kind_japanese);
}

// Whether the last character written (at `prev_at`) stands alone: the word
// began there, or it is a mark joined to a half-width kana that did.
bool stands_alone(const byte* p, std::size_t prev_at, std::size_t token_at) {
    if (prev_at == token_at) return true;
    return prev_at != npos && prev_at == token_at + 1 && (p[prev_at] == 0xDE || p[prev_at] == 0xDF) &&
           p[token_at] >= 0xA6 && p[token_at] <= 0xDD;
}

// Whether the character at `at` ends the word before it (the text's end
// does too); a code with no character does not.
bool ends_word_at(const byte* p, std::size_t n, std::size_t at) {
    if (at >= n) return true;
    const canon_entry& e = *read_char(p, n, at).entry;
    return e.size != 0 && ends_word(e.bytes, e.size, e.kind);
}

// カ ケ ヵ ヶ (either width) after a number count things (二カ月, 八ヶ岳): a
// look-alike before one is left as it is.
bool is_counter(std::uint16_t code) {
    return code == 0x834A || code == 0x8350 || code == 0x8395 || code == 0x8396 || code == 0xB6 || code == 0xB9;
}

// The script a look-alike's neighbour is written in, for the rule that a
// look-alike is read as another script only where no character of its own
// script stands beside it: a kanji beside a kanji is a kanji (魅力, 加工),
// a hiragana beside a hiragana a hiragana, a Cyrillic or Greek letter beside
// one of its own a letter of that word (Привет). `code` and `kind` are the
// canonical spelling's.
enum class script : std::uint8_t { other, kanji, hiragana, greek_cyrillic };

script script_of(std::uint16_t code, std::uint8_t kind) {
    if (kind & kind_katakana) return script::other;
    if (kind & kind_japanese)
        return (code >= 0x829F && code <= 0x82F1) || code == 0x8154 || code == 0x8155 ? script::hiragana
                                                                                      : script::kanji;
    if ((code >= 0x839F && code <= 0x83D6) || (code >= 0x8440 && code <= 0x8491)) return script::greek_cyrillic;
    return script::other;
}

// Two characters of one script that keeps a look-alike what it is.
bool same_script(script a, script b) { return a == b && a != script::other; }

// The code of a canonical entry's spelling.
std::uint16_t code_of(const canon_entry& e) {
    return static_cast<std::uint16_t>(e.size == 2 ? e.bytes[0] << 8 | e.bytes[1] : e.bytes[0]);
}

// Half-width katakana that take a dakuten (ｳ, ｶ-ﾄ, ﾊ-ﾎ) and a handakuten (ﾊ-ﾎ).
bool takes_voiced(byte c) { return c == 0xB3 || (c >= 0xB6 && c <= 0xC4) || (c >= 0xCA && c <= 0xCE); }
bool takes_semi_voiced(byte c) { return c >= 0xCA && c <= 0xCE; }

// Marks a reader takes for a dakuten (” ″ ") or a handakuten (°) where one
// stands between two kana, by the code of the canonical spelling (＂ is "):
// 1 for the dakuten, 2 for the handakuten, 0 for any other code.
int used_as_mark(std::uint16_t code) {
    if (code == 0x22 || code == 0x8168 || code == 0x818D) return 1;
    return code == 0x818B ? 2 : 0;
}

// Whether a character (its canonical entry) is a kana to a reader: a
// katakana, a hiragana, or a look-alike the run rule may read as one.
bool is_kana_entry(const canon_entry& e) {
    return e.size != 0 && ((e.kind & (kind_katakana | kind_kana_lookalike)) ||
                           ((e.kind & kind_japanese) && script_of(code_of(e), e.kind) == script::hiragana));
}

// Where each byte written came from, when asked (canonical_origins): the
// bytes [from, to) of the text read. The filter's own pass records nothing.
struct origin_recorder {
    canonical_origin* map = nullptr;
    void record(std::size_t w, std::size_t size, std::size_t from, std::size_t to) {
        for (std::size_t k = w; k < w + size; ++k) {
            map->from[k] = from;
            map->to[k] = to;
        }
    }
    // The character written last (at [at, w)) took in the text up to `to`.
    void extend(std::size_t at, std::size_t w, std::size_t to) {
        for (std::size_t k = at; k < w; ++k) map->to[k] = to;
    }
};

template <bool Traced>
struct writer {
    byte* p;
    origin_recorder origins;
    std::size_t w = 0;
    std::uint8_t prev = 0;       // kind of the last character written
    std::size_t prev_at = npos;  // where it starts
    // Where the word being written began: after the last white space or
    // segment boundary written, or at the character after a joined run. The
    // last character stands alone (a word of one character so far) when
    // prev_at == token_at.
    std::size_t token_at = 0;

    // The script of the last character written (script::other for none).
    script last_script() const {
        if (prev_at == npos) return script::other;
        const std::uint16_t code =
            static_cast<std::uint16_t>(w - prev_at == 2 ? p[prev_at] << 8 | p[prev_at + 1] : p[prev_at]);
        return script_of(code, prev);
    }

    // Writes the spelling of the character read at [from, to).
    void put(const byte* bytes, std::size_t size, std::uint8_t kind, std::size_t from, std::size_t to) {
        if constexpr (Traced) origins.record(w, size, from, to);
        prev_at = w;
        for (std::size_t k = 0; k < size; ++k) p[w++] = bytes[k];
        prev = kind;
        if (ends_word(bytes, size, kind)) token_at = w;
    }
};

template <bool Traced>
std::size_t canonicalize(std::span<byte> text, canonical_origin* map) {
    byte* const p = text.data();
    const std::size_t n = text.size();
    writer<Traced> out{p, origin_recorder{map}};
    std::size_t r = 0;
    // Joins a dakuten (voiced) or handakuten read at [from, to) to the kana
    // written last, when that kana takes it; false when it does not.
    const auto join_mark = [&](bool voiced, std::size_t from, std::size_t to) {
        if (out.prev_at != npos && out.w - out.prev_at == 2) {
            const std::uint16_t before = static_cast<std::uint16_t>(p[out.prev_at] << 8 | p[out.prev_at + 1]);
            if (before >= 0x829F && before <= 0x82F1) {
                if (const std::uint16_t marked = k_hiragana_marked[before - 0x829F][voiced ? 0 : 1]) {
                    p[out.prev_at] = static_cast<byte>(marked >> 8);
                    p[out.prev_at + 1] = static_cast<byte>(marked);
                    if constexpr (Traced) out.origins.extend(out.prev_at, out.w, to);
                    return true;
                }
            }
        }
        if (out.prev_at != npos && out.w - out.prev_at == 1 &&
            (voiced ? takes_voiced(p[out.prev_at]) : takes_semi_voiced(p[out.prev_at]))) {
            const byte mark = voiced ? 0xDE : 0xDF;
            out.put(&mark, 1, kind_japanese | kind_katakana, from, to);
            return true;
        }
        return false;
    };
    // A run of Cyrillic and Greek look-alikes already looked through: up to
    // `latin_run_end` they stand for Latin letters when `latin_run_folds`.
    std::size_t latin_run_end = 0;
    bool latin_run_folds = false;
    // The same for a run of katakana look-alikes (and white space): whether
    // a character of its own script stands beside the run (it then stays
    // as it is), and whether a katakana (not a counter) follows it.
    std::size_t kana_run_end = 0;
    bool kana_run_kept = false;
    bool kana_run_folds = false;
    while (r < n) {
        // The characters no rule looks around: ASCII other than white
        // space and "-" behind Japanese text, and two-byte characters with
        // no rule of their own (most kanji and kana). Each is its table
        // spelling; a two-byte one is written two bytes at a time (the
        // second may be overwritten next: both bytes of the character have
        // been read, so the write stays behind the reading). White space
        // is written here too unless the character before it stands alone
        // (the spelled-out rule below may join the run). The state lives
        // in locals, so the byte stores (which may alias anything) reload
        // none of it.
        {
            std::size_t w = out.w, prev_at = out.prev_at, token_at = out.token_at;
            std::uint8_t prev = out.prev;
            // Every character here has a byte after its first one (the last
            // byte of the text goes to the rules below), so no step tests
            // for the end of the text before reading that byte.
            while (r + 1 < n) {
                const byte c = p[r];
                if (c < 0x80) {
                    const canon_entry e = k_single[c];
                    // A look-alike behind Japanese text, and white space
                    // behind a character standing alone (which a word
                    // spelled out may join), go to the rules below.
                    // So does a " behind Japanese text (it may be a dakuten).
                    if ((prev & (kind_japanese | kind_katakana)) && ((e.kind & kind_kana_lookalike) || c == '"')) break;
                    if ((e.kind & kind_space) && stands_alone(p, prev_at, token_at) && (prev & (kind_japanese | kind_letter)))
                break;
                    if constexpr (Traced) out.origins.record(w, 1, r, r + 1);
                    prev_at = w;
                    p[w++] = e.bytes[0];
                    prev = e.kind;
                    if (ends_word(e.bytes, 1, e.kind)) token_at = w;
                    ++r;
                    continue;
                }
                const canon_entry* row = k_row_of_lead[c];
                if (row == nullptr) break;
                const unsigned t = p[r + 1] - 0x40u;
                if (t > 0xFC - 0x40) break;
                const canon_entry e = row[t];
                if (e.size == 0 || (e.kind & k_looks_around)) break;
                // A character spelt " ” ″ ° behind Japanese text (＂ is
                // spelt ") may be a mark: the rules below.
                if ((prev & kind_japanese) &&
                    (e.size == 1 ? e.bytes[0] == '"'
                                 : e.bytes[0] == 0x81 && (e.bytes[1] == 0x68 || e.bytes[1] == 0x8B || e.bytes[1] == 0x8D)))
                    break;
                if constexpr (Traced) out.origins.record(w, e.size, r, r + 2);
                prev_at = w;
                std::memcpy(p + w, e.bytes, 2);
                w += e.size;
                prev = e.kind;
                if (ends_word(e.bytes, e.size, e.kind)) token_at = w;
                r += 2;
            }
            out.w = w;
            out.prev_at = prev_at;
            out.token_at = token_at;
            out.prev = prev;
            if (r >= n) break;
        }
        const char_at ch = read_char(p, n, r);
        const canon_entry& e = *ch.entry;
        if (e.size == 0) {  // a code with no character stays as it stands
            out.put(p + r, ch.size, 0, r, r + ch.size);
            r += ch.size;
            continue;
        }
        const std::uint8_t kind = e.kind;

        if (kind & kind_space) {
            // The whole run of white space, and what follows it.
            std::size_t j = r;
            while (j < n) {
                const char_at d = read_char(p, n, j);
                if (!(d.entry->kind & kind_space)) break;
                j += d.size;
            }
            // Joined only where the text spells a word out one character
            // at a time: the characters on both sides stand alone (white
            // space, a segment boundary or the text's end around each), and
            // both are Japanese or both Latin letters ("未 公 開 株",
            // "v i a g r a"; never "カジ ノリコ").
            bool spelled_out = false;
            if (j < n && out.prev_at != npos && stands_alone(p, out.prev_at, out.token_at)) {
                const char_at next = read_char(p, n, j);
                const std::uint8_t a = out.prev, b = next.entry->kind;
                const bool same_script =
                    ((a & kind_japanese) && (b & kind_japanese)) || ((a & kind_letter) && (b & kind_letter));
                if (same_script) {
                    std::size_t after = j + next.size;
                    // A mark written apart belongs to the kana before it.
                    if (after < n && (read_char(p, n, after).entry->kind & (kind_voiced_mark | kind_semi_voiced_mark)))
                        after += read_char(p, n, after).size;
                    spelled_out = ends_word_at(p, n, after);
                }
            }
            if (spelled_out) {
                out.token_at = out.w;  // the next character stands alone too
            } else {
                // Each space's spelling is no longer than it: the run is
                // rewritten over itself.
                for (std::size_t k = r; k < j;) {
                    const char_at d = read_char(p, n, k);
                    out.put(d.entry->bytes, d.entry->size, kind_space, k, k + d.size);
                    k += d.size;
                }
            }
            r = j;
            continue;
        }

        if (kind & (kind_voiced_mark | kind_semi_voiced_mark)) {
            r += ch.size;
            if (!join_mark(kind & kind_voiced_mark, r - ch.size, r)) out.put(e.bytes, e.size, kind, r - ch.size, r);
            continue;
        }

        if (kind & kind_kana_lookalike) {
            const lookalike* l = find_lookalike(ch.code);
            if (r >= kana_run_end) {
                // Look through the run of look-alikes and white space this
                // one starts, to the next character the reader sees as
                // something else. The run is kept as it is when a character
                // of its own script stands beside it (魅力, 加工ロット,
                // ページ一覧); else a katakana after it (not a counter)
                // makes it katakana. White space there is removed (the
                // look-alikes are Japanese), and a second pass over the
                // result sees the same run, so it agrees.
                std::size_t j = r;
                script last = script_of(code_of(e), kind);
                while (j < n) {
                    const char_at d = read_char(p, n, j);
                    if (!(d.entry->kind & (kind_space | kind_kana_lookalike))) break;
                    if (d.entry->kind & kind_kana_lookalike) last = script_of(code_of(*d.entry), d.entry->kind);
                    j += d.size;
                }
                kana_run_end = j;
                kana_run_kept = same_script(out.last_script(), script_of(code_of(e), kind));
                kana_run_folds = false;
                if (j < n) {
                    const char_at next = read_char(p, n, j);
                    if (next.entry->size != 0) {
                        kana_run_kept =
                            kana_run_kept || same_script(script_of(code_of(*next.entry), next.entry->kind), last);
                        kana_run_folds = (next.entry->kind & kind_katakana) && !is_counter(next.code);
                    }
                }
            }
            const bool stands_for_kana =
                !kana_run_kept && ((out.prev & kind_katakana) || (!l->behind_only && kana_run_folds));
            r += ch.size;
            if (stands_for_kana) out.put(l->bytes, l->size, kind_japanese | kind_katakana, r - ch.size, r);
            else out.put(e.bytes, e.size, kind, r - ch.size, r);
            continue;
        }

        if (kind & kind_latin_lookalike) {
            if (r >= latin_run_end) {
                // Look through the run of look-alikes this one starts: it is
                // part of a Latin word if an ASCII letter stands beside it
                // and no Cyrillic or Greek letter does (Привет stays).
                std::size_t j = r;
                while (j < n) {
                    const char_at d = read_char(p, n, j);
                    if (!(d.entry->kind & kind_latin_lookalike)) break;
                    j += d.size;
                }
                latin_run_end = j;
                bool letter_beside = out.prev & kind_letter;
                bool own_beside = out.last_script() == script::greek_cyrillic;
                if (j < n) {
                    const char_at next = read_char(p, n, j);
                    if (next.entry->size != 0) {
                        letter_beside = letter_beside || (next.entry->kind & kind_letter);
                        own_beside = own_beside ||
                                     script_of(code_of(*next.entry), next.entry->kind) == script::greek_cyrillic;
                    }
                }
                latin_run_folds = letter_beside && !own_beside;
            }
            r += ch.size;
            if (latin_run_folds) {
                const lookalike* l = find_lookalike(ch.code);
                out.put(l->bytes, l->size, kind_letter, r - ch.size, r);
            } else {
                out.put(e.bytes, e.size, kind, r - ch.size, r);
            }
            continue;
        }

        // A mark used as a dakuten or handakuten: joined where it stands
        // between a kana that takes it and a kana (カシ”ノ); quoting is not.
        if (const int mark = used_as_mark(code_of(e));
            mark != 0 && r + ch.size < n && is_kana_entry(*read_char(p, n, r + ch.size).entry) &&
            join_mark(mark == 1, r, r + ch.size)) {
            r += ch.size;
            continue;
        }
        out.put(e.bytes, e.size, kind, r, r + ch.size);
        r += ch.size;
    }
    return out.w;
}

}  // namespace

std::size_t canonicalize_cp932(std::span<byte> text) { return canonicalize<false>(text, nullptr); }

canonical_origin canonical_origins(byte_view text) {
    std::vector<byte> copy(text.begin(), text.end());
    canonical_origin map;
    map.from.resize(text.size());
    map.to.resize(text.size());
    const std::size_t n = canonicalize<true>(copy, &map);
    map.from.resize(n);
    map.to.resize(n);
    return map;
}

}  // namespace ngscreen

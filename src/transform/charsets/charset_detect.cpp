// charset_detect.cpp — a UTF-8 check, then both Japanese readings counted
// side by side.
#include "transform/charsets/charset_detect.h"

#include "base/sjis_lead.h"

namespace ngscreen {

namespace {

// The length of the well-formed UTF-8 sequence of two to four bytes at
// s[i] (no overlong forms, no surrogates, nothing past U+10FFFF), or 0.
// s[i] is 0x80 or above.
std::size_t utf8_sequence_at(byte_view s, std::size_t i) {
    const byte c = s[i];
    std::size_t len = 0;
    byte lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c >= 0xE0 && c <= 0xEF) len = 3, lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
    else if (c >= 0xF0 && c <= 0xF4) len = 4, lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
    if (len == 0 || s.size() - i < len || s[i + 1] < lo || s[i + 1] > hi) return 0;
    for (std::size_t k = 2; k < len; ++k)
        if ((s[i + k] & 0xC0) != 0x80) return 0;
    return len;
}

}  // namespace

bool is_well_formed_utf8(byte_view s) {
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        const std::size_t len = utf8_sequence_at(s, i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

namespace {

struct reading {
    std::size_t invalid = 0, pairs = 0, half_width = 0;
};

reading read_sjis(byte_view s) {
    reading r;
    for (std::size_t i = 0; i < s.size();) {
        const byte c = s[i];
        if (c < 0x80) {
            ++i;
        } else if (c >= 0xA1 && c <= 0xDF) {
            ++r.half_width;
            ++i;
        } else if (is_sjis_lead(c) && i + 1 < s.size() &&
                   ((s[i + 1] >= 0x40 && s[i + 1] <= 0x7E) || (s[i + 1] >= 0x80 && s[i + 1] <= 0xFC))) {
            // A pair whose trail is an ASCII byte and whose lead is a Latin
            // letter's code (0xE0-0xFC) is what an accented letter before
            // an ASCII one gives: it does not count for the reading.
            if (s[i + 1] >= 0x80 || c <= 0x9F) ++r.pairs;
            i += 2;
        } else {
            ++r.invalid;
            ++i;
        }
    }
    return r;
}

// UTF-8: a well-formed sequence of two to four bytes is a pair; a byte that
// starts none is invalid.
reading read_utf8(byte_view s) {
    reading r;
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        if (const std::size_t len = utf8_sequence_at(s, i); len != 0) {
            ++r.pairs;
            i += len;
        } else {
            ++r.invalid;
            ++i;
        }
    }
    return r;
}

bool euc_byte(byte b) { return b >= 0xA1 && b <= 0xFE; }

reading read_euc_jp(byte_view s) {
    reading r;
    for (std::size_t i = 0; i < s.size();) {
        const byte c = s[i];
        const std::size_t left = s.size() - i;
        if (c < 0x80) {
            ++i;
        } else if (euc_byte(c) && left >= 2 && euc_byte(s[i + 1])) {
            ++r.pairs;
            i += 2;
        } else if (c == 0x8E && left >= 2 && s[i + 1] >= 0xA1 && s[i + 1] <= 0xDF) {
            ++r.half_width;
            i += 2;
        } else if (c == 0x8F && left >= 3 && euc_byte(s[i + 1]) && euc_byte(s[i + 2])) {
            ++r.pairs;
            i += 3;
        } else {
            ++r.invalid;
            ++i;
        }
    }
    return r;
}

}  // namespace

charset_kind detect_charset(byte_view text) {
    text = cut_at_zero(text);
    bool high = false;
    for (const byte c : text)
        if (c >= 0x80) {
            high = true;
            break;
        }
    if (!high) return charset_kind::none;
    if (is_well_formed_utf8(text)) return charset_kind::utf8;
    // UTF-8 with a few broken sequences (a character cut at the end) is
    // still UTF-8: legacy text rarely forms well-formed sequences at all.
    if (const reading utf8 = read_utf8(text); utf8.pairs >= 4 * utf8.invalid) return charset_kind::utf8;
    const reading sjis = read_sjis(text), euc = read_euc_jp(text);
    const bool euc_better = euc.invalid < sjis.invalid || (euc.invalid == sjis.invalid && euc.half_width < sjis.half_width);
    const reading& best = euc_better ? euc : sjis;
    if (best.pairs <= best.invalid) return charset_kind::none;
    return euc_better ? charset_kind::euc_jp : charset_kind::shift_jis;
}

}  // namespace ngscreen

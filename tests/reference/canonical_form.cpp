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
        if (lead && i + 1 < text.size() && text[i + 1] >= 0x40 && text[i + 1] <= 0xFC && text[i + 1] != 0x7F) {
            const byte t = text[i + 1];
            const unsigned row = c <= 0x9F ? c - 0x81u : c - 0xE0u + 31u;
            chars.push_back({static_cast<std::uint16_t>(c << 8 | t), {c, t}, data::k_pair[row][t - 0x40]});
            ++i;
        } else {
            chars.push_back({c, {c}, data::k_single[c]});
        }
    }
    return chars;
}

const lookalike& lookalike_of(std::uint16_t code) {
    for (const lookalike& l : data::k_lookalikes)
        if (l.code == code) return l;
    static const lookalike none{};
    return none;
}

bool counter(std::uint16_t code) {
    return code == 0x834A || code == 0x8350 || code == 0x8395 || code == 0x8396 || code == 0xB6 || code == 0xB9;
}

}  // namespace

std::vector<byte> reference_canonical_form(byte_view text) {
    const std::vector<character> chars = split(text);
    std::vector<byte> out;
    std::uint8_t last_kind = 0;
    std::size_t last_at = 0, last_size = 0;  // the last spelling written
    const auto put = [&](const byte* b, std::size_t size, std::uint8_t kind) {
        last_at = out.size();
        last_size = size;
        out.insert(out.end(), b, b + size);
        last_kind = kind;
    };
    const auto kind_at = [&](std::size_t k) -> std::uint8_t { return chars[k].entry.size ? chars[k].entry.kind : 0; };
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const character& ch = chars[i];
        const canon_entry& e = ch.entry;
        if (e.size == 0) {
            put(ch.bytes.data(), ch.bytes.size(), 0);
            continue;
        }
        if (e.kind & kind_space) {
            std::size_t j = i;
            while (j < chars.size() && (kind_at(j) & kind_space)) ++j;
            const bool drop = (last_kind & kind_japanese) && j < chars.size() && (kind_at(j) & kind_japanese);
            if (!drop)
                for (std::size_t k = i; k < j; ++k) put(chars[k].entry.bytes, chars[k].entry.size, kind_space);
            i = j - 1;
            continue;
        }
        if (e.kind & (kind_voiced_mark | kind_semi_voiced_mark)) {
            const bool voiced = e.kind & kind_voiced_mark;
            if (last_size == 2 && !out.empty()) {
                const std::uint16_t before = static_cast<std::uint16_t>(out[last_at] << 8 | out[last_at + 1]);
                if (before >= 0x829F && before <= 0x82F1 && data::k_hiragana_marked[before - 0x829F][voiced ? 0 : 1]) {
                    const std::uint16_t m = data::k_hiragana_marked[before - 0x829F][voiced ? 0 : 1];
                    out[last_at] = static_cast<byte>(m >> 8);
                    out[last_at + 1] = static_cast<byte>(m);
                    continue;
                }
            }
            if (last_size == 1 && !out.empty()) {
                const byte b = out[last_at];
                const bool takes = voiced ? (b == 0xB3 || (b >= 0xB6 && b <= 0xC4) || (b >= 0xCA && b <= 0xCE))
                                          : (b >= 0xCA && b <= 0xCE);
                if (takes) {
                    const byte mark = voiced ? 0xDE : 0xDF;
                    put(&mark, 1, kind_japanese | kind_katakana);
                    continue;
                }
            }
            put(e.bytes, e.size, e.kind);
            continue;
        }
        if (e.kind & kind_kana_lookalike) {
            const lookalike& l = lookalike_of(ch.code);
            bool fold = last_kind & kind_katakana;
            if (!fold && !l.behind_only) {
                std::size_t j = i;
                while (j < chars.size() && (kind_at(j) & (kind_space | kind_kana_lookalike))) ++j;
                fold = j < chars.size() && (kind_at(j) & kind_katakana) && !counter(chars[j].code);
            }
            if (fold) put(l.bytes, l.size, kind_japanese | kind_katakana);
            else put(e.bytes, e.size, e.kind);
            continue;
        }
        if (e.kind & kind_latin_lookalike) {
            bool fold = last_kind & kind_letter;
            if (!fold) {
                std::size_t j = i;
                while (j < chars.size() && (kind_at(j) & kind_latin_lookalike)) ++j;
                fold = j < chars.size() && (kind_at(j) & kind_letter);
            }
            if (fold) put(lookalike_of(ch.code).bytes, lookalike_of(ch.code).size, kind_letter);
            else put(e.bytes, e.size, e.kind);
            continue;
        }
        put(e.bytes, e.size, e.kind);
    }
    return out;
}

}  // namespace ngscreen::reference

// text_segments.cpp — each function reads its text once, front to back, and
// writes behind its reading.
#include "decode/text_segments.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "base/segment.h"
#include "base/sjis_lead.h"

namespace ngscreen {

std::size_t drop_segment_bytes(std::span<byte> text) {
    return static_cast<std::size_t>(std::remove(text.begin(), text.end(), segment_boundary) - text.begin());
}

namespace {

char lower(byte c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : static_cast<char>(c); }

bool equals_lower(byte_view s, std::string_view name) {
    if (s.size() != name.size()) return false;
    for (std::size_t k = 0; k < s.size(); ++k)
        if (lower(s[k]) != name[k]) return false;
    return true;
}

bool is_wsp(byte c) { return c == ' ' || c == '\t'; }

byte_view trim(byte_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && is_wsp(s[b])) ++b;
    while (e > b && is_wsp(s[e - 1])) --e;
    return s.subspan(b, e - b);
}

enum class field_kind { dropped, text, addresses, file_names };

field_kind kind_of_field(byte_view name) {
    static constexpr std::array<std::string_view, 3> text_fields{"subject", "comments", "keywords"};
    static constexpr std::array<std::string_view, 9> address_fields{
        "from", "to", "cc", "bcc", "reply-to", "sender", "resent-from", "resent-to", "resent-cc"};
    for (const std::string_view f : text_fields)
        if (equals_lower(name, f)) return field_kind::text;
    for (const std::string_view f : address_fields)
        if (equals_lower(name, f)) return field_kind::addresses;
    if (equals_lower(name, "content-type") || equals_lower(name, "content-disposition")) return field_kind::file_names;
    return field_kind::dropped;
}

// Writes behind the reading: `w` never passes the byte being read.
struct segment_writer {
    byte* p;
    std::size_t w = 0;
    bool open = false;  // a segment holds bytes not yet ended
    void put(byte c) {
        p[w++] = c;
        open = true;
    }
    void end() {
        if (open) p[w++] = segment_boundary;
        open = false;
    }
};

// The value of a "name" or "filename" parameter (RFC 2231 sections already
// joined: rfc2231.h), one segment each.
void write_file_names(byte_view value, segment_writer& out) {
    std::size_t i = 0;
    const std::size_t n = value.size();
    while (i < n) {
        // One parameter: up to ";" outside quotes.
        std::size_t eq = npos, end = i;
        bool quoted = false;
        for (; end < n; ++end) {
            const byte c = value[end];
            if (quoted && c == '\\' && end + 1 < n) {
                ++end;
                continue;
            }
            if (c == '"') quoted = !quoted;
            if (!quoted && c == ';') break;
            if (!quoted && c == '=' && eq == npos) eq = end;
        }
        if (eq != npos) {
            byte_view name = trim(value.subspan(i, eq - i));
            if (!name.empty() && name.back() == '*') name = name.first(name.size() - 1);
            if (equals_lower(name, "name") || equals_lower(name, "filename")) {
                byte_view v = trim(value.subspan(eq + 1, end - eq - 1));
                if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.subspan(1, v.size() - 2);
                for (const byte c : v) out.put(c);
                out.end();
            }
        }
        i = end + 1;
    }
}

}  // namespace

std::size_t screened_header_fields(std::span<byte> rendered, header_fields which) {
    const std::size_t n = rendered.size();
    segment_writer out{rendered.data()};
    std::size_t pos = 0;
    while (pos < n) {
        const std::size_t lf = find_bytes(rendered.subspan(pos), "\n");
        const std::size_t eol = lf == npos ? n : pos + lf;
        const byte_view line = rendered.subspan(pos, eol - pos);
        std::size_t colon = 0;
        while (colon < line.size() && line[colon] > ' ' && line[colon] < 0x7F && line[colon] != ':') ++colon;
        byte_view name = line.first(colon);
        std::size_t after = colon;
        while (after < line.size() && is_wsp(line[after])) ++after;
        const bool field = !name.empty() && after < line.size() && line[after] == ':';
        field_kind kind = field ? kind_of_field(name) : field_kind::dropped;
        if (which == header_fields::part && kind != field_kind::file_names) kind = field_kind::dropped;
        if (kind != field_kind::dropped) {
            const byte_view value = trim(line.subspan(after + 1));
            if (kind == field_kind::file_names) {
                write_file_names(value, out);
            } else {
                for (std::size_t k = 0; k < value.size(); ++k) {
                    const byte c = value[k];
                    // A lead byte and its trail byte go together: a trail
                    // byte is never taken for "<" or ";".
                    if (is_sjis_lead(c) && k + 1 < value.size()) {
                        out.put(c);
                        out.put(value[++k]);
                        continue;
                    }
                    if (kind == field_kind::addresses && (c == '<' || c == '>' || c == ',' || c == ';')) {
                        out.end();
                        continue;
                    }
                    out.put(c);
                }
                out.end();
            }
        }
        pos = eol == n ? n : eol + 1;
    }
    return out.w;
}

namespace {

// One line of a text: [begin, end) without its "\n", and what its line end
// rule reads of it.
struct line_info {
    std::size_t begin = 0, end = 0;
    std::size_t width = 0;        // trailing white space left out
    std::size_t characters = 0;   // leading and trailing white space left out
    bool first_japanese = false;  // its first character is double-byte or half-width katakana
    bool last_japanese = false;   // its last one (before trailing white space)
    std::size_t first_word = 0;   // ASCII letters it begins with
    bool ends_sentence = false;   // its last character ends a sentence or a quotation
    bool first_alone = false;     // its first character stands alone (white space after it)
    bool last_alone = false;      // its last character stands alone (white space before it)
    bool form_or_table = false;   // a form field ("name：value") or a table row (columns apart)
};

bool is_line_space(byte c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

line_info read_line(byte_view text, std::size_t begin) {
    line_info l;
    l.begin = begin;
    const std::size_t lf = find_bytes(text.subspan(begin), "\n");
    l.end = lf == npos ? text.size() : begin + lf;
    std::size_t i = begin;
    while (i < l.end && ((text[i] >= 'a' && text[i] <= 'z') || (text[i] >= 'A' && text[i] <= 'Z'))) ++i;
    l.first_word = i - begin;
    bool seen = false;
    std::size_t spaces = 0;  // white space in a row
    unsigned last = 0;       // the last character that is not white space
    for (i = begin; i < l.end;) {
        const byte c = text[i];
        std::size_t size = 1;
        bool ideographic_space = false;
        unsigned code = c;
        if (is_sjis_lead(c) && i + 1 < l.end) {
            size = 2;
            code = unsigned(c) << 8 | text[i + 1];
            ideographic_space = code == 0x8140;
        }
        const bool space = is_line_space(c) || ideographic_space;
        const std::size_t run_before = spaces;  // white space right before this character
        spaces = space ? spaces + 1 : 0;
        // Columns apart: two spaces or a tab between characters.
        if (seen && (spaces >= 2 || c == '\t')) l.form_or_table = true;
        // A field: "：", or ":" after a name, before the value.
        if (seen && (code == 0x8146 || (c == ':' && size == 1))) l.form_or_table = true;
        if (!space) {
            last = code;
            // A character stands alone with white space (or the line's
            // edge) on its other side.
            l.last_alone = !seen || run_before > 0;
            if (l.characters == 1) l.first_alone = run_before > 0;
        }
        if (!space) {
            const bool japanese = size == 2 || (c >= 0xA1 && c <= 0xDF);
            if (!seen) l.first_japanese = japanese;
            seen = true;
            l.last_japanese = japanese;
            ++l.characters;
            l.width = i + size - begin;
        }
        i += size;
    }
    if (l.characters == 1) l.first_alone = true;
    // 。．！？ . ! ? 」 』 ） ｡ ｣
    l.ends_sentence = last == 0x8142 || last == 0x8144 || last == 0x8149 || last == 0x8148 || last == '.' ||
                      last == '!' || last == '?' || last == 0x8176 || last == 0x8178 || last == 0x816A ||
                      last == 0xA1 || last == 0xA3;
    return l;
}

enum class line_end { boundary, white_space, wrap, uncertain };

line_end settle(const line_info* before, const line_info& line, const line_info& next) {
    if (line.characters == 0 || next.characters == 0) return line_end::boundary;
    if (line.characters == 1 && next.characters == 1) return line_end::white_space;
    std::size_t neighbours = next.width;
    if (before && before->characters > 0) neighbours = std::max(neighbours, before->width);
    const std::size_t slack = 4 + (next.first_word > 0 ? next.first_word + 1 : 0);
    if (line.width + slack < neighbours) return line_end::boundary;
    if (line.ends_sentence) return line_end::boundary;
    if (line.width >= 40) return line_end::wrap;
    if (line.form_or_table || next.form_or_table) return line_end::boundary;
    return line_end::uncertain;
}

}  // namespace

std::size_t mark_line_ends(std::span<byte> text, std::vector<byte>* joined) {
    const std::size_t n = text.size();
    byte* const p = text.data();
    std::size_t w = 0;
    bool two = false;  // the second reading is being written
    if (joined) joined->clear();
    // A wrap joins two Japanese characters with nothing between them, and
    // keeps the line end as white space elsewhere: between Latin words, and
    // between two characters that each stand alone (a word spelled out,
    // which the canonical form joins).
    const auto put_wrap = [](const line_info& line, const line_info& next, auto&& put) {
        if (!(line.last_japanese && next.first_japanese) || (line.last_alone && next.first_alone)) put('\n');
    };
    line_info before_storage, line = read_line(text, 0);
    const line_info* before = nullptr;
    for (;;) {
        // The line's bytes, moved behind the reading.
        if (two) joined->insert(joined->end(), p + line.begin, p + line.end);
        if (w != line.begin) std::memmove(p + w, p + line.begin, line.end - line.begin);
        w += line.end - line.begin;
        if (line.end >= n) break;
        const line_info next = read_line(text, line.end + 1);
        const line_end kind = settle(before, line, next);
        if (kind == line_end::uncertain && joined && !two) {
            two = true;
            joined->assign(p, p + w);
        }
        const auto put_first = [&](byte c) { p[w++] = c; };
        const auto put_second = [&](byte c) { joined->push_back(c); };
        switch (kind) {
        case line_end::boundary:
            put_first(segment_boundary);
            if (two) put_second(segment_boundary);
            break;
        case line_end::white_space:
            put_first('\n');
            if (two) put_second('\n');
            break;
        case line_end::wrap:
            put_wrap(line, next, put_first);
            if (two) put_wrap(line, next, put_second);
            break;
        case line_end::uncertain:
            put_first(segment_boundary);
            if (two) put_wrap(line, next, put_second);
            break;
        }
        before_storage = line;
        before = &before_storage;
        line = next;
    }
    return w;
}

bool holds_kana_or_kanji(byte_view text, std::size_t* first) {
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const byte c = text[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        bool kana_or_kanji = false;
        std::size_t size = 1;
        if (is_sjis_lead(c) && i + 1 < n) {
            size = 2;
            const unsigned code = unsigned(c) << 8 | text[i + 1];
            kana_or_kanji = (code >= 0x829F && code <= 0x82F1) ||  // hiragana
                            (code >= 0x8340 && code <= 0x8396) ||  // katakana
                            code == 0x8158 || code == 0x8159 ||    // 々 〆
                            (code >= 0x889F && code <= 0x9FFC) || (code >= 0xE040 && code <= 0xEAA4) ||
                            (code >= 0xED40 && code <= 0xEEEC) || (code >= 0xFA5C && code <= 0xFC4B);
        } else {
            kana_or_kanji = (c >= 0xA6 && c <= 0xAF) || (c >= 0xB1 && c <= 0xDD);  // ｦ-ｯ, ｱ-ﾝ
        }
        if (kana_or_kanji) {
            if (first) *first = i;
            return true;
        }
        i += size;
    }
    return false;
}

bool looks_binary(byte_view bytes) {
    if (bytes.size() < 32) return false;
    std::size_t controls = 0;
    for (const byte c : bytes)
        controls += c <= 0x08 || c == 0x0B || (c >= 0x10 && c <= 0x1A) || (c >= 0x1C && c <= 0x1F) || c == 0x7F;
    return controls * 20 > bytes.size();
}

}  // namespace ngscreen

// reference.h — plain, obviously-correct versions of every screening stage,
// for the fuzz targets to compare the fast core against.
// Each one walks its input a byte at a time, copies where the core works in
// place, allocates freely and never looks for speed: a reader checks it
// against the rules line by line, and the fuzzers check the core against it.
// The rules the core leaves to its own choosing (a part without "\n\n", a
// boundary without quotes, a truncated sub-part, the nesting bound, the
// 1978 JIS state, a lone first byte at the end of double-byte text) are
// followed the way the core's headers describe them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace ngscreen::reference {

using text = std::string;  // bytes; std::string for its easy search and compare

// The bytes before the first zero byte.
inline text upto_zero(const text& s) { return s.substr(0, s.find('\0')); }

inline bool has(const text& hay, const char* needle) { return hay.find(needle) != text::npos; }

inline int alphabet_value(unsigned char c) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
    if (c == 0) return -1;
    const char* at = std::strchr(alphabet, c);
    if (!at) return -1;
    const int pos = static_cast<int>(at - alphabet);
    return pos == 64 ? 0 : pos;
}

// OR-ing sextets into a zero-filled area, as the rules state them. `taken`
// says which sextets count; the area holds every byte any sextet touched.
struct sextet_area {
    text area;
    std::size_t p = 0;
    int k = 0;
    std::size_t touched = 0;  // bytes that at least one sextet reached
    explicit sextet_area(std::size_t sextets) : area(sextets / 4 * 3 + 3, '\0') {}
    void put(int v) {
        auto at = [&](std::size_t i, unsigned bits) {
            area[i] = static_cast<char>(static_cast<unsigned char>(area[i]) | (bits & 0xFF));
            touched = std::max(touched, i + 1);
        };
        const unsigned u = static_cast<unsigned>(v);
        switch (k) {
            case 0: at(p, u << 2); break;
            case 1: at(p, u >> 4); at(p + 1, (u & 15) << 4); break;
            case 2: at(p + 1, u >> 2); at(p + 2, (u & 3) << 6); break;
            case 3: at(p + 2, u); p += 3; break;
        }
        k = (k + 1) % 4;
    }
};

// Body base64: bytes outside the table are skipped. Returns every byte that
// a sextet reached, zero bytes included.
inline text base64(const text& in_raw) {
    const text in = upto_zero(in_raw);
    sextet_area a(in.size());
    for (unsigned char c : in) {
        const int v = alphabet_value(c);
        if (v >= 0) a.put(v);
    }
    return a.area.substr(0, a.touched);
}

// Quoted-printable: the escape's characters, at most two, read by the C
// library's own base-16 reading on a string of their own.
inline text quoted_printable(const text& in_raw) {
    const text in = upto_zero(in_raw);
    text out;
    std::size_t i = 0;
    while (i < in.size()) {
        if (in[i] != '=') {
            out += in[i++];
            continue;
        }
        if (i + 1 < in.size() && in[i + 1] == '\n') {
            i += 2;
            continue;
        }
        char chars[3] = {0, 0, 0};
        std::size_t take = 0;
        while (take < 2 && i + 1 + take < in.size()) {
            chars[take] = in[i + 1 + take];
            ++take;
        }
        out += static_cast<char>(std::strtol(chars, nullptr, 16) & 0xFF);
        i += 1 + take;
        if (take < 2) break;
    }
    return out;
}

inline text strip_tags(const text& in_raw) {
    const text in = upto_zero(in_raw);
    text out;
    bool inside = false;
    for (char c : in) {
        if (!inside) {
            if (c == '<') inside = true;
            else out += c;
        } else if (c == '>') {
            inside = false;
        }
    }
    return out;
}

inline void jis_pair(unsigned char b1, unsigned char b2, text& out, bool& japanese_seen) {
    const unsigned first = (static_cast<unsigned>(b1) + 1) / 2 + (b1 < 0x5F ? 0x70 : 0xB0);
    unsigned second;
    if (b1 % 2 == 0) second = b2 + 0x7Eu;
    else second = b2 + (b2 < 0x60 ? 0x1Fu : 0x20u);
    out += static_cast<char>(first % 256);
    out += static_cast<char>(second % 256);
    japanese_seen = true;
}

inline text jis_to_sjis(const text& in_raw, bool& japanese_seen) {
    const text in = upto_zero(in_raw);
    enum { ascii, roman, jis1978, jis1983 } state = ascii;
    text out;
    std::size_t r = 0;
    const std::size_t n = in.size();
    while (r < n) {
        const unsigned char c = static_cast<unsigned char>(in[r]);
        if (c == 0x1B && r + 1 < n && (in[r + 1] == '(' || in[r + 1] == '$') && r + 2 < n) {
            const char kind = in[r + 1], final = in[r + 2];
            bool designation = true;
            if (kind == '(' && final == 'B') state = ascii;
            else if (kind == '(' && final == 'J') state = roman;
            else if (kind == '$' && final == '@') state = jis1978;
            else if (kind == '$' && final == 'B') state = jis1983;
            else designation = false;
            if (designation) {
                r += 3;
                continue;
            }
        }
        if (state == ascii) {
            out += in[r];
            r += 1;
        } else if (state == roman) {
            if (c <= 0x7E || (c >= 0xA1 && c <= 0xDF)) out += in[r];
            r += 1;
        } else {
            if (r + 1 >= n) break;  // a lone first byte at the end is dropped
            jis_pair(c, static_cast<unsigned char>(in[r + 1]), out, japanese_seen);
            r += 2;
        }
    }
    return out;
}

// Whether the bytes between two words are folding white space only: spaces,
// tabs and line feeds, at least one, each line feed followed by a space or
// a tab.
inline bool fold_space_only(const text& gap) {
    if (gap.empty()) return false;
    for (std::size_t k = 0; k < gap.size(); ++k) {
        if (gap[k] == ' ' || gap[k] == '\t') continue;
        if (gap[k] != '\n' || k + 1 == gap.size() || (gap[k + 1] != ' ' && gap[k + 1] != '\t')) return false;
    }
    return true;
}

// Header words: every character of the encoded text is a sextet; one outside
// the table repeats the value before it (0 for the first). The white space
// between two adjacent words is taken out again when the second word is
// found.
inline text header_words(const text& in_raw, bool& japanese_seen) {
    const text in = upto_zero(in_raw);
    text out;
    std::size_t i = 0;
    std::size_t last_word_end = text::npos;
    while (i < in.size()) {
        const bool prefix = in.compare(i, 16, "=?ISO-2022-JP?B?") == 0 || in.compare(i, 16, "=?iso-2022-jp?B?") == 0;
        const std::size_t suffix = prefix ? in.find("?=", i + 16) : text::npos;
        if (suffix == text::npos) {
            out += in[i++];
            continue;
        }
        if (last_word_end != text::npos && fold_space_only(in.substr(last_word_end, i - last_word_end)))
            out.resize(out.size() - (i - last_word_end));
        const text encoded = in.substr(i + 16, suffix - (i + 16));
        sextet_area a(encoded.size());
        int previous = 0;
        for (unsigned char c : encoded) {
            const int v = alphabet_value(c) >= 0 ? alphabet_value(c) : previous;
            previous = v;
            a.put(v);
        }
        out += upto_zero(jis_to_sjis(upto_zero(a.area), japanese_seen));
        i = suffix + 2;
        last_word_end = i;
    }
    return out;
}

// The boundary a header names, the core's way for the forms without quotes.
inline bool boundary_of(const text& header, text& boundary) {
    const std::size_t plain = header.find("boundary=");
    if (plain == text::npos) return false;
    const std::size_t quoted = header.find("boundary=\"");
    if (quoted != text::npos) {
        const std::size_t start = quoted + 10;
        std::size_t end = header.find('"', start);
        if (end == text::npos) end = header.find('\n', start);
        if (end == text::npos) end = header.size();
        boundary = header.substr(start, end - start);
    } else {
        const std::size_t start = plain + 9;
        std::size_t end = start;
        while (end < header.size() && !std::strchr("; \t\r\n", header[end])) ++end;
        boundary = header.substr(start, end - start);
    }
    return true;
}

// The message as the walk gets it: its text up to the first zero byte, with
// every carriage return that stands right before a line feed taken out.
inline text line_ends(const text& message_raw) {
    const text message = upto_zero(message_raw);
    text out;
    for (std::size_t k = 0; k < message.size(); ++k)
        if (!(message[k] == '\r' && k + 1 < message.size() && message[k + 1] == '\n')) out += message[k];
    return out;
}

inline constexpr int max_depth = 100;

struct walk_state {
    text out;
    bool japanese_seen = false;
};

// The walk of one part, step by step, each stage replacing the body copy by
// its result cut at its first zero byte.
inline void walk(walk_state& st, const text& part_raw, bool top_level, int depth) {
    const text part = upto_zero(part_raw);
    if (depth > max_depth) {
        st.out += part;
        return;
    }
    std::size_t h;
    const std::size_t blank = part.find("\n\n");
    if (blank != text::npos) h = blank + 2;
    else if (!part.empty() && part[0] == '\n') h = 1;
    else h = part.size();
    const text header = part.substr(0, h);
    text body = part.substr(h);

    if (top_level) st.out += header_words(header, st.japanese_seen);

    bool is_text = false, is_html = false, is_multipart = false, recognised = false;
    if (!has(header, "Content-Type:")) is_text = recognised = true;
    if (has(header, "Content-Type: text/html")) is_html = is_text = recognised = true;
    if (has(header, "Content-Type: text/plain")) is_text = recognised = true;
    for (const char* m : {"Content-Type: multipart/alternative", "Content-Type: multipart/related",
                          "Content-Type: multipart/mixed"})
        if (has(header, m)) is_multipart = recognised = true;
    if (!recognised) {
        if (!top_level) st.out += header_words(header, st.japanese_seen);
        return;
    }
    const bool is_base64 = has(header, "Content-Transfer-Encoding: base64");
    const bool is_qp = has(header, "Content-Transfer-Encoding: quoted-printable");
    bool is_jis = has(header, "charset=\"iso-2022-jp\"") || has(header, "charset=\"ISO-2022-JP\"") ||
                  has(header, "charset=iso-2022-jp") || has(header, "charset=ISO-2022-JP");
    text boundary;
    const bool has_boundary = boundary_of(header, boundary);

    if (is_base64) body = upto_zero(base64(body));
    if (is_qp) body = upto_zero(quoted_printable(body));
    const bool esc_b = has(body, "\x1b$B");
    if (top_level && is_text && !is_multipart) {
        if (esc_b) is_jis = true;
        if (has(body, "<html>") || has(body, "<Html>") || has(body, "<HTML>")) is_html = true;
    }
    if (is_jis || (!top_level && is_text && is_multipart && esc_b))
        body = upto_zero(jis_to_sjis(body, st.japanese_seen));
    if (is_html) body = upto_zero(strip_tags(body));

    if (!has_boundary) {
        if (is_text) st.out += body;
        return;
    }
    const text delimiter = "--" + boundary + "\n";
    const text close_delimiter = "--" + boundary + "--\n";
    std::size_t p = 0;
    while (p < body.size()) {
        if (body.compare(p, close_delimiter.size(), close_delimiter) == 0) {
            p += close_delimiter.size();
        } else if (body.compare(p, delimiter.size(), delimiter) == 0) {
            const std::size_t s = p + delimiter.size();
            const std::size_t e = std::min({body.find(delimiter, s), body.find(close_delimiter, s), body.size()});
            walk(st, body.substr(s, e - s), false, depth + 1);
            p = e;
        } else {
            if (is_text) st.out += body[p];
            ++p;
        }
    }
}

// The list's words, line by line, exactly as the list format states; the
// last line needs no line end unless a zero byte cut the list short.
inline std::vector<text> list_words(const text& list_raw) {
    const text list = upto_zero(list_raw);
    std::vector<text> words;
    std::size_t cursor = 0;
    for (;;) {
        const std::size_t lf = list.find('\n', cursor);
        if (lf == text::npos) {
            if (cursor < list.size() && list.size() == list_raw.size()) words.push_back(list.substr(cursor));
            break;
        }
        const std::size_t crlf = list.find("\r\n", cursor);
        const std::size_t end = std::min(lf, crlf);
        if (end == cursor) break;
        words.push_back(list.substr(cursor, end - cursor));
        cursor = end == crlf ? end + 2 : end + 1;
    }
    return words;
}

// One search per word, in list order: the index of the first word found and
// where it first stands, or -1.
struct first_word {
    long index = -1;
    std::size_t offset = 0;
};
inline first_word first_in_list(const text& screening_text, const std::vector<text>& words) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::size_t at = screening_text.find(words[i]);
        if (at != text::npos) return {static_cast<long>(i), at};
    }
    return {};
}

}  // namespace ngscreen::reference

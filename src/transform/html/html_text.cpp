// html_text.cpp — copy up to the next "<", read what it opens the way a
// browser's tokenizer does (comment, start tag with its attributes, end tag,
// bogus comment), and act on the element: raw text skipped or kept, hidden
// content not written, reversed content turned round at its end tag.
#include "transform/html/html_text.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "base/sjis_lead.h"

namespace ngscreen {

namespace {

byte lower(byte c) { return c >= 'A' && c <= 'Z' ? static_cast<byte>(c + 32) : c; }
bool is_letter(byte c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_space(byte c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Whether `s` at `at` begins with the lower-case `word`, letters in any case.
bool starts_with_nocase(byte_view s, std::size_t at, std::string_view word) {
    if (s.size() - at < word.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k)
        if (lower(s[at + k]) != static_cast<byte>(word[k])) return false;
    return true;
}

// Position just behind the first `end` at or after `from`, or the size.
std::size_t skip_past(byte_view s, std::size_t from, std::string_view end) {
    const std::size_t at = find_bytes(s.subspan(from), end);
    return at == npos ? s.size() : from + at + end.size();
}

// Position just behind the first "-->" or "--!>" at or after `from`, or the
// size. One pass: every "--" is looked at once, so a text of many comments
// that never say "--!>" costs no more than its length.
std::size_t comment_end(byte_view s, std::size_t from) {
    for (std::size_t at = from;;) {
        const std::size_t d = find_bytes(s.subspan(at), "--");
        if (d == npos) return s.size();
        const std::size_t p = at + d + 2;  // just behind the "--"
        if (p < s.size() && s[p] == '>') return p + 1;
        if (p + 1 < s.size() && s[p] == '!' && s[p + 1] == '>') return p + 2;
        at = at + d + 1;
    }
}

// Where the end tag "</name" of a raw-text or RCDATA element starts at or
// after `from` (the name followed by white space, "/" or ">"), or npos.
std::size_t find_end_tag(byte_view s, std::size_t from, std::string_view name) {
    for (std::size_t at = from; at < s.size();) {
        const void* lt = std::memchr(s.data() + at, '<', s.size() - at);
        if (!lt) return npos;
        at = static_cast<std::size_t>(static_cast<const byte*>(lt) - s.data());
        const std::size_t e = at + 2 + name.size();
        if (at + 1 < s.size() && s[at + 1] == '/' && starts_with_nocase(s, at + 2, name) &&
            (e >= s.size() || is_space(s[e]) || s[e] == '/' || s[e] == '>'))
            return at;
        ++at;
    }
    return npos;
}

// A tag as the tokenizer reads it: the name in lower case (the first 16
// bytes are enough to tell the elements apart), where it ends, and what its
// attributes say about the element's content.
struct tag {
    std::string name;
    std::size_t end = 0;  // just behind its ">", or the size when it has none
    bool closed = false;  // a ">" ended it
    bool hidden = false;  // style display:none, visibility:hidden, font-size:0, or hidden
    bool rtl_dir = false;   // dir="rtl"
    bool bidi_override = false;  // style unicode-bidi: bidi-override with direction: rtl
};

// The declarations of a style attribute, lower case with white space
// taken out, e.g. "display:none;color:red".
std::string squeeze_style(byte_view value) {
    std::string s;
    for (const byte c : value)
        if (!is_space(c)) s += static_cast<char>(lower(c));
    return s;
}

// Whether the squeezed declarations hold `property:value` as a whole
// declaration value (followed by ";", "!" or the end).
bool declares(const std::string& style, std::string_view property, std::string_view value) {
    const std::string want = std::string(property) + ":" + std::string(value);
    for (std::size_t at = style.find(want); at != std::string::npos; at = style.find(want, at + 1)) {
        const bool starts = at == 0 || style[at - 1] == ';' || style[at - 1] == '"' || style[at - 1] == '{';
        const std::size_t e = at + want.size();
        const bool ends = e == style.size() || style[e] == ';' || style[e] == '!';
        if (starts && ends) return true;
    }
    return false;
}

// A font size of zero: "0", or "0" and a unit ("0px", "0pt", "0em", "0%",
// "0.0em").
bool zero_font_size(const std::string& style) {
    for (std::size_t at = style.find("font-size:"); at != std::string::npos; at = style.find("font-size:", at + 1)) {
        if (at > 0 && style[at - 1] != ';') continue;
        std::size_t k = at + 10;
        bool digit = false;
        while (k < style.size() && (style[k] == '0' || style[k] == '.')) digit |= style[k++] == '0';
        if (!digit || (k < style.size() && style[k] >= '1' && style[k] <= '9')) continue;
        while (k < style.size() && (is_letter(static_cast<byte>(style[k])) || style[k] == '%')) ++k;
        if (k == style.size() || style[k] == ';' || style[k] == '!') return true;
    }
    return false;
}

bool contains_nocase(byte_view s, std::string_view word) {
    for (std::size_t at = 0; at + word.size() <= s.size(); ++at)
        if (starts_with_nocase(s, at, word)) return true;
    return false;
}

void read_attribute(tag& t, std::string_view name, byte_view value, bool has_value) {
    if (name == "hidden") t.hidden = true;
    if (name == "dir" && has_value && squeeze_style(value) == "rtl") t.rtl_dir = true;
    // Most styles say nothing of these: they are squeezed only when they
    // may (four scans of the value, no copy otherwise).
    if (name == "style" && has_value &&
        (contains_nocase(value, "none") || contains_nocase(value, "hidden") || contains_nocase(value, "font-size") ||
         contains_nocase(value, "bidi"))) {
        const std::string style = squeeze_style(value);
        if (declares(style, "display", "none") || declares(style, "visibility", "hidden") || zero_font_size(style))
            t.hidden = true;
        if (declares(style, "unicode-bidi", "bidi-override") && declares(style, "direction", "rtl"))
            t.bidi_override = true;
    }
}

// The tag whose name starts at `at` (behind "<" or "</"), read to its ">":
// attribute names, "=", values in double or single quotes (a ">" inside
// them is text) or unquoted, as the tokenizer's attribute states read them.
tag read_tag(byte_view s, std::size_t at) {
    const std::size_t n = s.size();
    tag t;
    std::size_t k = at;
    while (k < n && !is_space(s[k]) && s[k] != '/' && s[k] != '>') {
        if (t.name.size() < 16) t.name += static_cast<char>(lower(s[k]));
        ++k;
    }
    while (k < n) {
        const byte c = s[k];
        if (c == '>') {
            t.end = k + 1;
            t.closed = true;
            return t;
        }
        if (is_space(c) || c == '/') {
            ++k;
            continue;
        }
        // An attribute name: up to white space, "/", ">" or "=" (an "=" as
        // its first character belongs to the name).
        std::string name;
        do {
            if (name.size() < 16) name += static_cast<char>(lower(s[k]));
            ++k;
        } while (k < n && !is_space(s[k]) && s[k] != '/' && s[k] != '>' && s[k] != '=');
        while (k < n && is_space(s[k])) ++k;
        if (k >= n || s[k] != '=') {
            read_attribute(t, name, {}, false);
            continue;
        }
        ++k;
        while (k < n && is_space(s[k])) ++k;
        if (k >= n) break;
        if (s[k] == '"' || s[k] == '\'') {
            const byte quote = s[k];
            const void* close = std::memchr(s.data() + k + 1, quote, n - k - 1);
            const std::size_t e = close ? static_cast<std::size_t>(static_cast<const byte*>(close) - s.data()) : n;
            read_attribute(t, name, s.subspan(k + 1, e - k - 1), true);
            k = e < n ? e + 1 : n;
        } else if (s[k] == '>') {
            read_attribute(t, name, {}, true);
        } else {
            const std::size_t v = k;
            while (k < n && !is_space(s[k]) && s[k] != '>') ++k;
            read_attribute(t, name, s.subspan(v, k - v), true);
        }
    }
    t.end = n;
    return t;
}

bool is_one_of(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements that never have content, so that a hidden one hides nothing.
bool is_void(std::string_view name) {
    return is_one_of(name, {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source",
                            "track", "wbr"});
}

// Turns the text of out[from, to) round, a character at a time: a CP932
// two-byte code and a character reference ("&amp;", "&#12354;") each stay
// whole, so that char_refs.h still reads them.
void reverse_units(byte* out, std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to;) {
        const byte c = out[k];
        std::size_t len = 1;
        if (is_sjis_lead(c) && k + 1 < to) {
            len = 2;
        } else if (c == '&') {
            std::size_t e = k + 1;
            while (e < to && e - k <= 32 && (is_letter(out[e]) || (out[e] >= '0' && out[e] <= '9') || out[e] == '#'))
                ++e;
            if (e < to && out[e] == ';' && e > k + 1) len = e + 1 - k;
        }
        std::reverse(out + k, out + k + len);
        k += len;
    }
    std::reverse(out + from, out + to);
}

// An element whose content is not written as it stands: hidden (its
// content is not written) or reversed (turned round at its end).
struct open_element {
    std::string name;
    int depth = 0;        // open elements of the same name inside it, plus one
    bool reversing = false;
    std::size_t from = 0;  // where its reversed content starts in the output
};

}  // namespace

std::size_t strip_html(byte_view in, byte* out) {
    in = cut_at_zero(in);
    const std::size_t n = in.size();
    std::size_t r = 0, w = 0;
    // At most one hidden element and one reversed element are followed at a
    // time: content inside a hidden element is not written whatever it
    // holds, and a reversed element inside a reversed one is turned round
    // with it once.
    open_element hidden, reversed;
    const auto writing = [&] { return hidden.depth == 0; };
    const auto put = [&](std::size_t from, std::size_t to) {
        if (!writing() || to <= from) return;
        std::memmove(out + w, in.data() + from, to - from);
        w += to - from;
    };
    const auto close = [&](open_element& e) {
        if (&e == &reversed) reverse_units(out, e.from, w);
        e = open_element{};
    };
    while (r < n) {
        const void* lt = std::memchr(in.data() + r, '<', n - r);
        const std::size_t q = lt ? static_cast<std::size_t>(static_cast<const byte*>(lt) - in.data()) : n;
        put(r, q);
        r = q;
        if (q == n) break;
        const byte next = q + 1 < n ? in[q + 1] : 0;
        // Comments: "<!-->" and "<!--->" are whole (empty) comments; any
        // other ends behind "-->" or "--!>".
        if (starts_with(in.subspan(q), bytes_of("<!--"))) {
            if (q + 4 < n && in[q + 4] == '>') {
                r = q + 5;
            } else if (q + 5 < n && in[q + 4] == '-' && in[q + 5] == '>') {
                r = q + 6;
            } else {
                r = comment_end(in, q + 4);
            }
            continue;
        }
        // "<!", "<?" and "</" not followed by a letter open a bogus comment
        // up to the next ">" ("</>" is nothing at all).
        // "</" at the very end is text: the tokenizer meets the end before
        // any tag name.
        if (next == '/' && q + 2 == n) {
            put(q, n);
            r = n;
            break;
        }
        if (next == '!' || next == '?' || (next == '/' && !(q + 2 < n && is_letter(in[q + 2])))) {
            r = skip_past(in, q + 1, ">");
            continue;
        }
        if (next == '/') {
            const tag t = read_tag(in, q + 2);
            r = t.end;
            for (open_element* e : {&hidden, &reversed}) {
                if (e->depth == 0) continue;
                const bool ends_ruby = e == &hidden && is_one_of(e->name, {"rt", "rp"}) && t.name == "ruby";
                if (t.name == e->name && --e->depth == 0) close(*e);
                else if (ends_ruby || t.name == "body" || t.name == "html") close(*e);
            }
            continue;
        }
        if (!is_letter(next)) {
            if (writing()) out[w++] = '<';  // not markup: a plain "<"
            r = q + 1;
            continue;
        }
        const tag t = read_tag(in, q + 1);
        r = t.end;
        if (!t.closed) break;  // a tag cut off by the end of the text
        // Nesting of the followed elements. A ruby annotation ends at the
        // next one; a <p> ends at the next <p>.
        if (hidden.depth > 0) {
            if (is_one_of(hidden.name, {"rt", "rp"}) && is_one_of(t.name, {"rt", "rp"})) close(hidden);
            else if (hidden.name == "p" && t.name == "p") close(hidden);
            else if (t.name == hidden.name && !is_void(t.name)) ++hidden.depth;
        }
        if (reversed.depth > 0 && t.name == reversed.name && !is_void(t.name)) ++reversed.depth;
        // Raw text and RCDATA: the content runs to the element's end tag
        // and holds no markup. style, script, iframe, noembed and noframes
        // are not shown; xmp, title and textarea are text; plaintext is
        // text to the end.
        if (t.name == "plaintext") {
            put(r, n);
            r = n;
            break;
        }
        if (is_one_of(t.name, {"style", "script", "iframe", "noembed", "noframes", "xmp", "title", "textarea"})) {
            const std::size_t e = find_end_tag(in, r, t.name);
            const std::size_t content_end = e == npos ? n : e;
            if (is_one_of(t.name, {"xmp", "title", "textarea"}) && !t.hidden) put(r, content_end);
            r = e == npos ? n : read_tag(in, e + 2).end;
            continue;
        }
        if (is_void(t.name)) continue;
        if (hidden.depth == 0 && (t.hidden || is_one_of(t.name, {"rt", "rp"}))) {
            hidden.name = t.name;
            hidden.depth = 1;
            continue;
        }
        if (reversed.depth == 0 && writing() && ((t.name == "bdo" && t.rtl_dir) || t.bidi_override)) {
            reversed.name = t.name;
            reversed.depth = 1;
            reversed.from = w;
        }
    }
    if (reversed.depth > 0) close(reversed);
    return w;
}

}  // namespace ngscreen

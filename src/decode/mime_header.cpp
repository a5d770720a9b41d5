// mime_header.cpp — field lookup over lines, the content-type parameter
// parser, and the header rendering: unfold in place, then copy runs up to
// each "=?", decoding the words found there in place too.
#include "decode/mime_header.h"

#include <algorithm>

#include "base/ascii.h"

#include "transform/charsets/charset_detect.h"
#include "transform/transfer/mime_transfer.h"

namespace ngscreen {

namespace {

bool is_wsp(byte c) { return c == ' ' || c == '\t'; }

std::string to_lower(std::string_view s) { return ascii_lower(s); }

// A token of RFC 2045: one or more printable characters, none of them a
// space or one of ()<>@,;:\"/[]?=.
bool is_token(std::string_view s) {
    if (s.empty()) return false;
    for (const char c : s)
        if (c <= ' ' || c >= 0x7F || std::string_view("()<>@,;:\\\"/[]?=").find(c) != std::string_view::npos)
            return false;
    return true;
}

std::string_view trim(std::string_view s) { return trim_ascii_space(s); }

// The value with its comments removed; quoted strings are kept whole.
std::string without_comments(std::string_view v) {
    std::string r;
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const char c = v[i];
        if (quoted) {
            r += c;
            if (c == '\\' && i + 1 < v.size()) r += v[++i];
            else if (c == '"') quoted = false;
        } else if (depth > 0) {
            if (c == '\\') ++i;
            else if (c == '(') ++depth;
            else if (c == ')') --depth;
        } else if (c == '(') {
            depth = 1;
        } else {
            if (c == '"') quoted = true;
            r += c;
        }
    }
    return r;
}

// The value with its comments removed, as without_comments gives it: a
// value without "(" has none and is its own result, read where it lies;
// otherwise the result is made in `scratch`.
std::string_view comments_removed(std::string_view v, std::string& scratch) {
    if (v.find('(') == std::string_view::npos) return v;
    scratch = without_comments(v);
    return scratch;
}

// A parameter value: a quoted string unquoted, or a bare token.
std::string parameter_value(std::string_view v) {
    v = trim(v);
    if (v.empty() || v.front() != '"') return std::string(v);
    std::string r;
    for (std::size_t i = 1; i < v.size(); ++i) {
        if (v[i] == '"') break;
        if (v[i] == '\\' && i + 1 < v.size()) ++i;
        r += v[i];
    }
    return r;
}

// Calls `part(piece)` with each piece of `v` split at ";" outside quotes,
// in order, without a vector to hold them.
template <class Part>
void each_parameter(std::string_view v, Part&& part) {
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '"') quoted = !quoted;
        else if (v[i] == '\\' && quoted) ++i;
        else if (v[i] == ';' && !quoted) {
            part(v.substr(start, i - start));
            start = i + 1;
        }
    }
    part(v.substr(std::min(start, v.size())));
}

// Splits at ";" outside quotes.
std::vector<std::string_view> split_parameters(std::string_view v) {
    std::vector<std::string_view> parts;
    each_parameter(v, [&](std::string_view piece) { parts.push_back(piece); });
    return parts;
}

bool equals_lower(std::string_view s, std::string_view lower_name) { return equals_ignoring_case(s, lower_name); }

// Unfolds `header` in place: a line feed followed by a space or a tab goes.
// Returns the new length.
std::size_t unfold(std::span<byte> header) {
    std::size_t w = 0;
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i] == '\n' && i + 1 < header.size() && is_wsp(header[i + 1])) continue;
        header[w++] = header[i];
    }
    return w;
}

struct word_shape {
    std::size_t size = 0;  // bytes the whole word takes; 0 when there is none
    std::string_view charset;
    bool q = false;
    std::size_t text_from = 0, text_size = 0;  // offsets from the word's "=?"
};

// The word at `s` (which begins "=?"), its "?=" searched up to `line_end`.
// `no_suffix_from` is where an earlier search for "?=" found none up to the
// line's end: a word whose text starts at or after it cannot end either.
word_shape read_word(byte_view s, std::size_t line_end, std::size_t& no_suffix_from, std::size_t base) {
    std::size_t k = 2;
    while (k < line_end && k < 2 + 64 && s[k] != '?' && s[k] > ' ') ++k;
    if (k >= line_end || s[k] != '?' || k == 2) return {};
    std::string_view charset(reinterpret_cast<const char*>(s.data()) + 2, k - 2);
    if (const std::size_t star = charset.find('*'); star != std::string_view::npos) charset = charset.substr(0, star);
    if (k + 2 >= line_end || s[k + 2] != '?') return {};
    const byte letter = s[k + 1];
    if (letter != 'B' && letter != 'b' && letter != 'Q' && letter != 'q') return {};
    const std::size_t text_from = k + 3;
    if (base + text_from >= no_suffix_from) return {};
    const std::size_t end = find_bytes(s.subspan(text_from, line_end - text_from), "?=");
    if (end == npos) {
        no_suffix_from = base + text_from;
        return {};
    }
    return {text_from + end + 2, charset, letter == 'Q' || letter == 'q', text_from, end};
}

// The charset of a line's text outside encoded words: ISO-2022-JP when it
// holds a designation, otherwise as charset_detect.h reads 8-bit text (UTF-8,
// as mail written under RFC 6532 is, Shift_JIS or EUC-JP), or none (copied).
charset_kind raw_line_charset(byte_view line) {
    if (contains(line, "\x1b$B") || contains(line, "\x1b$@")) return charset_kind::iso2022jp;
    return detect_charset(line);
}

// Appends `run`, text outside encoded words, converted from `kind`.
void append_plain(byte_view run, charset_kind kind, std::vector<byte>& out, bool& japanese_seen) {
    const std::size_t at = out.size();
    out.insert(out.end(), run.begin(), run.end());
    if (kind == charset_kind::none || run.empty()) return;
    const std::size_t m = convert_to_cp932(kind, byte_view(out.data() + at, run.size()), out.data() + at, japanese_seen);
    out.resize(at + m);
}

// One RFC 2231 section of the boundary: "boundary*N" (plain) or
// "boundary*N*" / "boundary*" (percent-encoded, the first with a
// charset'language' prefix).
struct boundary_section {
    unsigned number = 0;
    bool encoded = false;
    std::string value;
};

// The section `name` (already known to begin "boundary*") gives, if any.
std::optional<boundary_section> read_boundary_section(std::string_view name, std::string_view rest) {
    std::string_view tail = name.substr(9);
    boundary_section b;
    std::size_t digits = 0;
    while (digits < tail.size() && tail[digits] >= '0' && tail[digits] <= '9') ++digits;
    if (digits > 3) return std::nullopt;
    for (std::size_t i = 0; i < digits; ++i) b.number = b.number * 10 + unsigned(tail[i] - '0');
    tail.remove_prefix(digits);
    if (digits == 0 && !tail.empty()) return std::nullopt;  // "boundary*x"
    if (digits == 0 || tail == "*") b.encoded = true;
    else if (!tail.empty()) return std::nullopt;
    b.value = parameter_value(rest);
    return b;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The sections joined in number order (the first of a number counts), the
// encoded ones' "%XX" decoded and the first one's charset'language' gone.
std::string joined_boundary(std::vector<boundary_section>& sections) {
    std::stable_sort(sections.begin(), sections.end(),
                     [](const boundary_section& a, const boundary_section& b) { return a.number < b.number; });
    std::string r;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (i > 0 && sections[i].number == sections[i - 1].number) continue;
        std::string_view v = sections[i].value;
        if (!sections[i].encoded) {
            r += v;
            continue;
        }
        if (i == 0) {
            const std::size_t q1 = v.find('\'');
            const std::size_t q2 = q1 == std::string_view::npos ? q1 : v.find('\'', q1 + 1);
            if (q2 != std::string_view::npos) v.remove_prefix(q2 + 1);
        }
        for (std::size_t k = 0; k < v.size(); ++k) {
            const int hi = v[k] == '%' && k + 2 < v.size() ? hex_digit(v[k + 1]) : -1;
            const int lo = hi >= 0 ? hex_digit(v[k + 2]) : -1;
            if (lo >= 0) {
                r += char(hi * 16 + lo);
                k += 2;
            } else {
                r += v[k];
            }
        }
    }
    return r;
}

}  // namespace

namespace {

// Calls `found(value)` with each field named `name`, unfolded, in order,
// until it returns false.
template <class Found>
void each_header_field(byte_view header, std::string_view name, Found&& found) {
    header = cut_at_zero(header);
    const std::string_view h = as_chars(header);
    std::size_t line = 0;
    while (line < h.size()) {
        std::size_t eol = h.find('\n', line);
        if (eol == std::string_view::npos) eol = h.size();
        bool match = eol - line >= name.size();
        for (std::size_t k = 0; match && k < name.size(); ++k)
            if (ascii_lower(h[line + k]) != ascii_lower(name[k])) match = false;
        std::size_t colon = line + name.size();
        while (match && colon < eol && (h[colon] == ' ' || h[colon] == '\t')) ++colon;
        if (match && colon < eol && h[colon] == ':') {
            std::string value(h.substr(colon + 1, eol - colon - 1));
            // Continuation lines belong to the field, their line feeds do not.
            while (eol + 1 < h.size() && (h[eol + 1] == ' ' || h[eol + 1] == '\t')) {
                std::size_t next = h.find('\n', eol + 1);
                if (next == std::string_view::npos) next = h.size();
                value += h.substr(eol + 1, next - eol - 1);
                eol = next;
            }
            if (!found(std::move(value))) return;
        }
        line = eol + 1;
    }
}

// Every charset parameter of a Content-Type value, in order.
std::vector<std::string> charset_parameters(std::string_view value) {
    const std::string clean = without_comments(value);
    const std::vector<std::string_view> parts = split_parameters(clean);
    std::vector<std::string> found;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::size_t eq = parts[i].find('=');
        if (eq != std::string_view::npos && to_lower(trim(parts[i].substr(0, eq))) == "charset")
            found.push_back(parameter_value(parts[i].substr(eq + 1)));
    }
    return found;
}

const char* encoding_name(transfer_encoding te) {
    return te == transfer_encoding::base64             ? "base64"
           : te == transfer_encoding::quoted_printable ? "quoted-printable"
                                                        : "identity";
}

std::string shown(std::string_view v) { return v.empty() ? std::string("(none)") : std::string(v); }

}  // namespace

std::optional<std::string> find_header_field(byte_view header, std::string_view name) {
    std::optional<std::string> first;
    each_header_field(header, name, [&](std::string value) {
        first = std::move(value);
        return false;
    });
    return first;
}

std::vector<std::string> find_header_fields(byte_view header, std::string_view name) {
    std::vector<std::string> all;
    each_header_field(header, name, [&](std::string value) {
        all.push_back(std::move(value));
        return true;
    });
    return all;
}

// One pass over the value's pieces (split_parameters' pieces, read in
// place), with no string made but the ones the result keeps.
content_type parse_content_type(std::string_view value) {
    std::string scratch;
    const std::string_view clean = comments_removed(value, scratch);
    content_type ct;
    bool first = true;
    std::vector<boundary_section> sections;
    each_parameter(clean, [&](std::string_view piece) {
        if (first) {
            first = false;
            const std::string_view type = trim(piece);
            const std::size_t slash = type.find('/');
            ct.type = to_lower(trim(type.substr(0, slash)));
            if (slash != std::string_view::npos) ct.subtype = to_lower(trim(type.substr(slash + 1)));
            // A field without a valid "type/subtype" is text/plain (its
            // parameters still count), as mail programs read it.
            if (!type.empty() && (!is_token(ct.type) || !is_token(ct.subtype))) ct.type = "text", ct.subtype = "plain";
            return;
        }
        const std::size_t eq = piece.find('=');
        if (eq == std::string_view::npos) return;
        const std::string_view name = trim(piece.substr(0, eq));
        const std::string_view rest = piece.substr(eq + 1);
        if (equals_lower(name, "charset") && ct.charset.empty()) ct.charset = parameter_value(rest);
        if (equals_lower(name, "boundary") && !ct.boundary) ct.boundary = parameter_value(rest);
        if (name.size() >= 9 && equals_lower(name.substr(0, 9), "boundary*"))
            if (auto b = read_boundary_section(name, rest)) sections.push_back(std::move(*b));
        if (equals_lower(name, "format")) ct.flowed = to_lower(parameter_value(rest)) == "flowed";
        if (equals_lower(name, "delsp")) ct.delsp = to_lower(parameter_value(rest)) == "yes";
    });
    // A boundary given only as RFC 2231 sections is read joined; a plain
    // boundary parameter, when there is one, counts first.
    if (!ct.boundary && !sections.empty()) ct.boundary = joined_boundary(sections);
    return ct;
}

transfer_encoding parse_transfer_encoding(std::string_view value) {
    std::string scratch;
    const std::string_view v = trim(comments_removed(value, scratch));
    if (equals_lower(v, "base64")) return transfer_encoding::base64;
    if (equals_lower(v, "quoted-printable")) return transfer_encoding::quoted_printable;
    return transfer_encoding::identity;
}

std::size_t render_mime_header(std::span<byte> header, std::vector<byte>& out, bool& japanese_seen) {
    header = header.first(cut_at_zero(header).size());
    const std::size_t before = out.size();
    const std::span<byte> s = header.first(unfold(header));
    const std::size_t n = s.size();
    std::size_t no_suffix_from = npos;
    std::size_t line_end = 0;
    charset_kind raw = charset_kind::none;
    // Where the last decoded word ended in the input. The decoded bytes of
    // the words since `pending_from` in `out` (adjacent words of one
    // charset) are not converted yet: a character or a shift state split
    // between two words survives their joining.
    std::size_t last_word_in = npos;
    std::size_t pending_from = npos;
    charset_id pending{};
    const auto flush = [&]() {
        if (pending_from == npos) return;
        const byte_view words(out.data() + pending_from, out.size() - pending_from);
        // Words in a charset no table knows are read as unlabelled text is.
        const charset_id from = pending.kind == charset_kind::other ? charset_id{raw_line_charset(words)} : pending;
        const std::size_t m = convert_to_cp932(from, words, out.data() + pending_from, japanese_seen);
        out.resize(pending_from + m);
        pending_from = npos;
    };
    std::size_t pos = 0;
    while (pos < n) {
        if (pos >= line_end) {
            const std::size_t lf = find_bytes(s.subspan(pos), "\n");
            line_end = lf == npos ? n : pos + lf;
            no_suffix_from = npos;
            raw = raw_line_charset(s.subspan(pos, line_end - pos));
        }
        const std::size_t eq = find_bytes(s.subspan(pos, line_end - pos), "=?");
        const std::size_t q = eq == npos ? line_end : pos + eq;
        const word_shape w = q < line_end ? read_word(s.subspan(q), line_end - q, no_suffix_from, q) : word_shape{};
        const charset_id id = w.size ? find_charset(w.charset) : charset_id{charset_kind::other};
        // A charset name no table knows is decoded and its bytes detected
        // (flush); the encodings named but not converted stay as they stand.
        const bool unknown = id.kind == charset_kind::other && id.name.empty();
        const bool decoded = w.size != 0 && (unknown || (id.kind != charset_kind::other && id.kind != charset_kind::none));
        // White space alone between two decoded words is not written.
        bool only_space = decoded && last_word_in == pos;
        for (std::size_t k = pos; k < q && only_space; ++k) only_space = is_wsp(s[k]);
        const bool joined = only_space && pending_from != npos && pending.kind == id.kind && pending.table == id.table;
        if (!joined) flush();
        if (!only_space) append_plain(s.subspan(pos, q - pos), raw, out, japanese_seen);
        if (q == line_end) {
            if (q < n) out.push_back('\n');
            pos = q + 1;
            continue;
        }
        if (!decoded) {
            // No word, or a word in a charset this mode does not convert.
            const std::size_t keep = w.size ? w.size : 2;
            append_plain(s.subspan(q, keep), raw, out, japanese_seen);
            pos = q + keep;
            continue;
        }
        // The word's text is decoded where it stands and its bytes joined to
        // those of the words before it; nothing after the word is read again.
        const std::span<byte> encoded = s.subspan(q + w.text_from, w.text_size);
        const std::size_t m = w.q ? decode_q_encoding(encoded, encoded.data()) : decode_base64_mime(encoded, encoded.data());
        if (!joined) {
            pending_from = out.size();
            pending = id;
        }
        // Zero bytes would end the text they stand in: they go (UTF-16, whose
        // text is full of them, gives none once converted).
        for (std::size_t k = 0; k < m; ++k)
            if (encoded[k] != 0 || is_utf16(id.kind)) out.push_back(encoded[k]);
        pos = q + w.size;
        last_word_in = pos;
    }
    flush();
    return out.size() - before;
}

}  // namespace ngscreen

namespace ngscreen {

second_reading find_second_reading(const std::vector<std::string>& types, const content_type& first,
                                   const std::vector<std::string>& encodings, transfer_encoding first_encoding) {
    second_reading r;
    r.other = first;
    std::string first_charset = to_lower(first.charset), other_charset;
    for (std::size_t i = 0; i < types.size(); ++i) {
        // The first field is the first reading's; only its later charset
        // parameters can differ from it.
        const content_type ct = i == 0 ? first : parse_content_type(types[i]);
        if (!r.type && i > 0 && (ct.type != first.type || ct.subtype != first.subtype)) {
            r.type = true;
            r.other = ct;
        }
        std::vector<std::string> charsets = charset_parameters(types[i]);
        if (charsets.empty()) charsets.emplace_back();
        for (const std::string& c : charsets) {
            if (r.charset || to_lower(c) == first_charset) continue;
            r.charset = true;
            other_charset = c;
        }
        if (r.type && r.charset) break;
    }
    r.other.charset = r.charset ? other_charset : first.charset;
    std::string first_encoding_written, other_encoding_written;
    for (std::size_t i = 0; i < encodings.size(); ++i) {
        const transfer_encoding te = parse_transfer_encoding(encodings[i]);
        if (i == 0) first_encoding_written = to_lower(trim(without_comments(encodings[i])));
        if (te == first_encoding) continue;
        r.encoding = true;
        r.other_encoding = te;
        other_encoding_written = to_lower(trim(without_comments(encodings[i])));
        break;
    }
    const auto add = [&](std::string_view what, const std::string& a, const std::string& b) {
        if (!r.differs.empty()) r.differs += "; ";
        r.differs += std::string(what) + " " + shown(a) + " / " + shown(b);
    };
    const auto type_of = [](const content_type& ct) { return ct.type.empty() ? std::string() : ct.type + "/" + ct.subtype; };
    if (r.type) add("content-type", type_of(first), type_of(r.other));
    if (r.charset) add("charset", first.charset, other_charset);
    if (r.encoding)
        add("transfer-encoding", first_encoding_written.empty() ? encoding_name(first_encoding) : first_encoding_written,
            other_encoding_written);
    return r;
}

}  // namespace ngscreen

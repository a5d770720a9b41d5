// mime_header.cpp — the content type read the plain way: strip comments,
// split, lower, compare.
#include "reference/mime_header.h"

#include <string>
#include <vector>

namespace ngscreen::reference {

namespace {

std::string lowered(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return r;
}

std::string_view trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

bool token(std::string_view s) {
    if (s.empty()) return false;
    for (const char c : s)
        if (c <= ' ' || c >= 0x7F || std::string_view("()<>@,;:\\\"/[]?=").find(c) != std::string_view::npos)
            return false;
    return true;
}

// Comments in parentheses (nested, with backslash escapes) go; quoted
// strings stay whole, escapes and all.
std::string uncommented(std::string_view v) {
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

std::string unquoted(std::string_view v) {
    v = trimmed(v);
    if (v.empty() || v.front() != '"') return std::string(v);
    std::string r;
    for (std::size_t i = 1; i < v.size(); ++i) {
        if (v[i] == '"') break;
        if (v[i] == '\\' && i + 1 < v.size()) ++i;
        r += v[i];
    }
    return r;
}

std::vector<std::string> pieces(const std::string& v) {
    std::vector<std::string> parts;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '"') quoted = !quoted;
        else if (v[i] == '\\' && quoted) ++i;
        else if (v[i] == ';' && !quoted) {
            parts.push_back(v.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(start < v.size() ? v.substr(start) : std::string());
    return parts;
}

}  // namespace

content_type reference_parse_content_type(std::string_view value) {
    const std::vector<std::string> parts = pieces(uncommented(value));
    content_type ct;
    const std::string_view type = trimmed(parts[0]);
    const std::size_t slash = type.find('/');
    ct.type = lowered(trimmed(type.substr(0, slash)));
    if (slash != std::string_view::npos) ct.subtype = lowered(trimmed(type.substr(slash + 1)));
    if (!type.empty() && (!token(ct.type) || !token(ct.subtype))) {
        ct.type = "text";
        ct.subtype = "plain";
    }
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::string_view part = parts[i];
        const std::size_t eq = part.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string name = lowered(trimmed(part.substr(0, eq)));
        const std::string v = unquoted(part.substr(eq + 1));
        if (name == "charset" && ct.charset.empty()) ct.charset = v;
        if (name == "boundary" && !ct.boundary) ct.boundary = v;
        if (name == "format") ct.flowed = lowered(v) == "flowed";
        if (name == "delsp") ct.delsp = lowered(v) == "yes";
    }
    return ct;
}

transfer_encoding reference_parse_transfer_encoding(std::string_view value) {
    const std::string v = lowered(trimmed(uncommented(value)));
    if (v == "base64") return transfer_encoding::base64;
    if (v == "quoted-printable") return transfer_encoding::quoted_printable;
    return transfer_encoding::identity;
}

}  // namespace ngscreen::reference

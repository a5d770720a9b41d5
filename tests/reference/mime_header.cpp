// mime_header.cpp — a Content-Type or Content-Transfer-Encoding value read
// from the rules of RFC 2045 (5.1: type "/" subtype, then ";" parameters of
// attribute "=" value, a value a token or a quoted-string) and RFC 2822
// (3.2.2: a quoted-pair "\" char stands for the char; 3.2.3: a comment is
// text in parentheses, comments nest, and a comment is not part of the
// value), one character at a time by an explicit state machine. Where mail
// programs are lenient the reading takes the lenient road the core's
// contract gives: an unclosed quote or comment runs to the value's end, a
// bare value is taken as written up to the next ";", and text after a
// closing quote is ignored.
#include "reference/mime_header.h"

#include <string>
#include <vector>

namespace ngscreen::reference {

namespace {

// RFC 2822's white space, and the line ends a caller may leave in.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// RFC 2045: token := 1*<any US-ASCII CHAR except SPACE, CTLs, or tspecials>.
bool token_char(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F) return false;
    switch (c) {
    case '(': case ')': case '<': case '>': case '@': case ',': case ';': case ':':
    case '\\': case '"': case '/': case '[': case ']': case '?': case '=':
        return false;
    default:
        return true;
    }
}

bool is_token(const std::string& s) {
    if (s.empty()) return false;
    for (const char c : s)
        if (!token_char(c)) return false;
    return true;
}

// `s` without blanks at either end, as a new string.
std::string strip(const std::string& s) {
    std::size_t from = 0, to = s.size();
    while (from < to && blank(s[from])) ++from;
    while (to > from && blank(s[to - 1])) --to;
    return s.substr(from, to - from);
}

std::string lowered(const std::string& s) {
    std::string r;
    for (const char c : s) r.push_back(lower(c));
    return r;
}

// The lexical states of a structured field body.
enum class lex { plain, quoted, quoted_pair, comment, comment_pair };

// The value cut into its ";"-separated pieces: comments dropped (nested,
// with quoted-pairs inside), quoted strings kept as written (their quotes
// and backslashes too, and a ";" in them does not cut).
std::vector<std::string> pieces_of(std::string_view value) {
    std::vector<std::string> pieces(1);
    lex state = lex::plain;
    int depth = 0;
    for (const char c : value) {
        switch (state) {
        case lex::plain:
            if (c == '(') {
                state = lex::comment;
                depth = 1;
            } else if (c == ';') {
                pieces.emplace_back();
            } else {
                if (c == '"') state = lex::quoted;
                pieces.back().push_back(c);
            }
            break;
        case lex::quoted:
            pieces.back().push_back(c);
            if (c == '\\') state = lex::quoted_pair;
            else if (c == '"') state = lex::plain;
            break;
        case lex::quoted_pair:
            pieces.back().push_back(c);
            state = lex::quoted;
            break;
        case lex::comment:
            if (c == '\\') state = lex::comment_pair;
            else if (c == '(') ++depth;
            else if (c == ')' && --depth == 0) state = lex::plain;
            break;
        case lex::comment_pair:
            state = lex::comment;
            break;
        }
    }
    return pieces;
}

// A parameter's value after its "=": a quoted-string's content (each
// quoted-pair standing for its character, the first unescaped quote ending
// it), or else the bare text as written.
std::string parameter_value(const std::string& raw) {
    const std::string v = strip(raw);
    if (v.empty() || v[0] != '"') return v;
    std::string content;
    bool pair = false;
    for (std::size_t i = 1; i < v.size(); ++i) {
        const char c = v[i];
        if (pair) {
            content.push_back(c);
            pair = false;
        } else if (c == '\\') {
            pair = true;
        } else if (c == '"') {
            break;
        } else {
            content.push_back(c);
        }
    }
    if (pair) content.push_back('\\');  // a backslash with nothing after it stands for itself
    return content;
}

}  // namespace

content_type reference_parse_content_type(std::string_view value) {
    const std::vector<std::string> pieces = pieces_of(value);
    content_type ct;

    // type "/" subtype; anything that is not two tokens reads as text/plain.
    const std::string media = strip(pieces[0]);
    if (!media.empty()) {
        std::string type, subtype;
        bool after_slash = false;
        for (const char c : media) {
            if (!after_slash && c == '/') after_slash = true;
            else (after_slash ? subtype : type).push_back(lower(c));
        }
        type = strip(type);
        subtype = strip(subtype);
        if (is_token(type) && is_token(subtype)) {
            ct.type = type;
            ct.subtype = subtype;
        } else {
            ct.type = "text";
            ct.subtype = "plain";
        }
    }

    // attribute "=" value; the attribute in any letter case.
    for (std::size_t p = 1; p < pieces.size(); ++p) {
        const std::string& piece = pieces[p];
        const std::size_t eq = piece.find('=');
        if (eq == std::string::npos) continue;
        const std::string attribute = lowered(strip(piece.substr(0, eq)));
        const std::string v = parameter_value(piece.substr(eq + 1));
        if (attribute == "charset") {
            if (ct.charset.empty()) ct.charset = v;  // an empty charset leaves room for a later one
        } else if (attribute == "boundary") {
            if (!ct.boundary) ct.boundary = v;
        } else if (attribute == "format") {
            ct.flowed = lowered(v) == "flowed";  // the last one counts
        } else if (attribute == "delsp") {
            ct.delsp = lowered(v) == "yes";
        }
    }
    return ct;
}

// RFC 2045 6.1: mechanism := "7bit" / "8bit" / "binary" / "quoted-printable"
// / "base64" / x-token, in any letter case; comments may stand around it.
transfer_encoding reference_parse_transfer_encoding(std::string_view value) {
    // Comments go as in a Content-Type value; a ";" is kept as text.
    std::string joined;
    const std::vector<std::string> pieces = pieces_of(value);
    for (std::size_t p = 0; p < pieces.size(); ++p) joined += (p ? ";" : "") + pieces[p];
    const std::string mechanism = lowered(strip(joined));
    if (mechanism == "base64") return transfer_encoding::base64;
    if (mechanism == "quoted-printable") return transfer_encoding::quoted_printable;
    return transfer_encoding::identity;
}

}  // namespace ngscreen::reference

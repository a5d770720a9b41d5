// part_notes.cpp — numbering by depth, lenient header reading, and the
// skip reasons in the order the walk would meet them.
#include "explain/part_notes.h"

#include <algorithm>
#include <cctype>

#include "base/ascii.h"
#include "decode/mime_header.h"
#include "transform/charsets/charset.h"

namespace ngscreen::explain {

namespace {

std::string lower(std::string_view s) { return ascii_lower(s); }

std::string trim(std::string_view s) { return std::string(trim_ascii_space(s)); }

// A parameter of a header value ("charset"), quoted or not.
std::string parameter(std::string_view value, std::string_view name) {
    // The search runs on a lowered copy so "Charset=" and "CHARSET=" both match; the position
    // found there is then used on `value` itself, so the value returned keeps the case it was
    // written in.
    const std::string low = lower(value);
    const std::string key = lower(name) + "=";
    std::size_t at = 0;
    // Takes the first occurrence that begins a parameter. In "text/plain; xcharset=a; charset=b"
    // the match inside "xcharset" follows an 'x', so it is passed over and the search goes on one
    // byte later, reaching the one after "; ".
    while ((at = low.find(key, at)) != std::string::npos) {
        // Only where a parameter begins: after ';' or white space.
        if (at == 0 || low[at - 1] == ';' || low[at - 1] == ' ' || low[at - 1] == '\t') break;
        ++at;
    }
    // No such parameter gives an empty string, as does "charset=" with nothing after it.
    if (at == std::string::npos) return {};
    std::string_view v = value.substr(at + key.size());
    // A quoted value runs to the matching quote, or to the end of the value when the quote is
    // never closed; white space inside the quotes is kept.
    if (!v.empty() && (v[0] == '"' || v[0] == '\'')) {
        const char quote = v[0];
        v.remove_prefix(1);
        return std::string(v.substr(0, v.find(quote)));
    }
    // An unquoted value ends at the first ';' or white space, whichever comes first; with neither,
    // both finds give npos and it runs to the end.
    return trim(v.substr(0, std::min(v.find(';'), v.find_first_of(" \t\r\n"))));
}

// The types the walk handles, spelled in the exact case it matches them in.
constexpr std::string_view handled_types[] = {"text/plain", "text/html", "multipart/alternative",
                                              "multipart/related", "multipart/mixed"};

// Expects an already lowered type, so it tells whether the type is a handled one in any letter
// case.
bool is_handled_spelling(std::string_view lowered) {
    return std::find(std::begin(handled_types), std::end(handled_types), lowered) != std::end(handled_types);
}

// Charsets whose text may be Japanese: those of Japanese mail and Unicode,
// under every name the core's charset table knows, and UTF-7 (which no
// program here converts).
bool japanese_charset(const std::string& c) {
    // Single-byte charsets are converted but cannot hold Japanese, so they are left out; "utf-7"
    // is compared lowered, which is how the caller passes the charset.
    const charset_kind k = classify_charset(c);
    return (is_converted(k) && k != charset_kind::single_byte) || c == "utf-7";
}

bool has_8bit(byte_view bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](byte b) { return b >= 0x80; });
}

bool shift_jis_charset(const std::string& c) { return classify_charset(c) == charset_kind::shift_jis; }

// Gives why a part added nothing matchable, or empty when it did, testing in the order the walk
// meets them: depth limit, unhandled type, unreadable boundary, then charset. It sets `japanese`
// when the skipped part may hold Japanese text and `converted_only` when the only reason is
// unconverted text. The empty returns leave both flags untouched.
std::string skip_reason(const part_trace& t, const part_note& n, byte_view body_text, bool& japanese,
                        bool& converted_only) {
    const std::string type = lower(n.type), charset = lower(n.charset);
    if (t.stages & stage_depth_limit) {
        // Past the depth limit the part's bytes stand undecoded, so 8-bit bytes or the ISO-2022-JP
        // escape ESC $ B among them suggest Japanese.
        japanese = has_8bit(body_text) || contains(body_text, "\x1b$B");
        return "nested more than " + std::to_string(max_walk_depth) +
               " levels deep: taken as it stands, nothing in it decoded or converted";
    }
    if (!t.recognised) {
        // An unhandled part's body is looked at in `skipped_body`; the escape is searched for
        // without the literal's terminating zero, hence the end minus one.
        japanese = japanese_charset(charset) || has_8bit(t.skipped_body) ||
                   t.skipped_body.end() != std::search(t.skipped_body.begin(), t.skipped_body.end(),
                                                       std::begin("\x1b$B"), std::end("\x1b$B") - 1);
        std::string why = "type \"" + n.type + "\" not handled";
        // A type that equals a handled one once lowered was missed only through its spelling; when
        // even its letters match exactly, what differed is the spacing after the colon.
        if (is_handled_spelling(type)) {
            // The walk looks for "Content-Type: text/plain" byte for byte.
            const bool same_letters = std::find(std::begin(handled_types), std::end(handled_types), n.type) !=
                                      std::end(handled_types);
            why += same_letters ? " as written: the filter knows only \"Content-Type: " + type +
                                      "\", with one space after the colon"
                                : " (only the letter case differs: the filter knows \"" + type +
                                      "\" in exactly that case)";
        }
        return why + "; only its header lines are searched";
    }
    // A multipart part without a readable boundary is reported before the text checks, since its
    // sub-parts were never reached.
    if ((t.flags & flag_is_multipart) && !(t.flags & flag_has_boundary))
        return "no boundary the filter can read (it needs boundary=\"...\"): its parts are not walked";
    // Parts that are not text, are multipart, or had their text converted did add something, so
    // they get no reason.
    if (!(t.flags & flag_is_text) || (t.flags & flag_is_multipart) || (t.stages & stage_convert)) return {};
    // ISO-2022-JP text is 7-bit: its escapes show it even where no byte is 8-bit.
    const bool jis_escapes = contains(body_text, "\x1b$B") || contains(body_text, "\x1b$@");
    if (!has_8bit(body_text) && !jis_escapes) return {};  // ASCII text is searched as it is
    // From here the text is 8-bit or carries JIS escapes, yet it was not converted; with no
    // charset at all it may still be Japanese.
    japanese = jis_escapes || charset.empty() || japanese_charset(charset);
    converted_only = true;
    // In full-MIME mode the only text skip is a charset the filter cannot convert, so none of the
    // ISO-2022-JP-mode reasons below apply.
    if (t.mode == screen_mode::full_mime)
        return charset.empty() ? "no charset, and its 8-bit text reads as no charset the filter converts: it is "
                                 "searched as raw bytes"
                               : "charset " + n.charset + " is not one the filter converts: its text is searched as "
                                 "raw bytes";
    // The lowered charset is ISO-2022-JP but the part still went unconverted, so its written
    // spelling is one the filter does not take.
    if (charset == "iso-2022-jp")
        return "charset written \"" + n.charset +
               "\": the filter converts only charset=ISO-2022-JP or iso-2022-jp (quoted or not), so this "
               "text is not converted";
    if (charset.empty() && jis_escapes)
        return "no charset: a part inside a multipart message is converted only when its header names "
               "ISO-2022-JP";
    // Shift_JIS bytes can match the list as they stand, so the reason says its words match while
    // the part still counts as no Japanese text.
    if (shift_jis_charset(charset))
        return "charset " + n.charset +
               " is not ISO-2022-JP: its text is searched as it stands (NG words match it), but it counts as "
               "no Japanese text (--full-mime counts it)";
    if (charset.empty())
        return "no charset and no ISO-2022-JP escape: its 8-bit text is searched as raw bytes, not "
               "converted (--full-mime converts it)";
    return "charset " + n.charset +
           " is not ISO-2022-JP: its text is searched as raw bytes, not converted (--full-mime converts it)";
}

}  // namespace

std::string header_field(byte_view header, std::string_view name) {
    return trim(find_header_field(header, name).value_or(std::string()));
}

std::vector<part_note> describe_parts(const std::vector<part_trace>& tree, byte_view text) {
    // One note per tree entry, in the same order, so notes[i] always describes tree[i].
    std::vector<part_note> notes;
    std::vector<int> counters;  // the last number used at each depth
    for (const part_trace& t : tree) {
        part_note n;
        const std::size_t depth = static_cast<std::size_t>(std::max(t.depth, 0));
        // The message itself restarts the numbering; a negative depth is treated as 0.
        if (depth == 0) {
            n.number = "message";
            counters.assign(1, 0);
        } else {
            // Entering a depth counts one more part there and zeroes every deeper counter. After
            // parts 1 and 2 at depth 1, a part at depth 2 is numbered 2.1, and the next part at
            // depth 1 is 3.
            counters.resize(depth + 1, 0);
            ++counters[depth];
            std::fill(counters.begin() + static_cast<std::ptrdiff_t>(depth) + 1, counters.end(), 0);
            // Deep numbers keep their first and last two places and the depth.
            for (std::size_t d = 1; d <= depth; ++d) {
                // Beyond depth 6, places 3 to depth-2 are dropped and replaced by one note of how
                // many: at depth 8 the number reads a.b.(4 more).g.h, with depth - 4 = 4 places
                // left out.
                if (depth > 6 && d > 2 && d + 2 <= depth) {
                    if (d == 3) n.number += ".(" + std::to_string(depth - 4) + " more)";
                    continue;
                }
                if (d > 1) n.number += '.';
                n.number += std::to_string(counters[d]);
            }
        }
        const std::string content_type = header_field(t.header, "Content-Type");
        // The type is the Content-Type value up to its first ';', trimmed; with no such field it
        // is empty.
        n.type = trim(std::string_view(content_type).substr(0, content_type.find(';')));
        n.charset = parameter(content_type, "charset");
        n.encoding = header_field(t.header, "Content-Transfer-Encoding");
        // Only full-MIME mode reads charsets and makes second readings, so in the other mode these
        // notes stay empty.
        if (t.mode == screen_mode::full_mime && !t.charset_reason.empty()) n.read_as = t.charset_used + " (" + t.charset_reason + ")";
        if (t.mode == screen_mode::full_mime && !t.read_twice.empty())
            n.read_twice = t.second_reading_left_out
                               ? "read once, second reading left out (copies reached the message's size): " + t.read_twice
                               : "read twice: " + t.read_twice;
        // The part's body is its appended bytes after those of its header, clamped to the text's
        // length so the span never reaches past the screening text.
        const std::size_t body_start = std::min(text.size(), t.text_start + t.header_appended);
        const std::size_t body_end = std::min(text.size(), t.text_start + t.appended);
        const byte_view body_text = text.subspan(body_start, body_end - body_start);
        n.skipped = skip_reason(t, n, body_text, n.japanese, n.converted_only);
        notes.push_back(std::move(n));
    }
    return notes;
}

std::string part_label(const part_note& n) {
    // A missing type shows as "(no type)", and the message itself is worded apart from numbered
    // parts.
    const std::string type = n.type.empty() ? "(no type)" : n.type;
    if (n.number == "message") return "the message (" + type + ")";
    return "part " + n.number + " " + type;
}

std::string locate_in_parts(const std::vector<part_trace>& tree, const std::vector<part_note>& notes,
                            byte_view text, std::size_t offset) {
    // The deepest part whose appended bytes hold the offset: parts are in
    // walk order, and a sub-part's bytes lie inside its parent's.
    std::size_t found = tree.size();
    // The last part that holds the offset wins, and that is the deepest one.
    for (std::size_t i = 0; i < tree.size(); ++i)
        if (tree[i].text_start <= offset && offset < tree[i].text_start + tree[i].appended) found = i;
    // An offset in no first reading is looked for among the second readings; if none of those
    // holds it either, the result is empty.
    if (found == tree.size()) {
        // The second readings follow every first reading.
        for (std::size_t i = 0; i < tree.size(); ++i)
            if (tree[i].second_text_start <= offset && offset < tree[i].second_text_start + tree[i].second_appended)
                found = i;
        return found == tree.size() ? std::string() : "the second reading of " + part_label(notes[found]);
    }
    const part_trace& t = tree[found];
    // Past the header's appended bytes the offset lies in the body: the message's body is named as
    // such, and a part is named by its label alone.
    if (offset >= t.text_start + t.header_appended)
        return notes[found].number == "message" ? "the body of " + part_label(notes[found]) : part_label(notes[found]);
    const std::string whose_header = notes[found].number == "message" ? "the message's header"
                                                                       : "the header of " + part_label(notes[found]);
    // Full-MIME mode keeps only the values of the fields a reader sees, each
    // a segment, without their names (decode/text_segments.h).
    if (t.mode == screen_mode::full_mime) return "a field a reader sees in " + whose_header;
    // In a header: the field is the one whose line (or folded line) holds it.
    std::size_t line = offset;
    // Walks back to the start of the line. A line that begins with a space or tab continues a
    // folded field, so the walk steps back over the line end before it and goes on. In "Subject:
    // a\n b", an offset in " b" ends at the start of "Subject".
    while (true) {
        while (line > t.text_start && text[line - 1] != '\n') --line;
        if (line == t.text_start || (text[line] != ' ' && text[line] != '\t')) break;
        --line;
    }
    std::size_t colon = line;
    while (colon < text.size() && text[colon] != ':' && text[colon] != '\n') ++colon;
    const std::string field = colon < text.size() && text[colon] == ':'
                                  ? std::string(as_chars(text.subspan(line, colon - line)))
                                  : std::string();
    return field.empty() ? whose_header : "the " + field + " field of " + whose_header;
}

}  // namespace ngscreen::explain

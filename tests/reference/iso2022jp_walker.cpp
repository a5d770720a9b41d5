// iso2022jp_walker.cpp — the walk written as its steps, one copy per stage.
#include "reference/iso2022jp_walker.h"

#include <algorithm>

#include "decode/iso2022jp_walker.h"
#include "reference/base64.h"
#include "reference/header_words.h"
#include "reference/jis_to_sjis.h"
#include "reference/multipart.h"
#include "reference/plain_text.h"
#include "reference/quoted_printable.h"
#include "reference/tag_strip.h"

namespace ngscreen::reference {

namespace {

// Appends each part's screening text to st in the order met; top_level holds only for the whole
// message, and depth counts nesting.
void walk(reference_walked& st, std::string_view part_raw, bool top_level, int depth) {
    const std::string_view part = up_to_zero(part_raw);
    // Past the bound the part is appended raw, header and all, with no decoding.
    if (depth > max_walk_depth) {
        st.text += part;
        return;
    }
    // h is where the body starts: past the blank line, 1 when the part opens with a line feed, or
    // the whole part when it is all header.
    std::size_t h;
    const std::size_t blank = part.find("\n\n");
    if (blank != std::string_view::npos) h = blank + 2;
    else if (!part.empty() && part[0] == '\n') h = 1;
    else h = part.size();
    const std::string_view header = part.substr(0, h);
    std::string body(part.substr(h));

    // Only the whole message's header is rendered up front; a sub-part's header is rendered only
    // when its type goes unrecognised below.
    if (top_level) st.text += reference_decode_header_words(header, st.japanese_seen);

    bool is_text = false, is_html = false, is_multipart = false, recognised = false;
    // These are plain substring tests, so only the exact spelling, spacing and letter case shown
    // match; a header with no Content-Type at all counts as text.
    if (!has(header, "Content-Type:")) is_text = recognised = true;
    if (has(header, "Content-Type: text/html")) is_html = is_text = recognised = true;
    if (has(header, "Content-Type: text/plain")) is_text = recognised = true;
    for (const char* m : {"Content-Type: multipart/alternative", "Content-Type: multipart/related",
                          "Content-Type: multipart/mixed"})
        if (has(header, m)) is_multipart = recognised = true;
    // An unrecognised part adds nothing of its body; a sub-part still adds its header's rendered
    // words.
    if (!recognised) {
        if (!top_level) st.text += reference_decode_header_words(header, st.japanese_seen);
        return;
    }
    const bool is_base64 = has(header, "Content-Transfer-Encoding: base64");
    const bool is_qp = has(header, "Content-Transfer-Encoding: quoted-printable");
    bool is_jis = has(header, "charset=\"iso-2022-jp\"") || has(header, "charset=\"ISO-2022-JP\"") ||
                  has(header, "charset=iso-2022-jp") || has(header, "charset=ISO-2022-JP");
    std::string boundary;
    const bool has_boundary = reference_extract_boundary(header, boundary);

    // base64 runs before quoted-printable, so a header naming both decodes the body twice in that
    // order.
    if (is_base64) body = std::string(up_to_zero(reference_decode_base64(body)));
    if (is_qp) body = std::string(up_to_zero(reference_decode_quoted_printable(body)));
    const bool esc_b = has(body, "\x1b$B");
    // Sniffing applies only to a top-level single text part: ESC $ B in the decoded body turns on
    // conversion and an <html> tag turns on tag stripping.
    if (top_level && is_text && !is_multipart) {
        if (esc_b) is_jis = true;
        if (has(body, "<html>") || has(body, "<Html>") || has(body, "<HTML>")) is_html = true;
    }
    // A sub-part also converts when its header matched both a text and a multipart type and its
    // body holds ESC $ B.
    if (is_jis || (!top_level && is_text && is_multipart && esc_b))
        body = std::string(up_to_zero(reference_convert_jis_to_sjis(body, st.japanese_seen)));
    // Stripping runs after conversion, so it sees Shift_JIS bytes.
    if (is_html) body = std::string(up_to_zero(reference_strip_tags(body)));

    // With no boundary only a text part adds its body; a multipart part without one adds nothing.
    if (!has_boundary) {
        if (is_text) st.text += body;
        return;
    }
    // Outside the delimiter lines a text part keeps its bytes; each
    // delimiter line starts a sub-part that runs to the next line of either
    // kind.
    const std::string delimiter = "--" + boundary + "\n";
    const std::string close_delimiter = "--" + boundary + "--\n";
    std::size_t p = 0;
    while (p < body.size()) {
        // A close delimiter line is skipped and the scan goes on, so bytes after it still count
        // and a later delimiter line still opens a sub-part.
        if (body.compare(p, close_delimiter.size(), close_delimiter) == 0) {
            p += close_delimiter.size();
        } else if (body.compare(p, delimiter.size(), delimiter) == 0) {
            const std::size_t s = p + delimiter.size();
            // npos from a search that finds nothing is clamped to the body's end. Example: body
            // "--b\nx\n--b--\n", boundary b: s is 4, the next hit is at 6, so the sub-part is
            // "x\n".
            const std::size_t e = std::min(reference_next_delimiter(body, boundary, s).pos, body.size());
            walk(st, std::string_view(body).substr(s, e - s), false, depth + 1);
            p = e;
        } else {
            // Bytes outside delimiter lines, such as a preamble or epilogue, are kept only for a
            // text part.
            if (is_text) st.text += body[p];
            ++p;
        }
    }
}

}  // namespace

// The whole message is walked as the top-level part at depth 0.
reference_walked reference_walk_message(std::string_view message) {
    reference_walked st;
    walk(st, message, true, 0);
    return st;
}

}  // namespace ngscreen::reference

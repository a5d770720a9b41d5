// part_header.cpp — every place where "Content-T" or "charset=" stands, each
// compared with the texts that begin there.
#include "decode/part_header.h"

namespace ngscreen {

namespace {

// Calls `at(pos)` for every position where `stem` begins in `header`.
template <typename at_fn>
void each_place(byte_view header, std::string_view stem, at_fn at) {
    // Each occurrence of the stem is visited, overlapping ones too, because the search restarts
    // one byte past the last find: stem "aa" in "aaa" is reported at offsets 0 and 1. The callback
    // gets the header from that place to its end.
    std::size_t from = 0;
    while (from < header.size()) {
        const std::size_t found = find_bytes(header.subspan(from), stem);
        if (found == npos) return;
        at(header.subspan(from + found));
        from += found + 1;
    }
}

}  // namespace

part_header_marks read_part_header(byte_view header) {
    part_header_marks m;
    const auto is = [](byte_view rest, std::string_view text) { return starts_with(rest, bytes_of(text)); };
    // "Content-T" begins both "Content-Type:" and "Content-Transfer-Encoding:", so one pass serves
    // both fields. A place not starting "Content-Type:" is tested only for the transfer-encoding
    // texts. Each mark is OR-ed in, so it stays true once any place sets it.
    each_place(header, "Content-T", [&](byte_view rest) {
        if (is(rest, "Content-Type:")) {
            m.content_type = true;
            m.text_html = m.text_html || is(rest, "Content-Type: text/html");
            m.text_plain = m.text_plain || is(rest, "Content-Type: text/plain");
            m.multipart_alternative = m.multipart_alternative || is(rest, "Content-Type: multipart/alternative");
            m.multipart_related = m.multipart_related || is(rest, "Content-Type: multipart/related");
            m.multipart_mixed = m.multipart_mixed || is(rest, "Content-Type: multipart/mixed");
        } else {
            m.base64 = m.base64 || is(rest, "Content-Transfer-Encoding: base64");
            m.quoted_printable = m.quoted_printable || is(rest, "Content-Transfer-Encoding: quoted-printable");
        }
    });
    each_place(header, "charset=", [&](byte_view rest) {
        // Only these four spellings count: "charset=Iso-2022-jp" or "charset='iso-2022-jp'" sets
        // nothing.
        m.charset_jis = m.charset_jis || is(rest, "charset=\"iso-2022-jp\"") || is(rest, "charset=\"ISO-2022-JP\"") ||
                        is(rest, "charset=iso-2022-jp") || is(rest, "charset=ISO-2022-JP");
    });
    return m;
}

}  // namespace ngscreen

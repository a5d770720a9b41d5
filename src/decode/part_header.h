// part_header.h — which of the fields the walk tests stand in a part's header.
// In: a part's header bytes, any values (a zero byte is just a byte here:
//   the walk has cut its text before).
// Out: one answer for each exact text the walk looks for, each true when
//   that text occurs anywhere in the header, exactly as a search of the
//   header for it alone would say (case and spacing count; "Content-Type:
//   text/plain" inside another field's value counts too).
// Cost: two passes over the header whatever it holds: every field the walk
//   tests begins with "Content-T" or "charset=", so each place where one of
//   those stands is compared with the few texts that begin with it, instead
//   of one search of the whole header for each of fourteen texts.
// Example: "Content-Type: text/html; charset=ISO-2022-JP\n" ->
//   content_type, text_html and charset_jis true, the rest false.
#pragma once

#include "base/byte_span.h"

namespace ngscreen {

struct part_header_marks {
    bool content_type = false;           // "Content-Type:"
    bool text_html = false;              // "Content-Type: text/html"
    bool text_plain = false;             // "Content-Type: text/plain"
    bool multipart_alternative = false;  // "Content-Type: multipart/alternative"
    bool multipart_related = false;      // "Content-Type: multipart/related"
    bool multipart_mixed = false;        // "Content-Type: multipart/mixed"
    bool base64 = false;                 // "Content-Transfer-Encoding: base64"
    bool quoted_printable = false;       // "Content-Transfer-Encoding: quoted-printable"
    // "charset=\"iso-2022-jp\"", "charset=\"ISO-2022-JP\"",
    // "charset=iso-2022-jp" or "charset=ISO-2022-JP"
    bool charset_jis = false;
};

part_header_marks read_part_header(byte_view header);

}  // namespace ngscreen

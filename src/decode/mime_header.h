// mime_header.h — the header of a part as full-MIME mode reads it: fields
// found by name in any letter case and read unfolded, the content type and
// transfer encoding taken apart, and the header rendered with every encoded
// word of a Japanese charset decoded to CP932.
// In: a header's bytes (split_part's header, line feeds as line ends), any
//   values; read up to the span's end or its first zero byte.
// Fields: a field is a line that begins with its name, optional spaces or
//   tabs and ":"; its value is the rest of the line and of every continuation
//   line (one that begins with a space or a tab), with the line feeds of the
//   folds removed. The first field of a name counts.
// Content type: "type/subtype" in lower case and the parameters "charset" and
//   "boundary", names in any letter case, with or without white space around
//   ";" and "=", values quoted (backslash escapes undone) or bare;
//   comments in parentheses are ignored. A boundary given only as RFC 2231
//   sections (boundary*0="ab"; boundary*1="cd", or boundary*0*= /
//   boundary*= with "%XX" and a charset'language' prefix) is the sections
//   joined in number order, the first of each number counting; a plain
//   boundary parameter counts before them. No Content-Type field at all gives
//   an empty type (the caller takes it as text/plain), and so does a field
//   with no type before its parameters; a field whose value
//   is not "type/subtype" of two tokens ("text plain", "text/") gives
//   text/plain. "format=flowed" and "delsp=yes" (values in any letter case)
//   are noted.
// Rendering: the header is written with its folds unfolded (each fold's line
//   feed removed, the space or tab after it kept). An encoded word
//   "=?charset?B?text?=" or "=?charset?Q?text?=" (the letter in either case,
//   a language after "*" in the charset ignored) whose charset charset.h
//   converts (or US-ASCII) is written as its decoded text in CP932; a word
//   whose charset name no table knows is decoded and its bytes read as
//   unlabelled text is (ISO-2022-JP when they hold ESC $ B or ESC $ @,
//   otherwise as charset_detect.h reads them, or kept as they stand); a
//   word in an encoding the table names but does not convert (ISO-2022-KR,
//   ISO-2022-CN, HZ-GB-2312) is left as it stands. Spaces and tabs between two
//   decoded words are not written, and adjacent words of one charset (only
//   white space or a fold between them) are decoded together: their bytes
//   are joined before the conversion, so a character or an ISO-2022-JP
//   shift split between them reads whole. Zero bytes a word decodes to are
//   dropped (UTF-16 words are converted with theirs). Text outside encoded words is raw: on an unfolded line that
//   holds ESC $ B or ESC $ @ it is converted as ISO-2022-JP, on a line that
//   is well-formed UTF-8 with bytes above 0x7F (RFC 6532 mail) as UTF-8, and
//   otherwise copied as it stands.
// Bad input: a "=?" that does not begin a whole word on the same unfolded
//   line is plain text; a value with no closing quote runs to its end.
//   Never fails.
// Japanese text: a double-byte character out of a word's conversion sets
//   `japanese_seen`.
// Cost: linear in the header; the search for "?=" never reruns over text a
//   failed search passed. The rendered header is never longer than the header.
// Example: "Subject: =?UTF-8?B?44GC?=\n =?utf-8?q?=E3=81=84?=\n" ->
//   "Subject: " 82 A0 82 A2 "\n".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/byte_span.h"
#include "transform/charsets/charset.h"

namespace ngscreen {

// The unfolded value of the first field named `name` (any letter case).
std::optional<std::string> find_header_field(byte_view header, std::string_view name);
// The unfolded values of every field named `name`, in header order.
std::vector<std::string> find_header_fields(byte_view header, std::string_view name);

struct content_type {
    std::string type;     // "text", "multipart", ... lower case; empty without the field
    std::string subtype;  // lower case
    std::string charset;  // as written, unquoted
    std::optional<std::string> boundary;
    bool flowed = false;  // format=flowed (RFC 3676)
    bool delsp = false;   // delsp=yes
};

content_type parse_content_type(std::string_view value);

enum class transfer_encoding { identity, base64, quoted_printable };

// The Content-Transfer-Encoding value: base64 and quoted-printable in any
// letter case; anything else (7bit, 8bit, binary, unknown names) is identity.
transfer_encoding parse_transfer_encoding(std::string_view value);

// A part whose header gives two readings: mail programs differ on which of
// two Content-Type fields, two charset parameters (in one field or two) or
// two Content-Transfer-Encoding fields counts. The first reading is the one
// above (the first field, its first charset); the second takes, for each
// kind that differs, the first value that differs from the first reading's,
// and flips every such kind together. Types compare as type/subtype in
// lower case; charsets in lower case (a field without one counts as none);
// transfer encodings as parse_transfer_encoding reads them (7bit and 8bit
// are one reading). A third distinct value is never read.
struct second_reading {
    bool type = false, charset = false, encoding = false;
    content_type other;                 // the content type the second reading takes
    transfer_encoding other_encoding = transfer_encoding::identity;
    std::string differs;                // "content-type text/plain / text/html; charset ..."
    bool any() const { return type || charset || encoding; }
};
// `types` and `encodings` are every Content-Type and Content-Transfer-
// Encoding value (find_header_fields); `first` and `first_encoding` what
// the first reading took from them.
second_reading find_second_reading(const std::vector<std::string>& types, const content_type& first,
                                   const std::vector<std::string>& encodings, transfer_encoding first_encoding);

// The header's bytes are scratch: it is unfolded and its words decoded in
// place, so the rendering needs no memory beyond `out`.
std::size_t render_mime_header(std::span<byte> header, std::vector<byte>& out, bool& japanese_seen);

}  // namespace ngscreen

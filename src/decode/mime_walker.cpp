// mime_walker.cpp — the steps of one part in full-MIME mode. Bodies are
// decoded in place: each stage reads the body and writes its result from the
// body's first byte on, and the body shrinks to the result.
#include "decode/mime_walker.h"

#include "base/byte_span.h"
#include "base/segment.h"

#include "decode/mime_delimiter.h"
#include "decode/mime_header.h"
#include "decode/multipart.h"
#include "decode/part_walk.h"
#include "decode/rfc2231.h"
#include "decode/text_segments.h"
#include "transform/html/bidi_controls.h"
#include "transform/html/char_refs.h"
#include "transform/charsets/charset.h"
#include "transform/charsets/charset_detect.h"
#include "transform/charsets/html_meta_charset.h"
#include "transform/html/html_reader.h"
#include "transform/transfer/mime_transfer.h"

namespace ngscreen {

namespace {

void append(std::vector<byte>& out, byte_view bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

// Ends the segment the text holds last, if any: what is appended next is a
// segment of its own (a header field, a body, a part).
void end_segment(std::vector<byte>& out) {
    if (!out.empty() && out.back() != segment_boundary) out.push_back(segment_boundary);
}

// Drops zero bytes and the "\r" of every "\r\n"; returns the new length.
// `clean` says whether `s` held neither a zero byte nor any "\r".
std::size_t tidy(std::span<byte> s, bool& clean) {
    const std::size_t n = s.size();
    clean = true;
    if (n == 0) return 0;  // an empty span may have no address to search
    // Most text holds neither: one search, and nothing is moved.
    const std::size_t found = find_either(s, 0, '\r');
    const std::size_t first = found == npos ? n : found;
    clean = first == n;
    std::size_t w = first;
    for (std::size_t r = first; r < n; ++r) {
        const byte c = s[r];
        if (c == 0 || (c == '\r' && r + 1 < n && s[r + 1] == '\n')) continue;
        s[w++] = c;
    }
    return w;
}

// Whether `line` (no line feed) is a header field: a name of printable
// characters other than ":", optional spaces or tabs, then ":".
bool is_field_line(byte_view line) {
    std::size_t i = 0;
    while (i < line.size() && line[i] > ' ' && line[i] < 0x7F && line[i] != ':') ++i;
    if (i == 0) return false;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    return i < line.size() && line[i] == ':';
}

// Where a part's header ends. The outermost message's header runs through
// its first "\n\n" (or the whole message, when it holds none), as the
// ISO-2022-JP mode reads it. Every part inside it is read as mail parsers read
// one: the header ends with an empty line or one of only spaces and tabs
// (which belongs to it), or at the first line that is neither a field nor a
// continuation (one beginning with a space or a tab): that line starts the
// body. A first line "From ..." (a mailbox separator) belongs to the header.
std::size_t split_mime_part(byte_view part, bool outermost) {
    if (outermost) {
        if (!part.empty() && part[0] == '\n') return 1;
        return split_part(part);
    }
    const std::size_t n = part.size();
    std::size_t pos = 0;
    while (pos < n) {
        const std::size_t lf = find_bytes(part.subspan(pos), "\n");
        const std::size_t eol = lf == npos ? n : pos + lf;
        const byte_view line = part.subspan(pos, eol - pos);
        std::size_t blank = 0;
        while (blank < line.size() && (line[blank] == ' ' || line[blank] == '\t')) ++blank;
        if (blank == line.size()) return eol == n ? n : eol + 1;
        const bool continuation = blank > 0;
        const bool mailbox_line = pos == 0 && starts_with(line, bytes_of("From "));
        if (!continuation && !mailbox_line && !is_field_line(line)) return pos;
        pos = eol == n ? n : eol + 1;
    }
    return n;
}

// Joins the soft line breaks of format=flowed text (RFC 3676) in place: a
// line ending in a space goes on in the next one (with delsp=yes that space
// goes too); a line's leading space that stuffing added goes. The signature
// line "-- " stays a line of its own. Returns the new length.
std::size_t join_flowed(std::span<byte> s, bool delsp) {
    std::size_t w = 0, line_start_out = 0;
    bool line_start = true;
    for (std::size_t r = 0; r < s.size(); ++r) {
        const byte c = s[r];
        if (line_start && c == ' ') {  // space-stuffing
            line_start = false;
            continue;
        }
        line_start = false;
        if (c == '\n') {
            const bool signature = w - line_start_out == 3 && s[line_start_out] == '-' && s[line_start_out + 1] == '-';
            if (w > line_start_out && s[w - 1] == ' ' && !signature) {
                if (delsp) --w;
                line_start = true;
                continue;
            }
            s[w++] = c;
            line_start_out = w;
            line_start = true;
            continue;
        }
        s[w++] = c;
    }
    return w;
}

bool holds_jis_designation(byte_view body) {
    return contains(body, "\x1b$B") || contains(body, "\x1b$@") || contains(body, "\x1b(I");
}

std::size_t walk_part_in(walk_context& ctx, std::span<byte> part, bool top_level, int depth, bool in_digest,
                         bool clean, delimiter_lease::link link);

}  // namespace

std::size_t prepare_mime_message(std::span<byte> message) {
    bool clean = false;
    return tidy(message, clean);
}

std::size_t walk_mime_part(walk_context& ctx, std::span<byte> part, bool top_level, int depth) {
    // Inside the walk every body is tidied before its sub-parts are walked,
    // so only the outermost part can hold a zero byte.
    part = part.first(cut_at_zero(part).size());
    if (ctx.second_readings || ctx.in_second_reading)
        return walk_part_in(ctx, part, top_level, depth, false, false, delimiter_lease::first());
    // The outermost call keeps the second readings apart (the screening
    // text's area holds no more than the message) and appends them last.
    // Their body copies together take at most the message's size, and no
    // stage's output is longer than its input.
    std::vector<byte> second;
    ctx.second_readings = &second;
    ctx.second_reading_budget = part.size();
    const std::size_t first_entry = ctx.tree ? ctx.tree->size() : 0;
    std::size_t appended = walk_part_in(ctx, part, top_level, depth, false, false, delimiter_lease::first());
    ctx.second_readings = nullptr;
    ctx.second_reading_budget = 0;
    const std::size_t before = ctx.out.size();
    if (!second.empty()) end_segment(ctx.out);
    if (ctx.tree && !second.empty())
        for (std::size_t i = first_entry; i < ctx.tree->size(); ++i)
            if ((*ctx.tree)[i].second_appended) (*ctx.tree)[i].second_text_start += ctx.out.size();
    ctx.out.insert(ctx.out.end(), second.begin(), second.end());
    ctx.second_reading_bytes = ctx.out.size() - before;
    return appended + ctx.second_reading_bytes;
}

namespace {

// The charset a text part is read as, and why (for the trace).
struct charset_choice {
    charset_id id;
    const char* reason = "label";
    bool sniffed_jis = false;
    bool detected = false;
};

// Step 6's choice of charset: the label, else the HTML's <meta>, else what
// the text itself shows, else the text as it stands.
charset_choice choose_charset(charset_id labelled, const content_type& ct, byte_view body) {
    charset_choice c{.id = labelled};
    // An HTML part whose header names no charset may name it itself.
    if (ct.subtype == "html" && c.id.kind == charset_kind::none) {
        if (const std::string_view meta = find_meta_charset(body); !meta.empty()) {
            c.id = find_charset(meta);
            // Markup read as ASCII cannot be UTF-16: such a name means UTF-8.
            if (is_utf16(c.id.kind)) c.id = charset_id{charset_kind::utf8, 0, "UTF-8"};
            c.reason = "html meta";
        }
    }
    // No usable label: no charset, US-ASCII, or a name no table knows.
    const bool unknown = c.id.kind == charset_kind::other && c.id.name.empty();
    const bool unusable = c.id.kind == charset_kind::none || c.id.kind == charset_kind::ascii || unknown;
    if (!unusable) return c;
    if (holds_jis_designation(body)) {
        c.id = charset_kind::iso2022jp;
        c.reason = "detected iso-2022-jp";
        c.sniffed_jis = true;
    } else if (const charset_kind found = detect_charset(body); found != charset_kind::none) {
        c.id = found;
        c.reason = found == charset_kind::utf8        ? "detected utf-8"
                   : found == charset_kind::shift_jis ? "detected shift_jis"
                   : found == charset_kind::euc_jp    ? "detected euc-jp"
                                                      : "detected";
        c.detected = true;
    } else if (unknown) {
        c.reason = "unknown label";
    } else if (c.id.kind == charset_kind::none) {
        c.reason = "default";
    }
    return c;
}

std::string charset_name(charset_id id) {
    if (id.kind == charset_kind::none) return "us-ascii";
    if (id.kind == charset_kind::single_byte || (id.kind == charset_kind::other && !id.name.empty()))
        return std::string(id.name);
    return std::string(charset_kind_name(id.kind));
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// The name of a header field as the message wrote it (the first field of
// that name in any letter case), or empty.
std::string written_field_name(byte_view header, std::string_view name) {
    const std::string_view h = as_chars(header);
    std::size_t line = 0;
    while (line < h.size()) {
        std::size_t eol = h.find('\n', line);
        if (eol == std::string_view::npos) eol = h.size();
        if (eol - line > name.size()) {
            bool match = true;
            for (std::size_t k = 0; match && k < name.size(); ++k) match = ascii_lower(h[line + k]) == ascii_lower(name[k]);
            std::size_t colon = line + name.size();
            while (match && colon < eol && (h[colon] == ' ' || h[colon] == '\t')) ++colon;
            if (match && colon < eol && h[colon] == ':') return std::string(h.substr(line, name.size()));
        }
        line = eol + 1;
    }
    return {};
}

// Steps 2 and 4 to 7 of one part, its header read: `header` and `body`
// lie inside `part`. `render` is false for a second reading, whose header
// the first reading has rendered already.
std::size_t read_part(walk_context& ctx, part_record& pw, std::span<byte> part, std::span<byte> header,
                      std::span<byte> body, const content_type& ct, transfer_encoding te, bool top_level,
                      bool render, int depth, bool in_digest, bool clean, delimiter_lease::link link);

// Whether a Content-Type value holds "charset" (any letter case) twice:
// only then can one field give two charsets.
bool names_charset_twice(std::string_view value) {
    int seen = 0;
    for (std::size_t i = 0; i + 7 <= value.size() && seen < 2; ++i) {
        bool match = true;
        for (std::size_t k = 0; match && k < 7; ++k) match = ascii_lower(value[i + k]) == "charset"[k];
        seen += match;
    }
    return seen >= 2;
}

// One part, holding no zero byte; `in_digest` when its parent is
// multipart/digest, where a part without a Content-Type field is
// message/rfc822; `clean` when it is known to hold no "\r" either (a piece
// of a body whose tidying found none), so that a body no stage changes
// needs no search of its own: nesting then costs no pass per level.
std::size_t walk_part_in(walk_context& ctx, std::span<byte> part, bool top_level, int depth, bool in_digest,
                         bool clean, delimiter_lease::link link) {
    // An empty sub-part (two delimiter lines in a row) has no header and an
    // empty body: text that appends nothing and sets nothing. Only the
    // explain tool's tree needs its walk; in a digest it is an enclosed
    // message, and past the depth bound it makes the message too deep.
    if (part.empty() && !top_level && !in_digest && !ctx.tree && depth <= max_walk_depth) return 0;
    part_record pw(ctx, depth, screen_mode::full_mime);
    if (pw.too_deep()) return pw.finish_too_deep(part);

    // 1 Split, 3 the fields.
    const std::size_t h = split_mime_part(part, depth == 0);
    const std::span<byte> header = part.first(h);
    const std::span<byte> body = part.subspan(h);
    const std::vector<std::string> type_fields = find_header_fields(header, "Content-Type");
    const std::vector<std::string> encoding_fields = find_header_fields(header, "Content-Transfer-Encoding");
    const std::string* const type_field = type_fields.empty() ? nullptr : &type_fields[0];
    // Without the field the type is empty (parse_content_type("") reads the
    // same), and without an encoding field the body is as it stands: no
    // parsing, no strings made.
    const content_type ct = type_field ? parse_content_type(*type_field) : content_type{};
    const transfer_encoding te =
        encoding_fields.empty() ? transfer_encoding::identity : parse_transfer_encoding(encoding_fields[0]);
    // The header as it stands, before its rendering changes it in place.
    if (ctx.tree) {
        pw.read({.header = header,
                 .content_type = type_field ? "Content-Type:" + *type_field : std::string(),
                 .content_type_name = type_field ? written_field_name(header, "Content-Type") : std::string(),
                 .charset_label = ct.charset,
                 .transfer_encoding = te == transfer_encoding::base64             ? "base64"
                                      : te == transfer_encoding::quoted_printable ? "quoted-printable"
                                                                                   : ""});
    }
    // A header that gives two readings: the body is read once each way, the
    // second time from a copy taken before the first reading decodes it in
    // place. A second reading forks no other, and the copies stop at the
    // message's size.
    std::vector<byte> second_body;
    second_reading second;
    if (!ctx.in_second_reading && ctx.second_readings &&
        (type_fields.size() > 1 || encoding_fields.size() > 1 || (type_field && names_charset_twice(*type_field)))) {
        second = find_second_reading(type_fields, ct, encoding_fields, te);
        if (second.any()) {
            const bool fits = body.size() <= ctx.second_reading_budget;
            if (fits) {
                ctx.second_reading_budget -= body.size();
                second_body.assign(body.begin(), body.end());
            } else {
                ctx.second_reading_budget = 0;  // and every later one is left out too
            }
            pw.read_twice(second.differs, !fits);
            if (!fits) second = {};
        }
    }
    const std::size_t appended =
        read_part(ctx, pw, part, header, body, ct, te, top_level, true, depth, in_digest, clean, link);
    if (second.any()) {
        walk_context other{.out = *ctx.second_readings};
        other.in_second_reading = true;
        part_record other_pw(other, depth, screen_mode::full_mime);
        const std::span<byte> copy(second_body);
        // The copy lies outside every indexed region: its levels search
        // their own delimiter lines.
        const std::size_t at = ctx.second_readings->size();
        read_part(other, other_pw, copy, copy.first(0), copy, second.other, second.other_encoding, top_level, false,
                  depth, in_digest, false, delimiter_lease::link{});
        pw.second_text(at, ctx.second_readings->size() - at);
        ctx.japanese_seen |= other.japanese_seen;
        ctx.too_deep |= other.too_deep;
    }
    return appended;
}

std::size_t read_part(walk_context& ctx, part_record& pw, std::span<byte> part, std::span<byte> header,
                      std::span<byte> body, const content_type& ct, transfer_encoding te, bool top_level,
                      bool render, int depth, bool in_digest, bool clean, delimiter_lease::link link) {
    unsigned flags = 0, stages = 0;
    const auto render_header = [&]() {
        if (!render) return;
        end_segment(ctx.out);
        const std::size_t at = ctx.out.size();
        render_mime_header(header, ctx.out, ctx.japanese_seen);
        // RFC 2231 values (filename*=UTF-8''...) read as mail programs show them.
        std::span<byte> rendered(ctx.out.data() + at, ctx.out.size() - at);
        rendered = rendered.first(decode_rfc2231_values(rendered, ctx.japanese_seen));
        // Only the fields a reader sees, each a segment.
        rendered = rendered.first(drop_segment_bytes(rendered));
        ctx.out.resize(at + screened_header_fields(rendered, top_level ? header_fields::message : header_fields::part));
        if (top_level || ctx.out.size() > at) stages |= stage_header;
        pw.header_appended();
    };

    // 2 The header of a whole message.
    if (top_level) render_header();

    // 4 The type.
    const bool digest_message = in_digest && ct.type.empty();
    const bool is_text = ct.type.empty() && !digest_message ? true : ct.type == "text";
    const bool is_multipart = ct.type == "multipart";
    // An enclosed message, or its header alone, or a fragment of one (the
    // first holds its header and the start of its body).
    const bool is_message =
        digest_message || (ct.type == "message" && (ct.subtype == "rfc822" || ct.subtype == "global" ||
                                                    ct.subtype == "news" || ct.subtype == "rfc822-headers" ||
                                                    ct.subtype == "global-headers" || ct.subtype == "partial"));
    if (!is_text && !is_multipart && !is_message) {
        if (!top_level) render_header();
        return pw.finish(flags, stages, false);
    }
    if (is_text) flags |= flag_is_text;
    // A text part inside another shows a reader its file name, if any.
    if (is_text && !top_level) render_header();
    if (is_multipart) flags |= flag_is_multipart;

    // 5 Transfer decoding, then the body is tidied. A multipart body is never
    // transfer-encoded: mail programs pass over an encoding named for one
    // (its sub-parts say their own), and so does this walk.
    const std::size_t body_size = body.size();
    const transfer_encoding body_encoding = is_multipart ? transfer_encoding::identity : te;
    if (body_encoding == transfer_encoding::base64) {
        flags |= flag_is_base64;
        stages |= stage_base64;
        body = body.first(decode_base64_mime(body, body.data()));
    } else if (body_encoding == transfer_encoding::quoted_printable) {
        flags |= flag_is_qp;
        stages |= stage_quoted_printable;
        body = body.first(decode_quoted_printable_mime(body, body.data()));
    }
    // UTF-16 text is full of zero bytes: it is converted before they go.
    const charset_id labelled = is_text ? find_charset(ct.charset) : charset_id{};
    const bool utf16 = is_utf16(labelled.kind);
    // Binary is not text: bytes no charset reads as text (a file labelled
    // text) are not screened as text, only the part's file names (above).
    if (is_text && !utf16 && looks_binary(body)) {
        if (ctx.tree) pw.charset_used("binary", "not text", std::string());
        return pw.finish(flags, stages, false);
    }
    if (utf16) body = body.first(convert_to_cp932(labelled, body, body.data(), ctx.japanese_seen));
    bool body_clean = clean && body_encoding == transfer_encoding::identity && !utf16;
    if (!body_clean) body = body.first(tidy(body, body_clean));
    // Whether any byte of the body moved: only a body as it came may look its
    // delimiter lines up in an index of the bytes as they came.
    const bool changed = body_encoding != transfer_encoding::identity || utf16 || body.size() != body_size;

    if (is_message) {
        stages |= stage_message;
        delimiter_lease lease(link, part, changed, delimiter_rules::line_start);
        walk_part_in(ctx, body, true, depth + 1, false, body_clean, lease.for_sub_part(body));
        return pw.finish(flags, stages, true);
    }

    // 6 Text.
    if (is_text) {
        const charset_choice choice = choose_charset(labelled, ct, body);
        const charset_id id = choice.id;
        if (choice.sniffed_jis) stages |= stage_sniffed_jis;
        if (choice.detected) stages |= stage_detected_charset;
        if (id.kind == charset_kind::iso2022jp) flags |= flag_is_jis;
        // A right-to-left override in UTF-8 HTML turns round the text a
        // reader sees, not the tags in it: spelled as a reference, it is
        // applied after the tags are gone. The spelling is longer than the
        // character, so that body is worked on in a copy.
        const bool html = ct.subtype == "html";
        std::vector<byte> with_refs;
        std::span<byte> text = body;
        if (html && id.kind == charset_kind::utf8 && holds_bidi_override(body)) {
            with_refs = bidi_controls_as_refs(body);
            text = with_refs;
        }
        std::string converted_from;
        if (is_converted(id.kind)) {
            if (!utf16) text = text.first(convert_to_cp932(id, text, text.data(), ctx.japanese_seen));
            stages |= stage_convert;
            converted_from = std::string(id.kind == charset_kind::single_byte ? id.name : charset_kind_name(id.kind));
        }
        if (ctx.tree) pw.charset_used(charset_name(id), choice.reason, std::move(converted_from));
        // The byte that ends a segment is written by the walk alone.
        text = text.first(drop_segment_bytes(text));
        if (ct.flowed && ct.subtype == "plain") text = text.first(join_flowed(text, ct.delsp));
        if (html) {
            // The HTML reader writes its text in an area of its own
            // (html_reader.h): the document's visible text, both readings.
            flags |= flag_is_html;
            stages |= stage_strip_tags | stage_char_refs;
            const std::vector<byte> shown = read_html_text(text, ctx.japanese_seen);
            end_segment(ctx.out);
            append(ctx.out, shown);
            if (!shown.empty()) stages |= stage_body;
            return pw.finish(flags, stages, true);
        }
        // Each line a segment unless it is wrapped; an uncertain line end
        // is read both ways, the joined reading as a second reading.
        std::vector<byte> joined;
        const bool two = ctx.second_readings && !ctx.in_second_reading;
        text = text.first(mark_line_ends(text, two ? &joined : nullptr));
        end_segment(ctx.out);
        append(ctx.out, text);
        if (!joined.empty()) {
            if (joined.size() + 1 <= ctx.second_reading_budget) {
                ctx.second_reading_budget -= joined.size() + 1;
                end_segment(*ctx.second_readings);
                const std::size_t at = ctx.second_readings->size();
                append(*ctx.second_readings, joined);
                pw.second_text(at, joined.size());
            } else {
                ctx.second_reading_budget = 0;
            }
        }
        if (!text.empty()) stages |= stage_body;
        return pw.finish(flags, stages, true);
    }

    // 7 Multipart.
    if (!ct.boundary) return pw.finish(flags, stages, true);
    flags |= flag_has_boundary;
    const byte_view boundary = bytes_of(*ct.boundary);
    const bool digest = ct.subtype == "digest";
    const mime_delimiter_search search(boundary);
    delimiter_lease lease(link, part, changed, delimiter_rules::line_start);
    walk_sub_parts(
        body, boundary, lease, delimiter_index::key_of(boundary, delimiter_rules::line_start),
        [&](byte_view b, std::size_t from) { return search.next(b, from); },
        // Preamble and epilogue are not shown by mail programs.
        [](std::size_t, std::size_t) {},
        [&](std::span<byte> sub_part, delimiter_lease::link sub_link) {
            walk_part_in(ctx, sub_part, false, depth + 1, digest, body_clean, sub_link);
        });
    return pw.finish(flags, stages, true);
}

}  // namespace

}  // namespace ngscreen

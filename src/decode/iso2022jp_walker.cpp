// iso2022jp_walker.cpp — the fixed order of stages over one part. Bodies are decoded in
// place: every stage reads the body and writes its result from the body's own
// first byte, then the body shrinks to the result up to its first zero byte.
#include "decode/iso2022jp_walker.h"

#include "decode/body_pass.h"
#include "decode/delimiter_index.h"
#include "decode/header_words.h"
#include "decode/multipart.h"
#include "decode/part_header.h"
#include "decode/part_walk.h"
#include "transform/transfer/base64.h"
#include "transform/charsets/jis_to_sjis.h"
#include "transform/transfer/quoted_printable.h"
#include "transform/html/tag_strip.h"

namespace ngscreen {

namespace {

using stage_fn = std::size_t (*)(byte_view, byte*);

// Runs one body stage in place and keeps its result up to its first zero byte.
std::span<byte> replace_body(std::span<byte> body, stage_fn stage) {
    const std::size_t n = stage(body, body.data());
    return body.first(cut_at_zero(byte_view(body.data(), n)).size());
}

std::string content_type_line(byte_view header) {
    const std::size_t at = find_bytes(header, "Content-Type:");
    if (at == npos) return {};
    std::size_t line_start = at;
    while (line_start > 0 && header[line_start - 1] != '\n') --line_start;
    std::size_t line_end = at;
    while (line_end < header.size() && header[line_end] != '\n') ++line_end;
    return std::string(as_chars(header.subspan(line_start, line_end - line_start)));
}

void append(std::vector<byte>& out, byte_view bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}


// What steps 3 and 5 read in a part's header.
struct iso_header {
    unsigned flags = 0;
    bool recognised = false;
    std::optional<std::vector<byte>> boundary;
};

// 3 Content type, 5 the other header tests (only for a recognised type).
iso_header read_header(byte_view header) {
    iso_header r;
    const part_header_marks marks = read_part_header(header);
    const auto test = [&](bool present, unsigned set) {
        if (!present) return;
        r.flags |= set;
        r.recognised = true;
    };
    if (!marks.content_type) {
        r.flags |= flag_is_text;
        r.recognised = true;
    }
    test(marks.text_html, flag_is_html | flag_is_text);
    test(marks.text_plain, flag_is_text);
    test(marks.multipart_alternative, flag_is_multipart);
    test(marks.multipart_related, flag_is_multipart);
    test(marks.multipart_mixed, flag_is_multipart);
    if (!r.recognised) return r;
    if (marks.base64) r.flags |= flag_is_base64;
    if (marks.quoted_printable) r.flags |= flag_is_qp;
    if (marks.charset_jis) r.flags |= flag_is_jis;
    r.boundary = extract_boundary(header);
    if (r.boundary) r.flags |= flag_has_boundary;
    return r;
}

// Steps 6 to 9 over a body in place: returns the body as it now stands and
// adds to `flags` and `stages`.
std::span<byte> decode_body(walk_context& ctx, std::span<byte> body, bool top_level, unsigned& flags,
                            unsigned& stages) {
    // 6 Transfer decoding, base64 first. A body that only base64 decodes
    // is decoded block by block, cut at its first zero byte and, when it
    // is to be sniffed, sniffed, each block while it is in the cache.
    const bool is_text = flags & flag_is_text;
    const bool is_multipart = flags & flag_is_multipart;
    const bool sniffed = top_level && is_text && !is_multipart;
    const bool text_container = !top_level && is_text && is_multipart;
    body_marks sniffs;
    bool marked = false;  // `sniffs` holds for the body as it now stands
    if (flags & flag_is_base64) {
        if (flags & flag_is_qp) {
            body = replace_body(body, decode_base64);
        } else {
            body = body.first(decode_base64_text(body, sniffed ? &sniffs : nullptr));
            marked = sniffed;
        }
        stages |= stage_base64;
    }
    if (flags & flag_is_qp) {
        body = replace_body(body, decode_quoted_printable);
        stages |= stage_quoted_printable;
        marked = false;
    }

    // 7 Body sniffing, for a whole message that is single-part text only.
    if (sniffed && !marked) sniff_text(body, 0, sniffs);
    // A sub-part that is both text and multipart asks only for ESC $ B,
    // and stops at the first.
    const bool has_jis_escape = sniffed ? sniffs.jis_escape : text_container && contains(body, "\x1b$B");
    if (sniffed) {
        if (has_jis_escape) {
            flags |= flag_is_jis;
            stages |= stage_sniffed_jis;
        }
        // Any of "<html>", "<Html>", "<HTML>": which one makes no difference.
        if (sniffs.html_tag) {
            flags |= flag_is_html;
            stages |= stage_sniffed_html;
        }
    }

    // 8 Conversion from ISO-2022-JP. Its arithmetic makes a zero byte only
    // from a byte of 0x80 or above: a sniffed body without one needs no cut.
    if ((flags & flag_is_jis) || (text_container && has_jis_escape)) {
        const std::size_t n = convert_jis_to_sjis(body, body.data(), ctx.japanese_seen);
        const bool may_hold_zero = !sniffed || sniffs.high_byte;
        body = body.first(may_hold_zero ? cut_at_zero(byte_view(body.data(), n)).size() : n);
        stages |= stage_convert;
    }

    // 9 Tag stripping, the last transform.
    if (flags & flag_is_html) {
        body = replace_body(body, strip_tags);
        stages |= stage_strip_tags;
    }
    return body;
}

std::size_t walk(walk_context& ctx, std::span<byte> part, bool top_level, int depth, delimiter_lease::link link);

}  // namespace

std::size_t split_part(byte_view part) {
    const std::size_t blank = find_bytes(part, "\n\n");
    if (blank != npos) return blank + 2;
    if (!part.empty() && part[0] == '\n') return 1;
    return part.size();
}

std::size_t walk_iso2022jp_part(walk_context& ctx, std::span<byte> part, bool top_level, int depth) {
    return walk_iso2022jp_cut_part(ctx, part.first(cut_at_zero(part).size()), top_level, depth);
}

std::size_t walk_iso2022jp_cut_part(walk_context& ctx, std::span<byte> text, bool top_level, int depth) {
    return walk(ctx, text, top_level, depth, delimiter_lease::first());
}

namespace {

// A sub-part is a piece of its parent's body, which every stage has cut at
// its first zero byte already: only walk_part cuts.
std::size_t walk(walk_context& ctx, std::span<byte> part, bool top_level, int depth, delimiter_lease::link link) {
    // An empty sub-part (two delimiter lines in a row) has no content type,
    // so it is text with an empty body: it appends nothing. Only the explain
    // tool's tree needs its walk.
    if (part.empty() && !top_level && !ctx.tree) return 0;
    part_record pw(ctx, depth, screen_mode::iso_2022_jp);
    // Too deep to walk: the part's text goes in as it stands, so that no
    // input can nest deeper than the stack allows.
    if (pw.too_deep()) return pw.finish_too_deep(part);

    // 1 Split.
    const std::size_t h = split_part(part);
    const byte_view header = part.first(h);
    std::span<byte> body = part.subspan(h);
    if (ctx.tree) {
        std::string line = content_type_line(header);
        const bool typed = !line.empty();
        pw.read({.header = header,
                 .content_type = std::move(line),
                 .content_type_name = typed ? "Content-Type" : "",
                 .charset_label = "",
                 .transfer_encoding = ""});
    }
    unsigned stages = 0;

    // 2 The whole message's header opens the screening text.
    if (top_level) {
        decode_header_words(header, ctx.out, ctx.japanese_seen);
        stages |= stage_header;
        pw.header_appended();
    }

    // 3 Content type, 5 header tests.
    const iso_header read = read_header(header);
    unsigned flags = read.flags;

    // 4 A type the walk does not handle contributes its header lines only.
    if (!read.recognised) {
        if (!top_level) {
            decode_header_words(header, ctx.out, ctx.japanese_seen);
            stages |= stage_header;
            pw.header_appended();
        }
        if (ctx.tree) pw.skipped(body);
        return pw.finish(flags, stages, false);
    }

    // 6 to 9 The body stages.
    body = decode_body(ctx, body, top_level, flags, stages);

    // 10 Emission.
    const bool is_text = flags & flag_is_text;
    if (!read.boundary) {
        if (is_text) {
            append(ctx.out, body);
            stages |= stage_body;
        }
        return pw.finish(flags, stages, true);
    }
    const byte_view boundary(*read.boundary);
    const delimiter_scanner scanner(boundary);
    const bool changed = stages & (stage_base64 | stage_quoted_printable | stage_convert | stage_strip_tags);
    delimiter_lease lease(link, part, changed, delimiter_rules::anywhere);
    walk_sub_parts(
        body, boundary, lease, delimiter_index::key_of(boundary),
        [&](byte_view b, std::size_t from) { return scanner.next(b, from); },
        // Preamble, epilogue and the text between sub-parts count only for a
        // part that is text itself.
        [&](std::size_t from, std::size_t to) {
            if (!is_text) return;
            append(ctx.out, byte_view(body.data() + from, to - from));
            stages |= stage_body;
        },
        [&](std::span<byte> sub_part, delimiter_lease::link sub_link) {
            walk(ctx, sub_part, false, depth + 1, sub_link);
        });
    return pw.finish(flags, stages, true);
}

}  // namespace

}  // namespace ngscreen

// walker.cpp — the fixed order of stages over one part. Bodies are decoded in
// place: every stage reads the body and writes its result from the body's own
// first byte, then the body shrinks to the result up to its first zero byte.
#include "decode/walker.h"

#include "decode/body_pass.h"
#include "decode/delimiter_index.h"
#include "decode/header_words.h"
#include "decode/multipart.h"
#include "decode/part_header.h"
#include "transform/base64.h"
#include "transform/jis_to_sjis.h"
#include "transform/quoted_printable.h"
#include "transform/tag_strip.h"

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

// The delimiter index a part may consult. Nested levels share one index, so
// that the innermost bytes are not passed once by every enclosing level in
// search of its own delimiter lines. The level that owns it searches its own
// body with its scanner; each of its sub-parts in turn is indexed (on first
// use) as the region that the sub-part and every level inside it whose
// bytes no stage has changed look their delimiter lines up in. At most one
// index is alive, so its memory stays within its budget for the region.
struct index_link {
    delimiter_index* index = nullptr;
    byte_view region;       // the owner's sub-part that holds this part
    bool may_own = false;   // no index is alive: this part may make one
};

std::size_t walk(walk_context& ctx, std::span<byte> part, bool top_level, int depth, index_link link);

}  // namespace

std::size_t split_part(byte_view part) {
    const std::size_t blank = find_bytes(part, "\n\n");
    if (blank != npos) return blank + 2;
    if (!part.empty() && part[0] == '\n') return 1;
    return part.size();
}

std::size_t walk_part(walk_context& ctx, std::span<byte> part, bool top_level, int depth) {
    return walk_text(ctx, part.first(cut_at_zero(part).size()), top_level, depth);
}

std::size_t walk_text(walk_context& ctx, std::span<byte> text, bool top_level, int depth) {
    const index_link none_alive{.index = nullptr, .region = {}, .may_own = true};
    return walk(ctx, text, top_level, depth, none_alive);
}

namespace {

// A sub-part is a piece of its parent's body, which every stage has cut at
// its first zero byte already: only walk_part cuts.
std::size_t walk(walk_context& ctx, std::span<byte> part, bool top_level, int depth, index_link link) {
    // An empty sub-part (two delimiter lines in a row) has no content type,
    // so it is text with an empty body: it appends nothing. Only the explain
    // tool's tree needs its walk.
    if (part.empty() && !top_level && !ctx.tree) return 0;
    const std::size_t out_start = ctx.out.size();
    std::size_t trace_index = 0;
    if (ctx.tree) {
        trace_index = ctx.tree->size();
        ctx.tree->push_back(part_trace{});
        ctx.tree->back().depth = depth;
        ctx.tree->back().text_start = out_start;
    }
    const auto finish = [&](unsigned flags, unsigned stages, bool recognised) {
        const std::size_t count = ctx.out.size() - out_start;
        if (ctx.tree) {
            part_trace& t = (*ctx.tree)[trace_index];
            t.flags = flags;
            t.stages = stages;
            t.recognised = recognised;
            t.appended = count;
        }
        return count;
    };

    // Too deep to walk: the part's text goes in as it stands, so that no
    // input can nest deeper than the stack allows.
    if (depth > max_walk_depth) {
        append(ctx.out, part);
        return finish(0, stage_depth_limit | stage_body, false);
    }

    // 1 Split.
    const std::size_t h = split_part(part);
    const byte_view header = part.first(h);
    std::span<byte> body = part.subspan(h);
    if (ctx.tree) {
        (*ctx.tree)[trace_index].content_type = content_type_line(header);
        (*ctx.tree)[trace_index].header.assign(header.begin(), header.end());
    }
    unsigned flags = 0, stages = 0;
    const auto note_header = [&] {
        if (ctx.tree) (*ctx.tree)[trace_index].header_appended = ctx.out.size() - out_start;
    };

    // 2 The whole message's header opens the screening text.
    if (top_level) {
        decode_header_words(header, ctx.out, ctx.japanese_seen);
        stages |= stage_header;
        note_header();
    }

    // 3 Content type.
    const part_header_marks marks = read_part_header(header);
    bool recognised = false;
    const auto test = [&](bool present, unsigned set) {
        if (!present) return;
        flags |= set;
        recognised = true;
    };
    if (!marks.content_type) {
        flags |= flag_is_text;
        recognised = true;
    }
    test(marks.text_html, flag_is_html | flag_is_text);
    test(marks.text_plain, flag_is_text);
    test(marks.multipart_alternative, flag_is_multipart);
    test(marks.multipart_related, flag_is_multipart);
    test(marks.multipart_mixed, flag_is_multipart);

    // 4 A type the walk does not handle contributes its header lines only.
    if (!recognised) {
        if (!top_level) {
            decode_header_words(header, ctx.out, ctx.japanese_seen);
            stages |= stage_header;
            note_header();
        }
        if (ctx.tree) (*ctx.tree)[trace_index].skipped_body.assign(body.begin(), body.end());
        return finish(flags, stages, false);
    }

    // 5 Header tests.
    if (marks.base64) flags |= flag_is_base64;
    if (marks.quoted_printable) flags |= flag_is_qp;
    if (marks.charset_jis) flags |= flag_is_jis;
    std::optional<std::vector<byte>> boundary = extract_boundary(header);
    if (boundary) flags |= flag_has_boundary;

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

    // 10 Emission.
    if (!boundary) {
        if (is_text) {
            append(ctx.out, body);
            stages |= stage_body;
        }
        return finish(flags, stages, true);
    }
    const delimiter_scanner scanner(*boundary);
    const delimiter_index::key key = delimiter_index::key_of(*boundary);
    // Which index this level's own searches use, and which its sub-parts get.
    const bool changed = stages & (stage_base64 | stage_quoted_printable | stage_convert | stage_strip_tags);
    std::optional<delimiter_index> made;
    delimiter_index* owned = nullptr;
    delimiter_index* used = nullptr;
    if (link.index && !changed) {
        used = link.index;
    } else if (link.index && link.region.data() == part.data() && link.region.size() == part.size()) {
        // The owner's sub-part itself changed its bytes: nothing else reads
        // the index while it is walked, so it takes the index over.
        owned = link.index;
    } else if (!link.index && link.may_own) {
        owned = &made.emplace();
    }
    const auto next = [&](std::size_t from) {
        if (used && key.servable && used->cover(link.region)) return used->next(body, from, *boundary, key);
        return scanner.next(body, from);
    };
    const auto sub_link = [&](byte_view sub_part) {
        if (used) return link;
        if (owned) return index_link{.index = owned, .region = sub_part, .may_own = false};
        return index_link{};
    };
    std::size_t p = 0;
    // The delimiter line that ended the last sub-part is where the next
    // search would stop again: no stage changes a byte past a sub-part's
    // end, so it is taken as found (one search a sub-part instead of two,
    // which is most of the cost of a run of empty sub-parts).
    delimiter_hit ended{.pos = npos, .kind = delimiter_kind::delimiter, .size = 0};
    while (p < body.size()) {
        const delimiter_hit hit = ended.pos == p ? ended : next(p);
        const std::size_t plain_end = hit.pos == npos ? body.size() : hit.pos;
        // Preamble, epilogue and the text between sub-parts count only for a
        // part that is text itself.
        if (is_text && plain_end > p) {
            append(ctx.out, byte_view(body.data() + p, plain_end - p));
            stages |= stage_body;
        }
        if (hit.pos == npos) break;
        p = hit.pos + hit.size;
        if (hit.kind == delimiter_kind::close_delimiter) continue;
        // A sub-part runs up to the next delimiter line of either kind; in a
        // truncated message, to the end of this body.
        ended = next(p);
        const std::size_t e = ended.pos == npos ? body.size() : ended.pos;
        const std::span<byte> sub_part = body.subspan(p, e - p);
        walk(ctx, sub_part, false, depth + 1, sub_link(sub_part));
        p = e;
    }
    return finish(flags, stages, true);
}

}  // namespace

}  // namespace ngscreen

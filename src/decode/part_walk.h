// part_walk.h — what every walk of a part does whatever its mode: its entry
// in the trace, the depth bound, and the loop over its sub-parts with the
// delimiter index lease that loop searches through. A mode (walker.h, the
// design's; mime_walker.h, full-MIME mode's) supplies how it reads a part's
// header and decodes its body, and calls these for the rest.
// In: the walk's context, the part's depth; for the loop, a multipart body,
//   the mode's delimiter search and what to do with its pieces.
// Out: the trace entry (when ctx.tree is set) is opened by part_walk's
//   constructor and filled by read() and finish() only: every field a mode
//   does not know stays as the constructor set it, never half written.
// Bad input: a part deeper than max_walk_depth is appended as it stands
//   (too_deep() then finish_too_deep()).
// Cost: the loop makes one delimiter search per sub-part (the line that
//   ended one sub-part is where the next begins: no stage changes a byte
//   past a sub-part's end), through the shared index where the lease allows.
#pragma once

#include <string>
#include <utility>

#include "decode/delimiter_index.h"
#include "decode/multipart.h"
#include "decode/walker.h"

namespace ngscreen {

// What a mode read in a part's header, for the trace.
struct part_reading {
    byte_view header;               // as written, before any stage changed it
    std::string content_type;       // the Content-Type line (design: as found)
    std::string content_type_name;  // the field's name as the message wrote it
    std::string charset_label;      // the charset as written (full-MIME mode)
    std::string transfer_encoding;  // "base64", "quoted-printable" or empty
};

class part_walk {
public:
    part_walk(walk_context& ctx, int depth, bool full_mime);
    part_walk(const part_walk&) = delete;
    part_walk& operator=(const part_walk&) = delete;

    // The part's trace entry, or null when no tree is kept.
    part_trace* trace() const { return ctx_.tree && index_ != no_entry ? &(*ctx_.tree)[index_] : nullptr; }

    bool too_deep() const { return depth_ > max_walk_depth; }
    // Appends the part as it stands and closes the entry.
    std::size_t finish_too_deep(byte_view part);

    // Records what the mode read of the header.
    void read(const part_reading& reading);
    // The part's header has been appended: its bytes so far are the header's.
    void header_appended();
    // A body the walk passes over, kept for the trace.
    void skipped(byte_view body);
    // How the part was read (full-MIME mode): the charset used and why.
    void charset_used(std::string used, std::string reason, std::string converted_from);

    // The header gives two readings (what differs); `left_out` when the
    // second is not read.
    void read_twice(std::string differs, bool left_out);
    // Where the second reading's text went in the second readings' area.
    void second_text(std::size_t start, std::size_t count);

    // Closes the entry; returns the bytes this part and its sub-parts appended.
    std::size_t finish(unsigned flags, unsigned stages, bool recognised);

    int depth() const { return depth_; }
    std::size_t out_start() const { return out_start_; }

private:
    walk_context& ctx_;
    int depth_;
    bool full_mime_;
    std::size_t out_start_;
    static constexpr std::size_t no_entry = static_cast<std::size_t>(-1);
    std::size_t index_ = no_entry;  // no entry: no tree kept, or past its limit
};

// The multipart loop. `search(body, from)` is the mode's own delimiter
// search; the lease answers in its place where it can. `between(from, to)`
// gets the text before, between and after sub-parts; `sub_part(span, link)`
// walks one sub-part with the link its own lease starts from.
template <class Search, class Between, class SubPart>
void walk_sub_parts(std::span<byte> body, byte_view boundary, delimiter_lease& lease, delimiter_index::key key,
                    Search&& search, Between&& between, SubPart&& sub_part) {
    const auto next = [&](std::size_t from) {
        if (const delimiter_index* index = lease.lookup(body, key)) return index->next(body, from, boundary, key);
        return search(byte_view(body), from);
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
        if (plain_end > p) between(p, plain_end);
        if (hit.pos == npos) break;
        p = hit.pos + hit.size;
        if (hit.kind == delimiter_kind::close_delimiter) continue;
        // A sub-part runs up to the next delimiter line of either kind; in a
        // truncated message, to the end of this body.
        ended = next(p);
        const std::size_t e = ended.pos == npos ? body.size() : ended.pos;
        const std::span<byte> part = body.subspan(p, e - p);
        sub_part(part, lease.for_sub_part(part));
        p = e;
    }
}

}  // namespace ngscreen

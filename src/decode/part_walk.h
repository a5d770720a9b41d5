// part_walk.h — what every walk of a part does whatever its mode: its entry
// in the trace, the depth bound, and the loop over its sub-parts with the
// delimiter index lease that loop searches through. A mode
// (iso2022jp_walker.h, the ISO-2022-JP mode's; mime_walker.h, full-MIME mode's) supplies how it reads a part's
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

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/byte_span.h"
#include "base/screen_mode.h"
#include "decode/delimiter_index.h"
#include "decode/multipart.h"

namespace ngscreen {

inline constexpr int max_walk_depth = 100;

// Part flags, one bit each.
enum part_flag : unsigned {
    flag_is_text = 1u << 0,
    flag_is_html = 1u << 1,
    flag_is_multipart = 1u << 2,
    flag_is_base64 = 1u << 3,
    flag_is_qp = 1u << 4,
    flag_is_jis = 1u << 5,
    flag_has_boundary = 1u << 6,
};

// Stages that ran on a part, one bit each.
enum part_stage : unsigned {
    stage_header = 1u << 0,          // the header was appended
    stage_base64 = 1u << 1,
    stage_quoted_printable = 1u << 2,
    stage_sniffed_jis = 1u << 3,     // body sniffing found ESC $ B
    stage_sniffed_html = 1u << 4,    // body sniffing found an <html> tag
    stage_convert = 1u << 5,
    stage_strip_tags = 1u << 6,
    stage_body = 1u << 7,            // body bytes were appended
    stage_depth_limit = 1u << 8,     // too deep: appended as it stands
    stage_char_refs = 1u << 9,       // full-MIME mode: HTML character references decoded
    stage_message = 1u << 10,        // full-MIME mode: walked as an enclosed message
    stage_detected_charset = 1u << 11,  // full-MIME mode: charset read from the text (no usable label)
};

// The name each flag and stage is shown under (the explain tool's tree), in
// bit order.
struct part_bit_name {
    unsigned bit;
    const char* name;
};
inline constexpr part_bit_name part_flag_names[] = {
    {flag_is_text, "is_text"},     {flag_is_html, "is_html"}, {flag_is_multipart, "is_multipart"},
    {flag_is_base64, "is_base64"}, {flag_is_qp, "is_qp"},     {flag_is_jis, "is_jis"},
    {flag_has_boundary, "has_boundary"},
};
inline constexpr part_bit_name part_stage_names[] = {
    {stage_header, "header"},
    {stage_base64, "base64"},
    {stage_quoted_printable, "quoted-printable"},
    {stage_sniffed_jis, "sniffed-jis"},
    {stage_sniffed_html, "sniffed-html"},
    {stage_convert, "convert"},
    {stage_strip_tags, "strip-tags"},
    {stage_body, "body"},
    {stage_depth_limit, "depth-limit"},
    {stage_char_refs, "char-refs"},
    {stage_message, "enclosed-message"},
    {stage_detected_charset, "detected-charset"},
};

// One line of the part tree, for the explain tool: enough to say what each
// part gave the screening text, where, and why a part gave nothing.
struct part_trace {
    int depth = 0;
    std::string content_type;  // the header line holding "Content-Type:", if any
    unsigned flags = 0;
    unsigned stages = 0;
    bool recognised = false;
    std::size_t appended = 0;  // bytes this part and its sub-parts appended
    std::size_t text_start = 0;       // where in the screening text they begin
    std::size_t header_appended = 0;  // of them, the bytes of this part's header
    std::vector<byte> header;         // the part's header as the walk read it
    // The body of a part whose type the walk does not handle, as it stood
    // (still transfer-encoded): none of it reaches the screening text.
    std::vector<byte> skipped_body;
    // Full-MIME mode only (empty in the ISO-2022-JP mode):
    screen_mode mode = screen_mode::iso_2022_jp;  // the mode the part was walked in
    std::string content_type_name;  // the Content-Type field's name as written
    std::string charset;            // the charset parameter as written
    std::string charset_used;       // the charset the text was read as
    // Why: "label", "html meta", "detected utf-8", "detected shift_jis",
    // "detected euc-jp", "detected iso-2022-jp", "default" or "unknown label".
    std::string charset_reason;
    std::string transfer_encoding;  // "base64", "quoted-printable" or empty
    std::string converted_from;     // the charset converted to CP932, or empty
    // A part whose header gives two readings (mime_header.h): what differs
    // ("content-type text/plain / text/html"), empty otherwise; and whether
    // the second reading was left out because the copies for second
    // readings had reached the message's size.
    std::string read_twice;
    bool second_reading_left_out = false;
    // Where the second reading's text stands in the screening text (after
    // every first reading) and its bytes, its sub-parts' included.
    std::size_t second_text_start = 0;
    std::size_t second_appended = 0;
};

struct walk_context {
    std::vector<byte>& out;
    bool japanese_seen = false;
    std::vector<part_trace>* tree = nullptr;  // filled when not null
    // The tree keeps at most this many parts; the walk counts the parts
    // past it in tree_left_out and keeps nothing of them, so a message of
    // a million parts costs the tree no more than the first ones.
    std::size_t tree_limit = static_cast<std::size_t>(-1);
    std::size_t tree_left_out = 0;
    // Full-MIME mode: a part lay deeper than max_walk_depth (the ISO-2022-JP
    // mode leaves it false).
    bool too_deep = false;
    // Full-MIME mode: the text of the second readings of parts whose header
    // gives two (mime_walker.h), kept apart and appended after the walk;
    // the bytes their body copies may still take; and whether this walk is
    // such a reading (which never forks another).
    std::vector<byte>* second_readings = nullptr;
    std::size_t second_reading_budget = 0;
    bool in_second_reading = false;
    // Of the bytes the outermost full-MIME walk appended, those of second
    // readings (the last ones).
    std::size_t second_reading_bytes = 0;
};

// What a mode read in a part's header, for the trace.
struct part_reading {
    byte_view header;               // as written, before any stage changed it
    std::string content_type;       // the Content-Type line (ISO-2022-JP mode: as found)
    std::string content_type_name;  // the field's name as the message wrote it
    std::string charset_label;      // the charset as written (full-MIME mode)
    std::string transfer_encoding;  // "base64", "quoted-printable" or empty
};

class part_record {
public:
    part_record(walk_context& ctx, int depth, screen_mode mode);
    part_record(const part_record&) = delete;
    part_record& operator=(const part_record&) = delete;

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
    screen_mode mode_;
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

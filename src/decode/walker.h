// walker.h — turns one part of a message, and through recursion every part
// inside it, into screening text.
// In: the part's bytes, read up to the span's end or its first zero byte.
//   The bytes are scratch: body stages decode in place inside them, never
//   writing outside the part (each stage's output is never longer than its
//   input), and a sub-part is walked in place inside its parent's body.
// Out: appended to `ctx.out`; returns the number of bytes appended by this
//   part and all its sub-parts. The screening text never grows by more bytes
//   than the part holds.
// The walk of one part, in this fixed order:
//   1  split at the first "\n\n": the header is everything up to and
//      including it, the body the rest (see split_part for parts without one)
//   2  the whole message appends its header, encoded words decoded
//   3  content type: "Content-Type:" missing or text/html or text/plain set
//      is_text (text/html also is_html); multipart/alternative, /related or
//      /mixed set is_multipart
//   4  any other type: a sub-part appends its header (encoded words decoded),
//      the whole message nothing more; no body stage runs
//   5  base64, quoted-printable, the four ISO-2022-JP charset spellings and
//      "boundary=" set is_base64, is_qp, is_jis and has_boundary
//   6  base64 decoding, then quoted-printable decoding
//   7  the whole message, when it is text and not multipart, is sniffed:
//      ESC $ B sets is_jis; "<html>", "<Html>" or "<HTML>" sets is_html
//   8  conversion from ISO-2022-JP (is_jis, or a sub-part that is both text
//      and multipart whose body holds ESC $ B)
//   9  tag stripping (is_html)
//   10 emission: the body of a text part is appended; with a boundary, each
//      delimiter line starts a sub-part walked by a recursive call and close
//      delimiter lines are passed over, neither appended
// Every field test is an exact, case-sensitive search anywhere in the header.
// Every stage keeps its result up to its first zero byte.
// Bad input: never fails. Nesting is bounded: a sub-part deeper than
//   max_walk_depth is appended as it stands, undecoded.
// Cost: each body stage is one pass over its part's body, at whatever level
//   it runs. A body that only base64 decodes is decoded, cut at its first
//   zero byte and (a whole single-part text) sniffed in one pass, block by
//   block (decode/body_pass.h); a sniffed body without a byte of 0x80 or
//   above needs no cut after its conversion. Nested levels whose bytes no stage has changed find their
//   delimiter lines in one index shared with their enclosing levels
//   (delimiter_index.h) instead of each passing all its content again, so
//   nesting without stages costs about the same per byte at any depth (a
//   level that is both text and multipart still searches its whole body
//   for ESC $ B).
#pragma once

#include <string>
#include <vector>

#include "base/byte_span.h"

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
    // Full-MIME mode only (empty in the design mode):
    bool full_mime = false;         // the part was walked in full-MIME mode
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
    // Full-MIME mode: a part lay deeper than max_walk_depth (the design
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

std::size_t walk_part(walk_context& ctx, std::span<byte> part, bool top_level, int depth = 0);
// The same walk for a part its caller has cut at its first zero byte
// already (`text` holds none): one pass over the bytes fewer.
std::size_t walk_text(walk_context& ctx, std::span<byte> text, bool top_level, int depth = 0);

// Where a part's header ends. A part holding "\n\n" ends its header right
// behind the first one. A part without one has, when it begins with "\n",
// a header of that one line feed and the rest as body (a body part without
// header fields); otherwise it is all header and its body is empty.
std::size_t split_part(byte_view part);

}  // namespace ngscreen

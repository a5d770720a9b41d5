// part_walk.cpp — the trace entry of one part, opened and closed here only.
#include "decode/part_walk.h"

namespace ngscreen {

// out_start_ is taken before the part appends anything, so every later count is measured from it.
// An entry is opened only when a tree is kept and it is below tree_limit. Otherwise index_ stays
// no_entry and trace() returns null, which turns every recorder below into a no-op. With
// tree_limit 2 and two entries, a third part only raises tree_left_out.
part_record::part_record(walk_context& ctx, int depth, screen_mode mode)
    : ctx_(ctx), depth_(depth), mode_(mode), out_start_(ctx.out.size()) {
    if (!ctx_.tree) return;
    if (ctx_.tree->size() >= ctx_.tree_limit) {
        ++ctx_.tree_left_out;
        return;
    }
    // The index is kept, not a pointer, because sub-parts' entries may later grow the vector and
    // move it.
    index_ = ctx_.tree->size();
    part_trace& t = ctx_.tree->emplace_back();
    t.depth = depth;
    t.text_start = out_start_;
    t.mode = mode;
}

std::size_t part_record::finish_too_deep(byte_view part) {
    // Full-MIME mode rejects a message too deep to screen; the ISO-2022-JP mode
    // screens what it has.
    if (mode_ == screen_mode::full_mime) ctx_.too_deep = true;
    // The part goes out raw, with no flags and recognised false.
    ctx_.out.insert(ctx_.out.end(), part.begin(), part.end());
    return finish(0, stage_depth_limit | stage_body, false);
}

void part_record::read(const part_reading& reading) {
    part_trace* t = trace();
    if (!t) return;
    // The header is copied because later stages decode the part's bytes in place.
    t->header.assign(reading.header.begin(), reading.header.end());
    t->content_type = reading.content_type;
    t->content_type_name = reading.content_type_name;
    t->charset = reading.charset_label;
    t->transfer_encoding = reading.transfer_encoding;
}

void part_record::header_appended() {
    // Must run right after the header is appended, while everything since out_start_ is header.
    if (part_trace* t = trace()) t->header_appended = ctx_.out.size() - out_start_;
}

void part_record::skipped(byte_view body) {
    if (part_trace* t = trace()) t->skipped_body.assign(body.begin(), body.end());
}

void part_record::charset_used(std::string used, std::string reason, std::string converted_from) {
    part_trace* t = trace();
    if (!t) return;
    t->charset_used = std::move(used);
    t->charset_reason = std::move(reason);
    t->converted_from = std::move(converted_from);
}

void part_record::read_twice(std::string differs, bool left_out) {
    part_trace* t = trace();
    if (!t) return;
    t->read_twice = std::move(differs);
    t->second_reading_left_out = left_out;
}

void part_record::second_text(std::size_t start, std::size_t count) {
    part_trace* t = trace();
    if (!t) return;
    t->second_text_start = start;
    t->second_appended = count;
}

std::size_t part_record::finish(unsigned flags, unsigned stages, bool recognised) {
    // This counts the sub-parts' bytes too, since they append to the same buffer after out_start_.
    // It is returned even when the part has no trace entry.
    const std::size_t count = ctx_.out.size() - out_start_;
    if (part_trace* t = trace()) {
        t->flags = flags;
        t->stages = stages;
        t->recognised = recognised;
        t->appended = count;
    }
    return count;
}

}  // namespace ngscreen

// single_report.cpp — the report's lines in order; the context line is cut
// from the screening text at line feeds and character starts.
#include "explain/single_report.h"

#include <algorithm>
#include <span>

#include "base/segment.h"
#include "decode/text_segments.h"
#include "explain/batch_lines.h"
#include "explain/match_origin.h"
#include "explain/part_notes.h"
#include "explain/word_display.h"

namespace ngscreen::explain {

namespace {

constexpr std::size_t value_column = 13;  // where a field's value starts

// "  label:   value", the value at value_column; an empty label continues
// the field above.
void field(std::string& out, const char* label, const std::string& value) {
    std::string line = "  ";
    if (*label) {
        line += label;
        line += ':';
    }
    // The value starts at value_column, or one space after a label that reaches it; "  word:" is 7
    // characters and is padded to 13, and an empty label gives 13 spaces, so a continuation line
    // lines up under the value above it.
    line.resize(std::max(value_column, line.size() + 1), ' ');
    out += line + value + "\n";
}

// The context line and the marks under it: the line, or in full-MIME mode
// the segment (base/segment.h), the match stands in.
void append_context(std::string& out, byte_view text, const std::vector<bool>& starts, std::size_t offset,
                    std::size_t length, sjis_display& display) {
    // A segment boundary ends a line as a line feed does, so in full-MIME mode the context never
    // runs into a neighbouring segment.
    const auto ends_line = [](byte c) { return c == '\n' || c == segment_boundary; };
    // Walk back from the match to the byte after the nearest line end, or to the start of the
    // text.
    std::size_t line_start = offset;
    while (line_start > 0 && !ends_line(text[line_start - 1])) --line_start;
    while (!starts[line_start]) ++line_start;  // a line feed taken as a trail byte
    // Walk forward from the byte after the match to the next line end, or to the end of the text.
    std::size_t line_end = offset + length;
    while (line_end < text.size() && !ends_line(text[line_end])) ++line_end;

    const std::vector<display_unit> units = display.units(text, line_start, line_end);
    // A unit holding the match's first or last byte counts even when the match starts or stops
    // inside it, as with a double-byte character the match straddles.
    std::size_t first = 0, last = 0;  // units holding the match's first and last byte
    for (std::size_t i = 0; i < units.size(); ++i) {
        const display_unit& u = units[i];
        if (u.offset <= offset && offset < u.offset + u.length) first = i;
        if (u.offset <= offset + length - 1 && offset + length - 1 < u.offset + u.length) last = i;
    }
    // Keep at most context_characters units before the first marked unit: first = 45 gives from =
    // 15, and first = 10 gives from = 0 with no "..." in front.
    const std::size_t from = first > context_characters ? first - context_characters : 0;
    // The same bound after the last marked unit, clipped to the end of the line.
    const std::size_t to = std::min(units.size(), last + 1 + context_characters);

    std::string shown, marks;
    // lead counts terminal columns, not bytes, before the first mark, including 3 for a leading
    // "..."; a unit may take more than one column, as "<85>" takes four.
    int lead = 0;
    if (from > 0) {
        shown += "...";
        lead += 3;
    }
    for (std::size_t i = from; i < to; ++i) {
        shown += units[i].shown;
        // Units before the match only move the marks right; each unit of the match gets one '^'
        // per column it takes.
        if (i < first) lead += units[i].columns;
        else if (i <= last) marks.append(static_cast<std::size_t>(units[i].columns), '^');
    }
    // A trailing "..." only when units of the line were left out after the match.
    if (to < units.size()) shown += "...";
    field(out, "context", shown);
    // The marks line is indented by value_column plus lead, so each '^' sits under the column it
    // marks in the context value.
    out += std::string(value_column + static_cast<std::size_t>(lead), ' ') + marks + "\n";
}

std::string character_named(byte_view text, std::size_t start, sjis_display& display) {
    // Takes two bytes, or one when the character starts at the last byte of the text; for 82 A0
    // the result reads "あ (82 A0)".
    const std::size_t length = std::min<std::size_t>(2, text.size() - start);
    const byte_view c = text.subspan(start, length);
    return display.show(c) + " (" + hex_bytes(c) + ")";
}

void append_alignment(std::string& out, byte_view text, const std::vector<bool>& starts,
                      const message_outcome& o, const ng_list& list, bool japanese_seen, sjis_display& display) {
    // The match covers bytes offset to offset + length - 1; the last one is used to name the
    // character the match ends inside.
    const std::size_t length = list.words[o.word].size();
    std::string where;
    // The character named is the one holding the match's first byte, found back from it through
    // character_start_at.
    if (o.alignment.begins_inside)
        where = "begins inside the double-byte character " +
                character_named(text, character_start_at(starts, o.offset), display);
    if (o.alignment.ends_inside) {
        if (!where.empty()) where += " and ";
        where += "ends inside the double-byte character " +
                 character_named(text, character_start_at(starts, o.offset + length - 1), display);
    }
    // When the word also stands on boundaries elsewhere, aligned_offset gives that byte and only a
    // note is written; that is the only case that reads aligned_offset.
    if (!o.alignment.likely_false()) {
        field(out, "note", "this first occurrence " + where + ",");
        field(out, "", "but the word also stands on character boundaries at byte " +
                           std::to_string(*o.alignment.aligned_offset));
        return;
    }
    // Otherwise the match is called a likely false one; the verdict shown above is left as it is.
    field(out, "warning", "likely false match: the match " + where + ",");
    field(out, "", "and the word stands nowhere on character boundaries; the verdict stays the filter's");
    // Words before this one in the list do not occur at all.
    for (std::size_t w = o.word + 1; w < list.words.size(); ++w) {
        if (const std::optional<std::size_t> at = find_aligned(text, starts, list.words[w])) {
            field(out, "", "line " + std::to_string(word_line(list, w)) + " " + quoted_word(list, w, display) +
                               " stands on character boundaries at byte " + std::to_string(*at) +
                               ": without this match the message would still be rejected");
            return;
        }
    }
    // With no later word on boundaries, the line written depends only on japanese_seen: accepted
    // when Japanese text was converted, still rejected otherwise.
    field(out, "", japanese_seen ? "no other word does: without this match the message would be accepted "
                                   "(Japanese text converted)"
                                 : "no other word does, but without this match the message would still be "
                                   "rejected (no ISO-2022-JP text converted)");
}

// Writes the names of the set bits in the order of `names`, joined by commas; bits with no name
// are ignored, and "none" is written when no named bit is set, so 0 gives "none".
void append_names(std::string& out, unsigned bits, std::span<const part_bit_name> names) {
    bool any = false;
    for (const auto& [bit, name] : names) {
        if (!(bits & bit)) continue;
        if (any) out += ',';
        out += name;
        any = true;
    }
    if (!any) out += "none";
}

// The parts past the report's limit, which were screened all the same.
std::string not_kept_note(std::size_t not_kept) {
    std::string note = "and ";
    note += std::to_string(not_kept);
    note += " parts after those, screened but not kept for the report";
    return note;
}

// One line a part: its number, type, charset and transfer encoding, and
// under it whether its header gave two readings and why it gave nothing,
// when it did not.
void append_parts(std::string& out, const std::vector<part_note>& notes, std::size_t not_kept) {
    // The number column is as wide as the longest part number, capped at 24; a longer number
    // pushes only its own line to the right.
    std::size_t width = 0;
    for (const part_note& n : notes) width = std::max(width, std::min<std::size_t>(n.number.size(), 24));
    // Every part that gave nothing or was read twice is listed; of the others, the first
    // `plain_parts_shown`, so that a message of a thousand parts stays readable.
    constexpr std::size_t plain_parts_shown = 20;
    std::size_t plain = 0, left_out = 0;
    bool first = true;
    for (const part_note& n : notes) {
        // The count goes up only for plain parts, since && stops at the first false test: with
        // 1000 plain parts, 20 are shown and left_out ends at 980.
        if (n.skipped.empty() && n.read_twice.empty() && ++plain > plain_parts_shown) {
            ++left_out;
            continue;
        }
        std::string line = n.number;
        // Pads the number to width + 2, so the type column starts at the same place on every line.
        line.resize(width + 2, ' ');
        line += n.type.empty() ? "(no Content-Type)" : n.type;
        line += "  charset: " + (n.charset.empty() ? std::string("-") : n.charset);
        line += "  encoding: " + (n.encoding.empty() ? std::string("-") : n.encoding);
        if (!n.read_as.empty()) line += "  read as: " + n.read_as;
        // Only the first line written carries the "parts" label; the rest continue under it.
        field(out, first ? "parts" : "", line);
        if (!n.read_twice.empty()) field(out, "", std::string(width + 2, ' ') + n.read_twice);
        if (!n.skipped.empty())
            field(out, "", std::string(width + 2, ' ') + (n.converted_only ? "not converted: " : "skipped: ") + n.skipped);
        first = false;
    }
    // Parts kept in the trace but not printed are counted here; parts past the trace's limit are
    // counted by not_kept_note.
    if (left_out)
        field(out, "", "and " + std::to_string(left_out) + " more parts, none of them skipped (--tree lists them all)");
    if (not_kept) field(out, "", not_kept_note(not_kept));
}

}  // namespace

// The NG-word reason and any kind not listed give "", because append_report words the NG-word case
// itself.
const char* reason_words(reason_kind r, screen_mode mode) {
    switch (r) {
        case reason_kind::japanese: return "no NG word, Japanese text converted";
        case reason_kind::no_japanese:
            return mode == screen_mode::full_mime ? "no NG word, and no Japanese text (kana or kanji) was converted"
                                                  : "no NG word, and no ISO-2022-JP text was converted";
        case reason_kind::too_deep:
            return "too deep to screen: the parts nest deeper than the walk reads";
        default: return "";
    }
}

void append_report(std::string& out, const std::string& name, const screen_result& result, const message_outcome& o,
                   const ng_list& list, const std::string& list_path, screen_mode mode, sjis_display& display,
                   const std::string& other_mode) {
    // The first line gives the name and the verdict; every line after it is a field.
    out += name + ": " + verdict_name(o) + "\n";
    if (!other_mode.empty()) field(out, "other", other_mode);
    // Every offset and size below refers to this view of the screening text.
    const byte_view text = cut_at_zero(result.text);
    // The part trace's offsets are those of the text the walk wrote, before
    // any canonical form: parts and fields are looked up there.
    const match_origins origins(result);
    // Part notes are built against the walk's own text, the same text that locate() maps offsets
    // into.
    const std::vector<part_note> notes = describe_parts(result.tree, origins.walk_text());
    if (o.reason == reason_kind::ng_word) {
        const byte_view word = list.words[o.word];
        // Character starts are computed once and shared by the context line and the alignment
        // check.
        const std::vector<bool> starts = character_starts(text);
        field(out, "reason", "NG word on line " + std::to_string(word_line(list, o.word)) + " of the list");
        field(out, "word", quoted_word(list, o.word, display) + " (" + hex_bytes(word) + ")");
        field(out, "found at", "byte " + std::to_string(o.offset) + " of the " + std::to_string(text.size()) +
                                   "-byte screening text");
        // Maps the match in the screening text to its bytes in the walk text, for the "written"
        // and "in" fields.
        const written_match written = origins.locate(o.offset, word.size());
        // Different buffers mean a canonical form was searched; only then can the written form
        // differ, and only then is it shown.
        if (origins.walk_text().data() != text.data()) {
            // The canonical form was searched: the match as the message wrote it.
            const byte_view as_written = origins.walk_text().subspan(written.offset, written.length);
            std::string shown = "\"";
            shown += display.show(as_written);
            shown += "\" (";
            shown += hex_bytes(as_written);
            shown += ")";
            field(out, "written", shown);
        }
        if (const std::string in = locate_in_parts(result.tree, notes, origins.walk_text(), written.offset);
            !in.empty())
            field(out, "in", in);
        append_context(out, text, starts, o.offset, word.size(), display);
        // The alignment lines appear only when the match begins or ends inside a double-byte
        // character.
        if (o.alignment.straddles()) append_alignment(out, text, starts, o, list, result.japanese_seen, display);
    } else {
        field(out, "reason", reason_words(o.reason, mode));
        // Full-MIME mode: what counted as Japanese, a kana or a kanji.
        if (mode == screen_mode::full_mime && (o.reason == reason_kind::japanese || o.reason == reason_kind::no_japanese)) {
            const byte_view walked = origins.walk_text();
            std::size_t first = 0;
            // holds_kana_or_kanji reports the offset of the first kana or kanji through `first`.
            if (holds_kana_or_kanji(walked, &first)) {
                // Two bytes when the byte at `first` is a Shift_JIS lead (0x81 or above, outside
                // 0xA0 to 0xDF) and a byte follows it; otherwise one. 0x82 gives 2 and 0xB1 gives
                // 1.
                const std::size_t size = first + 1 < walked.size() && walked[first] >= 0x81 &&
                                                 !(walked[first] >= 0xA0 && walked[first] <= 0xDF)
                                             ? 2
                                             : 1;
                field(out, "japanese", "the kana or kanji \"" + display.show(walked.subspan(first, size)) +
                                           "\" at byte " + std::to_string(first) + " of the screening text");
            } else {
                field(out, "japanese", "no kana or kanji in the screening text (punctuation, symbols and other "
                                       "scripts do not count)");
            }
        }
        if (o.reason == reason_kind::no_japanese) {
            std::string skipped;
            for (const part_note& n : notes)
                if (n.japanese) skipped += (skipped.empty() ? "" : ", ") + part_label(n);
            if (!skipped.empty()) field(out, "", "Japanese text may stand in " + skipped + ", not converted (see parts)");
        }
    }
    // result.tree_left_out counts the parts past the report's limit, which were screened all the
    // same.
    append_parts(out, notes, result.tree_left_out);
    field(out, "text", std::to_string(result.walk_count) + " bytes of screening text searched");
    // "1 word" takes the singular; any other count, 0 included, takes "words".
    field(out, "list", list_path + " (" + std::to_string(list.list_words) +
                           (list.list_words == 1 ? " word)" : " words)"));
    field(out, "mode", std::string(mode_words(mode)));
}

void append_tree(std::string& out, const std::vector<part_trace>& tree, std::size_t not_kept, sjis_display& display) {
    for (const part_trace& t : tree) {
        // Two spaces per depth, then the depth itself, so nesting shows both as indentation and as
        // a number.
        out.append(2 * static_cast<std::size_t>(t.depth), ' ');
        out += std::to_string(t.depth) + " ";
        out += t.content_type.empty() ? std::string("(no Content-Type)") : display.show(bytes_of(t.content_type));
        out += "  flags: ";
        append_names(out, t.flags, part_flag_names);
        // A part cut off by the depth limit is not marked "(type not walked)", even though it was
        // not recognised.
        if (!t.recognised && !(t.stages & stage_depth_limit)) out += " (type not walked)";
        out += "  stages: ";
        append_names(out, t.stages, part_stage_names);
        out += "  appended: " + std::to_string(t.appended);
        // Full-MIME mode names the charset and what was done with it; the
        // ISO-2022-JP mode leaves both empty, and its lines stay as they were.
        if (!t.converted_from.empty()) out += "  converted: " + t.converted_from + " to CP932";
        else if (!t.charset.empty() && (t.flags & flag_is_text))
            out += "  charset: " + display.show(bytes_of(t.charset)) + " (kept as it stands)";
        out += "\n";
    }
    // Parts past the trace's limit get one summary line after the tree.
    if (not_kept) out += not_kept_note(not_kept) + "\n";
}

}  // namespace ngscreen::explain

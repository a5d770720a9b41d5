// batch_lines.cpp — each line is built in a string and appended to the
// caller's output buffer.
#include "explain/batch_lines.h"

#include "explain/field_escape.h"
#include "explain/word_display.h"

namespace ngscreen::explain {

namespace {

// Spaces are added only up to `width`; a string already that long is left whole, so an over-long
// verdict or reason pushes the later columns right instead of being cut.
void pad_to(std::string& s, std::size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
}

}  // namespace

// The display units of the whole subject are taken in order, each whole or not at all, so a
// two-column character that would overshoot is dropped rather than split. An empty subject gives
// an empty string.
std::string subject_cut(byte_view subject, sjis_display& display, int columns) {
    const std::vector<display_unit> units = display.units(subject, 0, subject.size());
    std::string shown;
    int used = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        // Room for the "..." that says it was cut, unless this is the end.
        const bool last = i + 1 == units.size();
        // Every unit but the last must leave 3 columns for "...". Example: with columns 40 and 50
        // one-column units, the limit for a non-last unit is 37, so the 38th unit fails (37 + 1 >
        // 37): 37 units plus "..." fill 40 columns.
        if (used + units[i].columns > columns - (last ? 0 : 3)) {
            shown += "...";
            break;
        }
        shown += units[i].shown;
        used += units[i].columns;
    }
    return shown;
}

// This is the same column order, eleven fields, that the tsv case of append_batch_line writes, one
// tab between each.
std::string tsv_header() {
    return "source\tverdict\treason\tword_line\tword\tword_hex\toffset\tlikely_false_match\ttext_bytes\terror"
           "\tsubject\n";
}

void append_batch_line(std::string& out, output_format format, const message_source& source,
                       const message_outcome& o, const ng_list& list, sjis_display& display) {
    const bool ng_word = o.reason == reason_kind::ng_word;
    const bool unreadable = o.reason == reason_kind::unreadable;
    switch (format) {
        case output_format::plain: {
            // The verdict is padded to 6, then two spaces, then the reason padded so the line
            // reaches 19. That gives the reason 11 columns (6 + 2 + 11), and the name starts in
            // the same column on every line whose verdict and reason fit.
            std::string line = verdict_name(o);
            pad_to(line, 6);
            line += "  ";
            line += reason_name(o.reason);
            pad_to(line, 19);
            line += "  ";
            line += source.name();
            if (ng_word) {
                line += "  line " + std::to_string(word_line(list, o.word)) + " " + quoted_word(list, o.word, display);
                if (o.alignment.likely_false()) line += "  likely false match";
            } else if (unreadable) {
                line += "  " + o.error;
            }
            // The subject is added only when the message has one, and only here is it cut to
            // subject_columns; tsv and json carry it whole.
            if (!o.subject.empty()) line += "  Subject: " + subject_cut(o.subject, display, subject_columns);
            out += line;
            out += '\n';
            return;
        }
        case output_format::tsv: {
            // Free text (name, word, error, subject) goes through tsv_field so it cannot add a tab
            // or line break. The verdict, reason and number fields are written as they are.
            out += tsv_field(source.name());
            out += '\t';
            out += verdict_name(o);
            out += '\t';
            out += reason_name(o.reason);
            out += '\t';
            if (ng_word) {
                out += std::to_string(word_line(list, o.word)) + '\t' + tsv_field(shown_word(list, o.word, display)) + '\t' +
                       word_hex(list, o.word) + '\t' + std::to_string(o.offset) + '\t' +
                       (o.alignment.likely_false() ? "1" : "0");
            } else {
                // Four tabs keep the five word columns present but empty, so text_bytes, error and
                // subject stay in the same columns as in an NG-word row.
                out += "\t\t\t\t";
            }
            out += '\t';
            // Exactly one of text_bytes and error is filled. Both tabs are written either way, so
            // every row keeps 10 tabs and 11 fields.
            if (!unreadable) out += std::to_string(o.text_bytes);
            out += '\t';
            if (unreadable) out += tsv_field(o.error);
            out += '\t';
            out += tsv_field(display.show(o.subject));
            out += '\n';
            return;
        }
        case output_format::json: {
            out += "{\"type\":\"message\",\"path\":" + json_string(source.path);
            // The mbox_message key appears only when the index is nonzero; otherwise the object
            // carries the path alone.
            if (source.mbox_index != 0) out += ",\"mbox_message\":" + std::to_string(source.mbox_index);
            out += std::string(",\"verdict\":\"") + verdict_name(o) + "\",\"reason\":\"" + reason_name(o.reason) + "\"";
            if (ng_word) {
                out += ",\"word_line\":" + std::to_string(word_line(list, o.word)) +
                       ",\"word\":" + json_string(shown_word(list, o.word, display)) + ",\"word_hex\":\"" +
                       word_hex(list, o.word) + "\",\"offset\":" + std::to_string(o.offset) +
                       ",\"likely_false_match\":" + (o.alignment.likely_false() ? "true" : "false");
            }
            // An unreadable message gets error and no text_bytes or subject. Any other message
            // gets text_bytes and a subject, which is "" when the message has none.
            if (unreadable) out += ",\"error\":" + json_string(o.error);
            else out += ",\"text_bytes\":" + std::to_string(o.text_bytes);
            if (!unreadable) out += ",\"subject\":" + json_string(display.show(o.subject));
            out += "}\n";
            return;
        }
    }
}

}  // namespace ngscreen::explain

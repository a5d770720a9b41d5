// part_notes.h — every part of a message in words: its number, type,
// charset and transfer encoding as written, and, for a part that gave the
// screening text nothing it could match Japanese words in, why.
// In: the walk's part tree (screen_result::tree, walk order) and the
//   screening text. Out: one note per tree entry, in the same order.
// Numbers: the message itself is "message"; the parts of a multipart body
//   are 1, 2, ...; their parts 1.1, 1.2, ... (depth order of the walk).
// Why a part gave nothing (`skipped`, empty when it did):
//   depth limit        nested deeper than the walk goes; taken undecoded
//   type not handled   only its header lines are searched; says so when
//                      the type differs from one the filter handles only in
//                      letter case ("text/pLAIN") or spacing
//   charset            a text part not converted: its charset is not
//                      ISO-2022-JP (named; --full-mime converts it), or is
//                      ISO-2022-JP spelled otherwise than the filter's four
//                      spellings, or there is none and the text is 8-bit;
//                      a Shift_JIS (CP932) part is searched as it stands,
//                      so its words match, but it counts as no Japanese
//                      text (`converted_only`)
//   no boundary        a multipart part whose boundary the filter cannot
//                      read: its parts are not walked
//   In full-MIME mode a text part is skipped only when its 8-bit text is in
//   no charset the filter converts.
//   A text part in US-ASCII, or with only ASCII bytes, is no skip.
// `japanese` marks a skipped part that may hold Japanese text (a Japanese
//   or Unicode charset, 8-bit text, or a type not handled whose charset
//   or body says so).
// Header fields are read here without regard to letter case, unlike the
//   walk: the point is to show what the walk missed.
#pragma once

#include <string>
#include <vector>

#include "decode/iso2022jp_walker.h"

namespace ngscreen::explain {

struct part_note {
    std::string number;    // "message", "1", "1.2"
    std::string type;      // as written ("text/pLAIN"), empty when none
    std::string charset;   // as written, empty when none
    std::string encoding;  // the transfer encoding as written, empty when none
    // Full-MIME mode, a text part: the charset its text was read as and why
    // ("utf-8 (detected utf-8)", "iso-2022-jp (label)"); empty otherwise.
    std::string read_as;
    // Full-MIME mode, a part whose header gives two readings: "read twice:
    // <what differs>", or the note that the second reading was left out.
    std::string read_twice;
    std::string skipped;   // why it gave nothing, empty when it did
    bool converted_only = false;  // `skipped` says only that its text was not converted
    bool japanese = false;
};

std::vector<part_note> describe_parts(const std::vector<part_trace>& tree, byte_view text);

// "part 1.2 text/html", "the message (text/plain)", "part 2 (no type)".
std::string part_label(const part_note& note);

// Where a byte of the screening text came from: "the Subject field of the
// message's header", "the header of part 2 application/pdf", "part 1.2
// text/html", "the second reading of part 1 text/plain". Empty when no
// part appended it (never, for a real offset).
std::string locate_in_parts(const std::vector<part_trace>& tree, const std::vector<part_note>& notes,
                            byte_view text, std::size_t offset);

// A header field's value, unfolded, its name found without regard to case;
// empty when the header lacks it.
std::string header_field(byte_view header, std::string_view name);

}  // namespace ngscreen::explain

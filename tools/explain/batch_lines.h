// batch_lines.h — one line for each screened message, in the three forms.
// plain: "VERDICT  REASON  NAME[  DETAIL][  Subject: SUBJECT]", the verdict
//   padded to 6 and the reason to 11 columns; the detail of an NG word is
//   its list line and the word in quotes, then "likely false match" when it
//   is one; of an unreadable file, the reason it could not be read. The
//   subject is the decoded Subject field, cut to `subject_columns` columns
//   ("..." where cut); none when the message has none.
//     reject  ng-word      box#2  line 3 "viagra"  Subject: Re: viagra
//     accept  japanese     cur/1700000000.M1.host  Subject: 会議のお知らせ
// tsv: a header row (tsv_header), then one row per message with the columns
//   source verdict reason word_line word word_hex offset likely_false_match
//   text_bytes error subject (the whole subject); empty where they do not apply; fields escaped
//   (field_escape.h).
// json: one object per line: {"type":"message","path":...,("mbox_message":N,)
//   "verdict":...,"reason":..., for an NG word "word_line","word","word_hex",
//   "offset","likely_false_match", then "text_bytes" and "subject"; for an
//   unreadable file "error" instead}.
// Words are shown through `display` (sjis_display.h); "word_hex" holds their
// exact bytes without spaces ("96A28FB3", word_display.h).
#pragma once

#include <string>

#include "explain/options.h"
#include "explain/outcome.h"
#include "explain/sjis_display.h"

namespace ngscreen::explain {

std::string tsv_header();

inline constexpr int subject_columns = 40;

// A subject in at most `columns` terminal columns, "..." at its end when cut.
std::string subject_cut(byte_view subject, sjis_display& display, int columns);

void append_batch_line(std::string& out, output_format format, const message_source& source,
                       const message_outcome& outcome, const ng_list& list, sjis_display& display);

}  // namespace ngscreen::explain

// explain_support.h — what the ngscreen-explain end-to-end tests share:
// running the real tool, reading its tsv output, and building small
// ISO-2022-JP messages. Only used where NGSCREEN_EXPLAIN_BINARY is defined
// (the build has the tool).
#pragma once

#ifdef NGSCREEN_EXPLAIN_BINARY

#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace ngscreen::testing {

inline std::filesystem::path explain_binary() { return NGSCREEN_EXPLAIN_BINARY; }

// The tool run as itself (argv[0] its real path) with `args`, in `cwd`.
inline run_result run_explain(const std::vector<std::string>& args, const std::filesystem::path& cwd) {
    std::vector<std::string> argv{explain_binary().string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(explain_binary().string(), argv, cwd);
}

inline std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) parts.push_back(part);
    if (!s.empty() && s.back() == sep) parts.emplace_back();
    return parts;
}

// The tsv rows after the header row, each split at tabs.
inline std::vector<std::vector<std::string>> tsv_rows(const std::string& out) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> lines = split(out, '\n');
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    for (std::size_t i = 1; i < lines.size(); ++i) rows.push_back(split(lines[i], '\t'));
    return rows;
}

// The tsv columns, by name.
enum tsv_column { col_source, col_verdict, col_reason, col_word_line, col_word, col_word_hex, col_offset,
                  col_likely_false, col_text_bytes, col_error, col_subject, tsv_columns };

// A message whose subject is an ISO-2022-JP encoded word (when `subject` is
// not empty) and whose body is `body` in ISO-2022-JP. No address header, so
// that no "@" stands in the text unless a row puts it there.
inline std::string jis_message(const std::string& subject_utf8, const std::string& body_utf8) {
    std::string m;
    if (!subject_utf8.empty()) m += "Subject: =?ISO-2022-JP?B?" + base64_encode(to_jis(subject_utf8)) + "?=\n";
    m += "Content-Type: text/plain; charset=ISO-2022-JP\n\n";
    m += to_jis(body_utf8) + "\n";
    return m;
}

}  // namespace ngscreen::testing

#endif

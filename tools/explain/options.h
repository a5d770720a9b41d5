// options.h — the command line of ngscreen-explain, parsed into one struct.
// In: the argument vector. Out: the options, or a one-line usage error (no
//   program name in front: the caller adds it and the pointer to --help).
// Accepted: "--list FILE" and "--list=FILE", "--word WORD" and "--word=WORD", "--format FORM" and
//   "--format=FORM", "--jobs N", "-j N", "-jN" and "--jobs=N", "--text", "--tree",
//   "--mbox", "-h"/"--help", "-V"/"--version"; "--" ends the options, and
//   "-" alone is a path (the standard input). Every other argument is a PATH, in order.
// Checks made here: a value is present and well formed; --text and --tree
//   are not given together, and neither with --format tsv/json or --mbox
//   (both show one message file); --word goes with the report of one
//   message only; at least one PATH unless --help/--version.
// Example: {"ngscreen-explain", "--jobs=2", "a.eml"} -> jobs 2, paths {"a.eml"}.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/screen_mode.h"

namespace ngscreen::explain {

enum class output_format { plain, tsv, json };

struct explain_options {
    std::optional<std::string> list_path;  // --list; otherwise found like the filter finds it
    std::optional<std::string> word;       // --word: a word in UTF-8 to look for in one message
    output_format format = output_format::plain;
    unsigned jobs = 0;                     // 0: one per core
    bool text = false;
    bool tree = false;
    bool mbox = false;
    bool help = false;
    bool version = false;
    screen_mode mode = screen_mode::iso_2022_jp;  // --mode, --full-mime: screen as the filter does
    bool before_canonical = false;         // --before-canonical: --text before the canonical form
    std::vector<std::string> paths;
};

struct usage_error {
    std::string message;
};

std::variant<explain_options, usage_error> parse_options(int argc, const char* const* argv);

// The most --jobs accepts.
inline constexpr unsigned max_jobs = 1024;

}  // namespace ngscreen::explain

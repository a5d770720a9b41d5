// run_screening.cpp — the driver: arguments, list, message, walk, verdict.
#include "screen/run_screening.h"

#include <cstdio>
#include <string_view>

#include "base/cpu_features.h"
#include "platform/file_load.h"
#include "platform/lead_byte.h"
#include "platform/program_path.h"
#include "platform/read_failure.h"
#include "screen/exit_status.h"
#include "screen/screen.h"

#ifndef NGSCREEN_VERSION_TEXT
#define NGSCREEN_VERSION_TEXT "unknown"
#endif

namespace ngscreen {

namespace {

constexpr std::string_view program_name = "ngscreen";

constexpr std::string_view usage_text =
    "Usage: ngscreen [--full-mime] MESSAGE-FILE\n"
    "\n"
    "Screens one stored mail message against the NG-word list NGWORD.txt,\n"
    "which is looked up in the folder of the program's own path as it was\n"
    "started (in the current folder when started under a bare name).\n"
    "It answers by its exit status alone and prints nothing while screening.\n"
    "--full-mime screens mail as it is sent today: every MIME structure, and\n"
    "text in every charset mail carries, all converted to CP932: UTF-8, UTF-16,\n"
    "Shift_JIS/CP932, EUC-JP, ISO-2022-JP, GBK, gb18030, Big5, EUC-KR, KOI8-R/U,\n"
    "ISO-8859-2 to -16, windows-874, windows-1250 to -1258, IBM866, macintosh,\n"
    "x-mac-cyrillic, under every WHATWG label and the Japanese names mail\n"
    "programs write (MS932, eucJP-ms, CP50220, ...); ngscreen(1) has the list.\n"
    "\n"
    "Exit status:\n"
    "  0   reject: an NG word occurs, or no ISO-2022-JP text was converted\n"
    "  1   accept; also a run that cannot screen (one line on standard error)\n"
    "  2   --help or --version answered; nothing was screened\n"
    "  75  memory could not be had; try again later\n";

// A path as the complaint shows it: control bytes as \xHH, so that a path
// holding a line feed cannot split the one line a log receives.
std::string shown_path(std::string_view path) {
    std::string shown;
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(c));
            shown += hex;
        } else {
            shown += ch;
        }
    }
    return shown;
}

// `link`, when not empty, is the path the program opened, a symbolic link to
// `path`: the line names the file people edit first, then the link.
run_outcome cannot_screen(std::string_view what, std::string_view path, const load_error& why,
                          std::string_view link = {}) {
    run_outcome r;
    r.status = exit_cannot_screen;
    r.complaint = std::string(program_name) + ": cannot " + (why.opening ? "open" : "read") + " " +
                  std::string(what) + " " + shown_path(path) + ": " + load_failure_reason(why);
    if (!link.empty()) r.complaint += " (through the link " + shown_path(link) + ")";
    r.complaint += "\n";
    return r;
}

}  // namespace

run_outcome run_screening(int argc, const char* const* argv) {
    // "--full-mime" is an option only as the first of two arguments: a single
    // argument is always the message path (or --help, --version), whatever
    // it is spelled, "--full-mime" included.
    const bool full_mime_option = argc == 3 && argv[1] != nullptr && std::string_view(argv[1]) == "--full-mime";
    const screen_mode mode = full_mime_option ? screen_mode::full_mime : screen_mode::iso_2022_jp;
    if (argc != 2 + (full_mime_option ? 1 : 0) || argv[argc - 1] == nullptr) {
        run_outcome r;
        r.status = exit_cannot_screen;
        r.complaint = std::string(program_name) + ": expected one argument, the message file's path, got " +
                      std::to_string(argc > 0 ? argc - 1 : 0) + " (see ngscreen --help)\n";
        return r;
    }
    const std::string_view argument = argv[argc - 1];
    if (!full_mime_option && (argument == "--help" || argument == "--version")) {
        run_outcome r;
        r.status = exit_not_screened;
        r.output = argument == "--help" ? std::string(usage_text)
                                        : std::string(program_name) + " " + NGSCREEN_VERSION_TEXT + "\n" +
                                              simd::paths_line() + "\n";
        return r;
    }
    const char* self = argv[0] ? argv[0] : "";
    const std::string list_path = ng_list_path(self, is_system_lead_byte);
    load_error why;
    std::optional<std::vector<byte>> list_text = load_file(list_path, &why);
    if (!list_text) {
        // The package's list is a link beside the filter to the file kept
        // under /etc: the line names that file, which is the one to mend.
        const std::string target = followed_link(list_path);
        if (target.empty()) return cannot_screen("the word list", list_path, why);
        return cannot_screen("the word list", target, why, list_path);
    }
    const ng_list list =
        load_ng_list(std::move(*list_text), list_form_for(mode));
    // The message is scratch for the walk: its area is never cleared first.
    std::optional<file_bytes> message = load_file_bytes(argv[argc - 1], &why);
    if (!message) return cannot_screen("the message", argument, why);
    run_outcome r;
    r.status = exit_status_of(screen_message(message->bytes(), list, screen_options{.mode = mode}).verdict);
    return r;
}

}  // namespace ngscreen

// run_list.cpp — one function per command over the library's pieces.
#include "list/run_list.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/read_failure.h"
#include "list/atomic_write.h"
#include "inspect/cp932_text.h"
#include "list/help_text.h"
#include "list/list_canonical.h"
#include "inspect/list_check.h"
#include "list/list_convert.h"
#include "list/list_status.h"
#include "list/list_which.h"
#include "platform/file_load.h"
#include "platform/lead_byte.h"
#include "screen/ng_words.h"

namespace ngscreen::list {

namespace {

void out(const std::string& s) { std::fwrite(s.data(), 1, s.size(), stdout); }
void err(const std::string& s) {
    std::fflush(stdout);
    std::fputs(("ngscreen-list: " + s + "\n").c_str(), stderr);
}

std::optional<std::vector<byte>> read_or_say(const std::string& path) {
    std::optional<std::vector<byte>> text = load_file(path);
    if (!text) err("cannot read '" + path + "': " + read_failure_reason(path));
    return text;
}

std::string count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

const char* mode_name(list_form form) { return form == list_form::canonical ? "full-MIME mode" : "ISO-2022-JP mode"; }

// Every finding, one line each; the blocking ones fail the check, the tidy
// ones only with --strict.
int check(const std::string& path, list_form form, bool strict) {
    const std::optional<std::vector<byte>> text = read_or_say(path);
    if (!text) return list_cannot_run;
    const list_report report = check_list(*text, form);
    for (const list_finding& f : report.findings) out(format_finding(path, f) + "\n");
    const std::size_t blocking = blocking_findings(report).size();
    const std::size_t findings = report.findings.size();
    std::string said = path + ": " + count(report.words, "word", "words") + ", ";
    if (findings == 0)
        said += "no finding";
    else if (blocking == 0)
        said += count(findings, "finding", "findings") + ", none that keeps the list from use";
    else
        said += count(findings, "finding", "findings") + ", " + std::to_string(blocking) +
                " that keep" + (blocking == 1 ? "s" : "") + " the list from use";
    out(said + " (" + mode_name(form) + ")\n");
    if (blocking > 0 || (strict && findings > 0)) return list_findings;
    return list_clean;
}

// A finding about the converted list, told by the line of IN its word came
// from (the converted list drops empty lines, so its lines are not IN's).
list_finding at_source_line(list_finding f, const list_conversion& converted) {
    if (f.line >= 1 && f.line <= converted.source_lines.size()) f.line = converted.source_lines[f.line - 1];
    return f;
}

// What IN is written in, said when it is not UTF-8: a Shift_JIS list is
// used as it is, the others must be saved as UTF-8 first.
std::optional<int> say_encoding(const std::string& in, byte_view text, bool& cp932_input) {
    cp932_input = false;
    switch (guess_list_encoding(text)) {
        case list_encoding::utf8: return std::nullopt;
        case list_encoding::cp932:
            out("ngscreen-list: " + in + ": this file looks like Shift_JIS (CP932); it is used as it is\n");
            cp932_input = true;
            return std::nullopt;
        case list_encoding::euc_jp:
            err(in + ": this file looks like EUC-JP; save it as UTF-8 (iconv -f EUC-JP -t UTF-8) and convert that");
            return list_cannot_run;
        case list_encoding::utf16:
            err(in + ": this file looks like UTF-16 (it begins with a byte-order mark); save it as UTF-8 and "
                     "convert that");
            return list_cannot_run;
        case list_encoding::unknown: return std::nullopt;  // the conversion names the first bad byte
    }
    return std::nullopt;
}

int convert(const std::string& in, const std::string& out_path, bool force) {
    const std::optional<std::vector<byte>> text = read_or_say(in);
    if (!text) return list_cannot_run;
    bool cp932_input = false;
    if (const std::optional<int> stop = say_encoding(in, *text, cp932_input)) {
        err("'" + out_path + "' left as it was");
        return *stop;
    }
    const list_conversion converted = convert_word_list(*text, cp932_input);
    if (converted.failure) {
        err(in + ":" + std::to_string(converted.failure->line) + ": " + converted.failure->what + "; '" + out_path +
            "' left as it was");
        return list_cannot_run;
    }
    // The same check the milter runs before it takes a list: a list that
    // is not whole or would screen otherwise than meant does not replace
    // the one in use, which a running milter would load within a second.
    const list_report report = check_list(converted.list, list_form::as_written);
    const std::vector<list_finding> blocking = blocking_findings(report);
    if (!blocking.empty() && !force) {
        std::fflush(stdout);
        for (const list_finding& f : report.findings)
            std::fputs((format_finding(in, at_source_line(f, converted)) + "\n").c_str(), stderr);
        err("'" + out_path + "' left as it was: with this list the filter would match every message or miss " +
            "words of it; fix " + in + ", or write it anyway with --force");
        return list_cannot_run;
    }
    if (const std::string failure = replace_file(out_path, converted.list); !failure.empty()) {
        err("cannot write '" + out_path + "': " + failure + "; it is left as it was");
        return list_cannot_run;
    }
    std::string said = out_path + ": " + count(converted.words, "word", "words") + " written in CP932";
    if (converted.empty_lines_dropped)
        said += " (" + count(converted.empty_lines_dropped, "empty line", "empty lines") + " dropped)";
    out("ngscreen-list: " + said + "\n");
    // Every finding the new list still holds, told by IN's lines: the tidy
    // ones (duplicates, short words, same canonical form, ...) and, with
    // --force, the blocking ones too. Written all the same.
    for (const list_finding& f : report.findings) out(format_finding(in, at_source_line(f, converted)) + "\n");
    return list_clean;
}

int show(const std::string& path, list_form form) {
    const std::optional<std::vector<byte>> text = read_or_say(path);
    if (!text) return list_cannot_run;
    const list_report report = check_list(*text, form);  // for why the list ends where it does
    char number[32];
    for (const list_line& l : read_list_lines(*text, form)) {
        // A UTF-8 word, as full-MIME mode reads it: shown as written, its
        // canonical form taken from its CP932.
        std::optional<std::vector<byte>> from_utf8;
        if (form == list_form::canonical) from_utf8 = read_list_word(l.word).from_utf8;
        const std::string shown = from_utf8 ? show_utf8(l.word) : show_list_word(l.word, false);
        const byte_view cp932 = from_utf8 ? byte_view(*from_utf8) : l.word;
        std::snprintf(number, sizeof number, "%6zu  ", l.line);
        // The form full-MIME mode searches, where it differs.
        const std::vector<byte> canonical = canonical_word(cp932);
        const bool same = canonical.size() == cp932.size() &&
                          std::equal(canonical.begin(), canonical.end(), cp932.begin());
        out(number + ("\"" + shown + "\"" + (same ? "" : "  full-MIME: \"" + show_cp932(canonical) + "\"") + "\n"));
    }
    for (const list_finding& f : report.findings)
        if (f.kind == finding_kind::list_end || f.kind == finding_kind::zero_byte)
            out("-- line " + std::to_string(f.line) + ": " + f.detail + "\n");
    return list_clean;
}

int which(const std::string& program_path) {
    const list_location where = locate_list(program_path, is_system_lead_byte);
    out(where.path + "\n");
    out("  where:  " + where.where + "\n");
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(where.path, ec);
    if (!ec && absolute.string() != where.path) out("  here:   " + absolute.string() + "\n");
    const std::optional<std::vector<byte>> text = load_file(where.path);
    if (!text) {
        out("  state:  cannot be read: " + read_failure_reason(where.path) +
            " (the filter then accepts every message it cannot screen)\n");
        return list_findings;
    }
    out("  state:  readable, " + count(parse_ng_words(*text).size(), "word", "words") + "\n");
    return list_clean;
}

}  // namespace

int run_list(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (!args.empty() && (args[0] == "-h" || args[0] == "--help")) {
        out(list_help_text());
        return list_clean;
    }
    if (!args.empty() && (args[0] == "-V" || args[0] == "--version")) {
        out(list_version_text());
        return list_clean;
    }
    if (args.empty()) {
        std::fputs(list_usage_error("a command is needed: check, convert, show or which").c_str(), stderr);
        return list_cannot_run;
    }
    const std::string command = args[0];
    args.erase(args.begin());
    // convert's and check's options, anywhere before a "--".
    bool force = false, strict = false;
    list_form form = list_form::canonical;
    for (auto a = args.begin(); a != args.end() && *a != "--";) {
        if (command == "convert" && *a == "--force") {
            force = true;
        } else if (command == "check" && *a == "--strict") {
            strict = true;
        } else if ((command == "check" || command == "show") && (*a == "--mode" || a->rfind("--mode=", 0) == 0)) {
            // The mode whose reading is checked, named as the filter's and
            // the milter's --mode name it.
            std::string name = a->size() > 6 ? a->substr(7) : std::string();
            if (*a == "--mode") {
                a = args.erase(a);
                if (a == args.end()) {
                    std::fputs(list_usage_error("--mode needs a value: full-mime or iso-2022-jp").c_str(), stderr);
                    return list_cannot_run;
                }
                name = *a;
            }
            const std::optional<screen_mode> mode = mode_named(name);
            if (!mode) {
                std::fputs(list_usage_error("--mode: '" + name + "' is not full-mime or iso-2022-jp").c_str(), stderr);
                return list_cannot_run;
            }
            form = list_form_for(*mode);
        } else {
            ++a;
            continue;
        }
        a = args.erase(a);
    }
    // "--" ends the options, so that a file named "-x" can be given.
    if (!args.empty() && args[0] == "--") args.erase(args.begin());
    else
        for (const std::string& a : args)
            if (a.size() > 1 && a[0] == '-') {
                std::fputs(list_usage_error("unknown option '" + a + "'").c_str(), stderr);
                return list_cannot_run;
            }
    const auto wrong_count = [&](const char* usage) {
        std::fputs(list_usage_error(std::string("usage: ngscreen-list ") + usage).c_str(), stderr);
        return list_cannot_run;
    };
    if (command == "check" || command == "show") {
        if (args.size() > 1)
            return wrong_count(command == "check" ? "check [--strict] [--mode MODE] [LIST]" : "show [--mode MODE] [LIST]");
        const std::string path = args.empty() ? std::string(ng_list_name) : args[0];
        return command == "check" ? check(path, form, strict) : show(path, form);
    }
    if (command == "convert") {
        if (args.size() != 2) return wrong_count("convert [--force] IN OUT");
        return convert(args[0], args[1], force);
    }
    if (command == "which") {
        if (args.size() != 1) return wrong_count("which PROGRAM-PATH");
        return which(args[0]);
    }
    std::fputs(list_usage_error("unknown command '" + command + "' (check, convert, show or which)").c_str(), stderr);
    return list_cannot_run;
}

}  // namespace ngscreen::list

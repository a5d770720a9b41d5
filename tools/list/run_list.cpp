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

int check(const std::string& path) {
    const std::optional<std::vector<byte>> text = read_or_say(path);
    if (!text) return list_cannot_run;
    const list_report report = check_list(*text);
    for (const list_finding& f : report.findings) out(format_finding(path, f) + "\n");
    const std::vector<std::string> canonical = canonical_findings(path, *text);
    for (const std::string& f : canonical) out(f + "\n");
    const std::size_t findings = report.findings.size() + canonical.size();
    out(path + ": " + count(report.words, "word", "words") + ", " +
        (findings == 0 ? std::string("no finding") : count(findings, "finding", "findings")) + "\n");
    return findings == 0 ? list_clean : list_findings;
}

// A finding about the converted list, told by the line of IN its word came
// from (the converted list drops empty lines, so its lines are not IN's).
list_finding at_source_line(list_finding f, const list_conversion& converted) {
    if (f.line >= 1 && f.line <= converted.source_lines.size()) f.line = converted.source_lines[f.line - 1];
    return f;
}

int convert(const std::string& in, const std::string& out_path, bool force) {
    const std::optional<std::vector<byte>> text = read_or_say(in);
    if (!text) return list_cannot_run;
    const list_conversion converted = convert_word_list(*text);
    if (converted.failure) {
        err(in + ":" + std::to_string(converted.failure->line) + ": " + converted.failure->what + "; '" +
            out_path + "' left as it was");
        return list_cannot_run;
    }
    // The same check the milter runs before it takes a list: a list that
    // would match every message or hold words that never match does not
    // replace the one in use, which a running milter would load within a
    // second.
    const list_report report = check_list(converted.list);
    const std::vector<list_finding> blocking = blocking_findings(report);
    if (!blocking.empty() && !force) {
        std::fflush(stdout);
        for (const list_finding& f : blocking)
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
    // What the new list still holds that a check would report (duplicates,
    // short words; with --force, everything): worth knowing, but written.
    for (const list_finding& f : report.findings) out(format_finding(out_path, f) + "\n");
    return list_clean;
}

int show(const std::string& path) {
    const std::optional<std::vector<byte>> text = read_or_say(path);
    if (!text) return list_cannot_run;
    const std::vector<byte_view> words = parse_ng_words(*text);
    const list_report report = check_list(*text);  // for why the list ends where it does
    char number[32];
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string shown = show_list_word(words[i], i == 0);
        std::snprintf(number, sizeof number, "%6zu  ", i + 1);
        // The form full-MIME mode searches, where it differs.
        const std::vector<byte> form = canonical_word(words[i]);
        const bool same = form.size() == words[i].size() && std::equal(form.begin(), form.end(), words[i].begin());
        out(number + ("\"" + shown + "\"" + (same ? "" : "  full-MIME: \"" + show_cp932(form) + "\"") + "\n"));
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
    // convert's one option, anywhere before a "--".
    bool force = false;
    if (command == "convert") {
        for (auto a = args.begin(); a != args.end() && *a != "--";) {
            if (*a == "--force") {
                force = true;
                a = args.erase(a);
            } else {
                ++a;
            }
        }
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
        if (args.size() > 1) return wrong_count(command == "check" ? "check [LIST]" : "show [LIST]");
        const std::string path = args.empty() ? std::string(ng_list_name) : args[0];
        return command == "check" ? check(path) : show(path);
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

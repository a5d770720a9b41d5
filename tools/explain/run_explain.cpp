// run_explain.cpp — options, list, then either the one-message forms or the
// batch: sources, screening in order, lines, summary.
#include "explain/run_explain.h"

#include <cstdio>
#include <filesystem>
#include <thread>

#include "explain/batch_lines.h"
#include "explain/batch_summary.h"
#include "explain/explain_status.h"
#include "explain/help_text.h"
#include "explain/message_sources.h"
#include "explain/options.h"
#include "explain/ordered_screening.h"
#include "explain/outcome.h"
#include "explain/progress_bar.h"
#include "explain/read_failure.h"
#include "explain/single_report.h"
#include "platform/file_load.h"
#include "platform/lead_byte.h"
#include "platform/program_path.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace ngscreen::explain {

namespace {

void write_out(const std::string& s) { std::fwrite(s.data(), 1, s.size(), stdout); }

void say_error(const std::string& s) { std::fputs(("ngscreen-explain: " + s + "\n").c_str(), stderr); }

std::string cannot_read(const std::string& path) {
    return "cannot read '" + path + "': " + read_failure_reason(path);
}

// Output that could not be written (a full disk, a closed pipe) turns any
// status into explain_cannot_run, and says so.
int finish_output(int status) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        say_error("cannot write the output");
        return explain_cannot_run;
    }
    return status;
}

// The one-message forms: report, --text or --tree.
int explain_one(const explain_options& o, const ng_list& list, const std::string& list_path) {
    const std::string& path = o.paths.front();
    std::optional<file_bytes> message = load_file_bytes(path);
    if (!message) {
        say_error(cannot_read(path));
        return explain_some_unreadable;
    }
    const screen_options screen{.find_first_in_list = !o.text, .want_tree = o.tree, .full_mime = o.full_mime};
    const screen_result result = screen_message(message->bytes(), list, screen);
    if (o.text) {
        std::fwrite(result.text.data(), 1, result.text.size(), stdout);
        return explain_all_screened;
    }
    sjis_display display(terminal_target());
    std::string out;
    if (o.tree) append_tree(out, result.tree, display);
    else append_report(out, path, result, classify(result, list), list, list_path, display);
    write_out(out);
    return explain_all_screened;
}

int explain_many(const explain_options& o, const ng_list& list) {
    const std::vector<message_source> sources = collect_sources(o.paths, o.mbox);
    sjis_display display(o.format == output_format::plain ? terminal_target() : display_target::utf8);
    unsigned jobs = o.jobs;
    if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());

    progress_bar progress(sources.size(), stderr, progress_bar::is_terminal(stderr));
    // Lines going to the terminal that shows the bar pass under it: the bar
    // is wiped before each line and drawn again after it.
    const bool lines_under_bar = progress_bar::is_terminal(stderr) && progress_bar::is_terminal(stdout);
    batch_tally tally;
    std::string line;
    if (o.format == output_format::tsv) write_out(tsv_header());
    screen_in_order(
        sources, list, o.full_mime, jobs,
        [&](std::size_t i, message_outcome&& outcome) {
            line.clear();
            append_batch_line(line, o.format, sources[i], outcome, list, display);
            if (lines_under_bar) progress.clear();
            write_out(line);
            if (lines_under_bar) {
                std::fflush(stdout);
                progress.redraw(i + 1);
            }
            tally.add(outcome);
        },
        [&](std::size_t done) { progress.update(done); });
    progress.clear();

    std::string summary;
    if (o.format == output_format::plain) tally.write_plain(summary, list, display);
    else if (o.format == output_format::json) tally.write_json(summary, list, display);
    write_out(summary);
    return tally.any_unreadable() ? explain_some_unreadable : explain_all_screened;
}

}  // namespace

int run_explain(int argc, const char* const* argv) {
    static char out_buffer[1 << 16];
    std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif

    auto parsed = parse_options(argc, argv);
    if (const usage_error* e = std::get_if<usage_error>(&parsed)) {
        std::fputs(usage_error_text(e->message).c_str(), stderr);
        return explain_cannot_run;
    }
    const explain_options& o = std::get<explain_options>(parsed);
    if (o.help || o.version) {
        write_out(o.help ? help_text() : version_text());
        return finish_output(explain_all_screened);
    }

    const std::string list_path =
        o.list_path ? *o.list_path : ng_list_path(argv[0] ? argv[0] : "", is_system_lead_byte);
    std::optional<std::vector<byte>> list_text = load_file(list_path);
    if (!list_text) {
        say_error(cannot_read(list_path));
        return explain_cannot_run;
    }
    const ng_list list = load_ng_list(std::move(*list_text));

    std::error_code ec;
    const bool one_file = o.paths.size() == 1 && !o.mbox && o.format == output_format::plain &&
                          !std::filesystem::is_directory(o.paths.front(), ec);
    if ((o.text || o.tree) && !one_file) {
        std::fputs(usage_error_text(std::string(o.text ? "--text" : "--tree") + " shows one message file; '" +
                                    o.paths.front() + "' is a folder")
                       .c_str(),
                   stderr);
        return explain_cannot_run;
    }
    return finish_output(one_file ? explain_one(o, list, list_path) : explain_many(o, list));
}

}  // namespace ngscreen::explain

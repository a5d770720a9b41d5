// run_explain.cpp — options, list, then either the one-message forms or the
// batch: sources, screening in order, lines, summary.
#include "explain/run_explain.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "base/segment.h"
#include "base/segment.h"
#include "explain/batch_lines.h"
#include "explain/batch_summary.h"
#include "explain/explain_status.h"
#include "explain/help_text.h"
#include "explain/match_origin.h"
#include "explain/message_sources.h"
#include "explain/options.h"
#include "explain/ordered_screening.h"
#include "explain/outcome.h"
#include "explain/progress_bar.h"
#include "platform/read_failure.h"
#include "explain/single_report.h"
#include "explain/part_notes.h"
#include "explain/word_probe.h"
#include "inspect/cp932_text.h"
#include "transform/canonical/canonical_form.h"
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

// --word: the word as asked, its CP932 bytes and whether the list holds
// it, then why it is or is not found. In full-MIME mode the list and the
// screening text are in canonical form, so the word is put in it too
// ("VIAGRA" is looked for as "viagra"), and the line says so when that
// changes it.
void append_word_probe(std::string& out, const std::string& utf8, const screen_result& result, const ng_list& list,
                       screen_mode mode, const sjis_display& display) {
    std::vector<byte> word = list::utf8_to_cp932(bytes_of(utf8)).bytes;
    const std::vector<byte> as_written = word;
    if (mode == screen_mode::full_mime) word.resize(canonicalize_cp932(word));
    std::size_t line = 0;
    for (std::size_t i = 0; i < list.words.size() && !line; ++i)
        if (std::equal(list.words[i].begin(), list.words[i].end(), word.begin(), word.end())) line = list.origins[i].line;
    const std::string indent(13, ' ');
    out += "  --word:    \"" + list::show_utf8(bytes_of(utf8)) + "\" (" + list::hex_bytes(as_written) + "), ";
    if (word != as_written)
        out += "canonical form \"" + display.show(word) + "\" (" + list::hex_bytes(word) + "), ";
    out += (line ? "line " + std::to_string(line) + " of the list" : std::string("not in the list")) + "\n";
    const std::vector<part_note> notes = describe_parts(result.tree, match_origins(result).walk_text());
    for (const std::string& l : probe_word(bytes_of(utf8), word, result, notes)) out += indent + l + "\n";
}

// The one-message forms: report, --text or --tree.
// What the other mode answers for the same message, as a report line, when
// its verdict or its reason differs from this mode's (empty otherwise).
std::string other_mode_line(screen_mode mode, byte_view message, const std::vector<byte>& list_text,
                            const message_outcome& here, sjis_display& display) {
    const screen_mode other = other_mode(mode);
    const ng_list other_list = load_ng_list(list_text, list_form_for(other));
    std::vector<byte> copy(message.begin(), message.end());
    const screen_result r = screen_message(copy, other_list, screen_options{.find_first_in_list = true, .mode = other});
    const message_outcome there = classify(r, other_list);
    if (there.verdict == here.verdict && there.reason == here.reason &&
        (there.reason != reason_kind::ng_word || there.word == here.word))
        return {};
    std::string line = other == screen_mode::full_mime ? "full-MIME mode" : "the ISO-2022-JP mode";
    line += there.verdict == verdict_kind::reject ? " would reject: " : " would accept: ";
    if (there.reason == reason_kind::ng_word)
        line += "NG word on line " + std::to_string(there.word + 1) + " of the list (\"" +
                display.show(other_list.words[there.word]) + "\")";
    else
        line += reason_words(there.reason, other);
    return line;
}

int explain_one(const explain_options& o, const ng_list& list, const std::vector<byte>& list_text,
                const std::string& list_path) {
    const std::string& path = o.paths.front();
    std::vector<byte> from_stdin;
    std::optional<file_bytes> message;
    if (path == "-") {
        from_stdin = read_standard_input();
    } else if (!(message = load_file_bytes(path))) {
        say_error(cannot_read(path));
        return explain_some_unreadable;
    }
    // The report names the parts, so it needs the tree as --tree does.
    const screen_options screen{.find_first_in_list = !o.text,
                                .want_tree = !o.text,
                                .mode = o.mode,
                                // The report shows a match as the walk wrote it.
                                .keep_text_before_canonical = o.before_canonical || (o.mode == screen_mode::full_mime && !o.text)};
    const std::span<byte> bytes = message ? message->bytes() : std::span<byte>(from_stdin);
    // The walk uses the message as scratch: the other mode reads a copy.
    const std::vector<byte> original =
        o.text || o.tree ? std::vector<byte>{} : std::vector<byte>(bytes.begin(), bytes.end());
    const screen_result result = screen_message(bytes, list, screen);
    if (o.text) {
        std::vector<byte> text = o.before_canonical ? result.text_before_canonical : result.text;
        // Full-MIME mode: each segment boundary (base/segment.h) shown as a
        // line end.
        if (o.mode == screen_mode::full_mime) std::replace(text.begin(), text.end(), segment_boundary, byte('\n'));
        std::fwrite(text.data(), 1, text.size(), stdout);
        return explain_all_screened;
    }
    sjis_display display(terminal_target());
    std::string out;
    if (o.tree) append_tree(out, result.tree, result.tree_left_out, display);
    else {
        const message_outcome here = classify(result, list);
        append_report(out, path == "-" ? "(standard input)" : path, result, here, list, list_path, o.mode, display,
                      other_mode_line(o.mode, original, list_text, here, display));
    }
    if (o.word && !o.tree) append_word_probe(out, *o.word, result, list, o.mode, display);
    write_out(out);
    return explain_all_screened;
}

int explain_many(const explain_options& o, const ng_list& list, const std::string& list_path) {
    const std::vector<message_source> sources = collect_sources(o.paths, o.mbox);
    sjis_display display(o.format == output_format::plain ? terminal_target() : display_target::utf8);
    unsigned jobs = o.jobs;
    if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());

    progress_bar progress(sources.size(), stderr, progress_bar::is_terminal(stderr));
    // Lines going to the terminal that shows the bar pass under it: the bar
    // is wiped before each line and drawn again after it.
    const bool lines_under_bar = progress_bar::is_terminal(stderr) && progress_bar::is_terminal(stdout);
    batch_tally tally;
    // The summary counts every word each message holds, not only the one
    // that decided it; tsv has no summary and needs none of it.
    const word_occurrences occurrences(o.format == output_format::tsv ? std::vector<byte_view>{} : list.words);
    std::string line;
    if (o.format == output_format::tsv) write_out(tsv_header());
    screen_in_order(
        sources, list, o.mode, jobs,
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
        [&](std::size_t done) { progress.update(done); }, &occurrences);
    progress.clear();

    std::string summary;
    if (o.format == output_format::plain) tally.write_plain(summary, list, list_path, o.mode, display);
    else if (o.format == output_format::json) tally.write_json(summary, list, list_path, o.mode, display);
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
    if (o.word) {
        const list::cp932_conversion w = list::utf8_to_cp932(bytes_of(*o.word));
        if (w.stopped_at) {
            std::fputs(usage_error_text("--word: " + list::describe_char(bytes_of(*o.word), *w.stopped_at) +
                                        (w.stopped_at->valid ? " has no CP932 code" : " is no UTF-8"))
                           .c_str(),
                       stderr);
            return explain_cannot_run;
        }
    }

    const std::string list_path =
        o.list_path ? *o.list_path : ng_list_path(argv[0] ? argv[0] : "", is_system_lead_byte);
    std::optional<std::vector<byte>> list_text = load_file(list_path);
    if (!list_text) {
        say_error(cannot_read(list_path));
        return explain_cannot_run;
    }
    // The other mode's list, for the one-message report's comparison.
    const std::vector<byte> list_copy = *list_text;
    const ng_list list = load_ng_list(std::move(*list_text), list_form_for(o.mode));

    std::error_code ec;
    const bool one_file = o.paths.size() == 1 && !o.mbox && o.format == output_format::plain &&
                          (o.paths.front() == "-" || !std::filesystem::is_directory(o.paths.front(), ec));
    if ((o.text || o.tree) && !one_file) {
        std::fputs(usage_error_text(std::string(o.text ? "--text" : "--tree") + " shows one message file; '" +
                                    o.paths.front() + "' is a folder")
                       .c_str(),
                   stderr);
        return explain_cannot_run;
    }
    return finish_output(one_file ? explain_one(o, list, list_copy, list_path) : explain_many(o, list, list_path));
}

}  // namespace ngscreen::explain

// options.cpp — one pass over the arguments; an option that takes a value
// takes the next argument whatever it looks like ("--list -x" reads "-x").
#include "explain/options.h"

#include <charconv>
#include <string_view>

namespace ngscreen::explain {

namespace {

// from_chars takes no sign, space or trailing text, and it fails on overflow. So "4" gives 4,
// while "+4", "-4", "4x", "", "0" and anything above max_jobs give nullopt.
std::optional<unsigned> parse_jobs(std::string_view s) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc{} || end != s.data() + s.size() || value < 1 || value > max_jobs) return std::nullopt;
    return value;
}

std::optional<output_format> parse_format(std::string_view s) {
    // Names match exactly, case included, so "JSON" is refused.
    if (s == "plain") return output_format::plain;
    if (s == "tsv") return output_format::tsv;
    if (s == "json") return output_format::json;
    return std::nullopt;
}

}  // namespace

std::variant<explain_options, usage_error> parse_options(int argc, const char* const* argv) {
    explain_options o;
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        // A null entry is read as an empty string, which the test below makes a path.
        const std::string_view arg = argv[i] ? argv[i] : "";
        // A path is any argument shorter than two characters ("-" included) or not starting with
        // '-'. After "--", every argument is a path.
        if (options_ended || arg.size() < 2 || arg[0] != '-') {
            o.paths.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        // The option's name and, for "--name=value", its value.
        std::string_view name = arg;
        std::optional<std::string_view> inline_value;
        // Only -j takes a value glued to it. "-j4" is -j with "4", and "-jx" is -j with "x", which
        // parse_jobs refuses. Bundles such as "-hV" stay whole and are unknown.
        if (arg.size() > 2 && arg.starts_with("-j") && !arg.starts_with("--")) {
            name = "-j";  // "-j4", as make takes it
            inline_value = arg.substr(2);
        } else if (arg.starts_with("--")) {
            // Long options split at the first '=': "--list=a=b" is --list with "a=b". "--text=" is
            // --text with an empty value, refused just below.
            if (const std::size_t eq = arg.find('='); eq != std::string_view::npos) {
                name = arg.substr(0, eq);
                inline_value = arg.substr(eq + 1);
            }
        }
        const bool takes_value =
            name == "--list" || name == "--format" || name == "--jobs" || name == "-j" || name == "--word" ||
            name == "--mode";
        if (!takes_value && inline_value) return usage_error{"option '" + std::string(name) + "' takes no value"};
        std::string_view value;
        if (takes_value) {
            if (inline_value) {
                value = *inline_value;
            } else if (i + 1 < argc && argv[i + 1]) {
                // The next argument is taken whatever it is, "--" or an option name included, and
                // the loop skips over it.
                value = argv[++i];
            } else {
                return usage_error{"option '" + std::string(name) + "' needs a value"};
            }
        }
        // Repeated options overwrite: the last --list, --word, --format or --jobs wins. --mode and
        // --full-mime set the same field, so the later of them decides.
        if (name == "--list") {
            // An empty value, as from "--list=", is refused here.
            if (value.empty()) return usage_error{"--list needs a file name"};
            o.list_path = std::string(value);
        } else if (name == "--word") {
            if (value.empty()) return usage_error{"--word needs a word"};
            o.word = std::string(value);
        } else if (name == "--format") {
            const std::optional<output_format> f = parse_format(value);
            if (!f) return usage_error{"--format takes plain, tsv or json, not '" + std::string(value) + "'"};
            o.format = *f;
        } else if (name == "--jobs" || name == "-j") {
            const std::optional<unsigned> n = parse_jobs(value);
            if (!n)
                return usage_error{"--jobs takes a whole number from 1 to " + std::to_string(max_jobs) + ", not '" +
                                   std::string(value) + "'"};
            o.jobs = *n;
        } else if (name == "--text") {
            o.text = true;
        } else if (name == "--full-mime") {
            o.mode = screen_mode::full_mime;
        } else if (name == "--mode") {
            const std::optional<screen_mode> m = mode_named(value);
            if (!m) return usage_error{"--mode takes full-mime or iso-2022-jp, not '" + std::string(value) + "'"};
            o.mode = *m;
        } else if (name == "--before-canonical") {
            o.before_canonical = true;
        } else if (name == "--tree") {
            o.tree = true;
        } else if (name == "--mbox") {
            o.mbox = true;
        } else if (name == "-h" || name == "--help") {
            o.help = true;
        } else if (name == "-V" || name == "--version") {
            o.version = true;
        } else {
            // The whole argument is quoted, value and all, as in "unknown option '--foo=1'".
            return usage_error{"unknown option '" + std::string(arg) + "'"};
        }
    }
    // Help and version skip every check below, so "--help --text --tree" with no path is not an
    // error.
    if (o.help || o.version) return o;
    if (o.text && o.tree) return usage_error{"--text and --tree cannot be given together"};
    // This is checked after the loop, so --before-canonical may come before or after --text and
    // --full-mime.
    if (o.before_canonical && !(o.text && o.mode == screen_mode::full_mime))
        return usage_error{"--before-canonical shows the text of --text --full-mime: give both"};
    if (o.text || o.tree) {
        const std::string which = o.text ? "--text" : "--tree";
        if (o.mbox) return usage_error{which + " shows one message file, not an mbox"};
        if (o.format != output_format::plain) return usage_error{which + " cannot be given with --format"};
        if (o.paths.size() != 1)
            return usage_error{which + " shows one message: give one PATH, not " + std::to_string(o.paths.size())};
    }
    if (o.word) {
        if (o.text || o.tree) return usage_error{std::string("--word cannot be given with ") + (o.text ? "--text" : "--tree")};
        if (o.mbox || o.format != output_format::plain || o.paths.size() != 1)
            return usage_error{"--word explains one message file: give one PATH, without --mbox or --format"};
    }
    if (o.paths.empty()) return usage_error{"no message given"};
    return o;
}

}  // namespace ngscreen::explain

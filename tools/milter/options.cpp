// options.cpp — a hand-written loop over the arguments: each option takes
// its value from "=VALUE" or from the next argument.
#include "milter/options.h"

#include <charconv>
#include <limits>

namespace ngscreen::milter {

// The match is exact and case-sensitive, so "Reject" gives nothing.
std::optional<action> parse_action(std::string_view text) {
    if (text == "reject") return action::reject;
    if (text == "tempfail") return action::tempfail;
    if (text == "quarantine") return action::quarantine;
    if (text == "tag") return action::tag;
    if (text == "accept") return action::accept;
    return std::nullopt;
}

std::string_view action_name(action a) {
    switch (a) {
    case action::reject: return "reject";
    case action::tempfail: return "tempfail";
    case action::quarantine: return "quarantine";
    case action::tag: return "tag";
    case action::accept: return "accept";
    }
    // Reached only for a value outside the enumerators, such as one made by a cast.
    return "accept";
}

namespace {

// Allows bytes 0x20 through 0x7E only. Where char is signed, bytes of 0x80 and above are negative
// and fail the first test, so non-ASCII text is refused as well.
bool printable_ascii(std::string_view s) {
    for (const char c : s)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

// One trailing K, M or G, in either case, multiplies by a power of 1024: "10K" gives 10240 and
// "2M" gives 2097152. "10KB" ends in B, so it is read whole and fails at the K.
std::optional<std::size_t> parse_size(std::string_view text) {
    std::size_t scale = 1;
    if (!text.empty()) {
        switch (text.back()) {
        case 'K': case 'k': scale = std::size_t{1} << 10; break;
        case 'M': case 'm': scale = std::size_t{1} << 20; break;
        case 'G': case 'g': scale = std::size_t{1} << 30; break;
        default: break;
        }
        if (scale != 1) text.remove_suffix(1);
    }
    std::size_t n = 0;
    // Emptiness is checked after the suffix is removed, so both "" and a bare "M" give nothing.
    if (text.empty()) return std::nullopt;
    // from_chars into an unsigned type accepts no sign, so "-1" and "+1" are refused.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // The product is checked before it is computed. With a 64-bit size_t, "17179869184G" (2^34
    // times 2^30) would overflow and is refused.
    if (n > std::numeric_limits<std::size_t>::max() / scale) return std::nullopt;
    return n * scale;
}

}  // namespace

// Arguments are read left to right, and parsing stops at the first error. A later value of an
// option overwrites an earlier one, except --skip-network, which adds another network. Each option
// takes "--name=value" or "--name value".
std::variant<milter_options, usage_error> parse_options(int argc, const char* const* argv) {
    milter_options o;
    for (int i = 1; i < argc; ++i) {
        // A null argv entry becomes empty text, which then fails the "--" test as an unexpected
        // argument.
        const std::string_view arg = argv[i] ? argv[i] : "";
        // --help and --version only set flags and parsing goes on, so a later bad argument still
        // gives a usage error.
        if (arg == "-h" || arg == "--help") {
            o.help = true;
            continue;
        }
        if (arg == "-V" || arg == "--version") {
            o.version = true;
            continue;
        }
        if (arg == "--syslog") {
            o.syslog = true;
            continue;
        }
        if (arg == "--screen-authenticated") {
            o.screen_authenticated = true;
            continue;
        }
        if (arg == "--full-mime") {
            o.mode = screen_mode::full_mime;
            continue;
        }
        // Anything not starting with "--" ends parsing here, including a single-dash option other
        // than -h and -V.
        if (arg.substr(0, 2) != "--") return usage_error{"unexpected argument '" + std::string(arg) + "'"};
        // The name is everything before the first '=', so "--list=a=b" gives name "--list" and
        // value "a=b".
        const std::size_t eq = arg.find('=');
        const std::string_view name = arg.substr(0, eq);
        std::string_view value;
        if (eq != std::string_view::npos) {
            value = arg.substr(eq + 1);
        } else {
            // Only options that take a value may take the next argument. A misspelt "--lst path"
            // is refused here instead of swallowing "path".
            if (name != "--socket" && name != "--list" && name != "--mode" && name != "--on-ng-word" && name != "--on-no-japanese" &&
                name != "--on-too-large" && name != "--on-too-deep" && name != "--ng-word-reply" &&
                name != "--no-japanese-reply" && name != "--too-large-reply" && name != "--too-deep-reply" && name != "--tag-header" && name != "--skip-network" &&
                name != "--max-size" && name != "--timeout" && name != "--max-connections" &&
                name != "--stats-file" &&
                name != "--stats-interval" && name != "--socket-group" && name != "--socket-mode")
                return usage_error{"unknown option '" + std::string(arg) + "'"};
            // The next argument is taken whatever it looks like, so "--list --syslog" sets the
            // list path to "--syslog".
            if (i + 1 >= argc || argv[i + 1] == nullptr) return usage_error{std::string(name) + " needs a value"};
            value = argv[++i];
        }
        const std::string v(value);
        // Builds, for example, "--timeout: 'abc' is not a number of seconds above 0".
        auto bad = [&](std::string_view accepted) {
            return usage_error{std::string(name) + ": '" + v + "' is not " + std::string(accepted)};
        };
        if (name == "--socket") {
            // Only the prefix is checked here; the rest of the address is not examined by this
            // parser.
            if (v.rfind("unix:", 0) != 0 && v.rfind("local:", 0) != 0 && v.rfind("inet:", 0) != 0 &&
                v.rfind("inet6:", 0) != 0)
                return bad("unix:/path, inet:PORT@HOST or inet6:PORT@HOST");
            o.socket = v;
        } else if (name == "--mode") {
            const std::optional<screen_mode> m = mode_named(v);
            if (!m) return bad("full-mime or iso-2022-jp");
            o.mode = *m;
        } else if (name == "--list") {
            if (v.empty()) return bad("a path");
            o.list_path = v;
        } else if (name == "--on-ng-word" || name == "--on-no-japanese" || name == "--on-too-large" ||
                   name == "--on-too-deep") {
            // The four action options share one parser; the conditional expression below picks
            // which field receives the result.
            const std::optional<action> a = parse_action(v);
            if (!a) return bad("reject, tempfail, quarantine, tag or accept");
            (name == "--on-ng-word"       ? o.on_ng_word
             : name == "--on-no-japanese" ? o.on_no_japanese
             : name == "--on-too-large"   ? o.on_too_large
                                          : o.on_too_deep) = *a;
        } else if (name == "--ng-word-reply" || name == "--no-japanese-reply" || name == "--too-large-reply" ||
                   name == "--too-deep-reply") {
            // Printable ASCII shuts out CR, LF and every other control byte, so a reply text stays
            // on one line.
            if (v.empty() || !printable_ascii(v)) return bad("a non-empty text of printable ASCII");
            (name == "--ng-word-reply"       ? o.ng_word_reply
             : name == "--no-japanese-reply" ? o.no_japanese_reply
             : name == "--too-large-reply"   ? o.too_large_reply
                                             : o.too_deep_reply) = v;
        } else if (name == "--tag-header") {
            // Either a colon or a space is refused, because both would end a header field name.
            if (v.empty() || !printable_ascii(v) || v.find_first_of(": ") != std::string::npos)
                return bad("a header field name (printable ASCII, no ':' or space)");
            o.tag_header = v;
        } else if (name == "--skip-network") {
            const std::optional<client_network> n = parse_client_network(v);
            if (!n) return bad("an IPv4 or IPv6 network such as 10.0.0.0/8 or 2001:db8::/32");
            // Each use adds one more network to the list.
            o.skip_networks.push_back(*n);
        } else if (name == "--max-size") {
            const std::optional<std::size_t> n = parse_size(v);
            // A zero size is refused along with text that does not parse.
            if (!n || *n == 0) return bad("a size in bytes above 0 (a K, M or G suffix is allowed)");
            o.max_size = *n;
        } else if (name == "--timeout") {
            int n = 0;
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            // from_chars into int accepts a leading '-', so "-5" parses and is then refused by n <
            // 1. A number too large for int gives an error code and is refused too.
            if (v.empty() || ec != std::errc() || end != v.data() + v.size() || n < 1) return bad("a number of seconds above 0");
            o.timeout_seconds = n;
        } else if (name == "--max-connections") {
            std::size_t n = 0;
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            // A size_t accepts no sign, and zero is refused by n < 1.
            if (v.empty() || ec != std::errc() || end != v.data() + v.size() || n < 1)
                return bad("a number of connections above 0");
            o.max_connections = n;
        } else if (name == "--stats-file") {
            if (v.empty()) return bad("a path");
            o.stats_file = v;
        } else if (name == "--stats-interval") {
            int n = 0;
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (v.empty() || ec != std::errc() || end != v.data() + v.size() || n < 1) return bad("a number of seconds above 0");
            o.stats_interval = n;
        } else if (name == "--socket-group") {
            if (v.empty() || !printable_ascii(v) || v.find(' ') != std::string::npos) return bad("a group name or number");
            o.socket_group = v;
        } else if (name == "--socket-mode") {
            unsigned mode = 0;
            // Base 8, so "0660" and "660" both give 0660. "0999" stops at the 9 and is refused.
            // The 0777 cap refuses "1777", so the setuid, setgid and sticky bits cannot be set.
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), mode, 8);
            if (v.empty() || ec != std::errc() || end != v.data() + v.size() || mode > 0777)
                return bad("an octal mode from 0 to 0777, such as 0660");
            o.socket_mode = static_cast<mode_t>(mode);
        } else {
            // Reached when "--name=value" uses a name not handled above, including a flag given a
            // value, such as "--syslog=yes".
            return usage_error{"unknown option '" + std::string(name) + "'"};
        }
    }
    // This check comes after the loop, so --socket may come before or after --socket-group and
    // --socket-mode.
    if ((o.socket_group || o.socket_mode) && o.socket.rfind("unix:", 0) != 0 && o.socket.rfind("local:", 0) != 0)
        return usage_error{"--socket-group and --socket-mode apply to a Unix socket only (--socket unix:/path)"};
    return o;
}

// The defaults named in this text are written into it, not read from milter_options, so they must
// be kept in step by hand.
std::string help_text() {
    return R"(Usage: ngscreen-milter [OPTION]...
Screens mail at the mail server, during SMTP, with the ngscreen filter's own
core, in full-MIME mode (mail in UTF-8, Shift_JIS, EUC-JP or ISO-2022-JP):
a message with an NG word, or with no Japanese text, gets the action set
for that reason. Speaks the milter protocol; runs in the foreground. A list
that is not whole (a word cut short, bytes of no character, most of its
words gone) or would match every message or miss words of its own is never
used: the milter does not start with it, and keeps the list in use when the
file changes to such a list or on SIGHUP. Tidy findings (duplicates, short
words, ...) are logged and the list is used.

  ngscreen-milter --socket inet:8898@127.0.0.1 \
      --list /usr/local/libexec/ngscreen/NGWORD.txt

Options:
  --socket WHERE           where to listen: unix:/path, inet:PORT@HOST or
                           inet6:PORT@HOST (default inet:8898@127.0.0.1);
                           a Unix socket another milter answers on is never
                           taken over
  --socket-group GROUP     group of the Unix socket (the mail server's)
  --socket-mode MODE       mode of the Unix socket, octal (0660)
  --list PATH              the NG-word list, UTF-8 or Shift_JIS (default:
                           NGWORD.txt beside the program); reread when it
                           changes and has been still for a second, and on
                           SIGHUP
  --on-ng-word ACTION      action for a message with an NG word (reject)
  --on-no-japanese ACTION  action for a message with no Japanese text (tag)
  --on-too-large ACTION    action for a message past --max-size, which is not
                           screened (tag: X-NGScreen: unscreened;
                           reason=too-large)
  --on-too-deep ACTION     action for a message whose MIME structure goes
                           deeper than full-MIME mode reads (reject)
                           ACTION: reject (550 5.7.1), tempfail (451 4.7.1),
                           quarantine (the server's hold queue), tag (accept
                           and add a header field), accept (log only)
  --ng-word-reply TEXT     reply text for an NG word
  --no-japanese-reply TEXT reply text for no Japanese text
  --too-large-reply TEXT   reply text for a message past --max-size
  --too-deep-reply TEXT    reply text for a message too deep to screen
  --tag-header NAME        field added by the tag action (X-NGScreen)
  --skip-network CIDR      do not screen mail from these clients; repeatable,
                           IPv4 or IPv6 (10.0.0.0/8, 2001:db8::/32, ::1)
  --screen-authenticated   screen mail from authenticated senders too
  --mode MODE              full-mime (the default): screen as
                           'ngscreen --full-mime' does, every charset to
                           CP932, every MIME structure; iso-2022-jp: screen
                           as plain 'ngscreen' does, ISO-2022-JP text only,
                           mail in any other charset having no Japanese text
  --full-mime              the same as --mode full-mime
  --max-size BYTES         largest message screened (10240000; K, M, G)
  --timeout SECONDS        close a connection silent this long (330: past
                           Postfix's own 300-second waits)
  --max-connections N      connections open at once; past it a new one is
                           closed at once, so the server applies its
                           milter_default_action (the descriptor limit less
                           64, at most 4000)
  --stats-file PATH        write counters there in the Prometheus text format
                           (for the node exporter's textfile collector)
  --stats-interval SECONDS how often to write the stats file (60); it is
                           written at exit too
  --syslog                 log to syslog (facility mail), not standard error
  -h, --help               this text
  -V, --version            the version

Exit status: 0 after SIGTERM or SIGINT; 1 when the list cannot be read or
is not used at start, or the socket cannot be opened; 2 for a usage error.
)";
}

}  // namespace ngscreen::milter

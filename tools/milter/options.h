// options.h — the command line of ngscreen-milter, parsed into one struct.
// In: the argument vector. Out: the options, or a one-line usage error (no
//   program name in front: the caller adds it and the pointer to --help).
// Accepted, each as "--name VALUE" or "--name=VALUE":
//   --socket WHERE         libmilter's form: unix:/path, inet:PORT@HOST,
//                          inet6:PORT@HOST (default inet:8898@127.0.0.1)
//   --list PATH            the word list (default: NGWORD.txt beside the
//                          program, found as the filter finds it)
//   --on-ng-word ACTION    reject | tempfail | quarantine | tag | accept
//   --on-no-japanese ACTION
//   --on-too-large ACTION  for messages past --max-size (not screened;
//                          tagged by default)
//   --on-too-deep ACTION   full-MIME mode: for messages whose structure
//                          goes deeper than the walk reads (default reject)
//   --ng-word-reply TEXT, --no-japanese-reply TEXT, --too-large-reply TEXT,
//   --too-deep-reply TEXT
//                          the text after "550 5.7.1" (or "451 4.7.1")
//   --tag-header NAME      the field the tag action adds (X-NGScreen)
//   --skip-network CIDR    repeatable; IPv4 or IPv6, a bare address is a host
//   --screen-authenticated screen authenticated senders too
//   --mode MODE            full-mime (the default, as "ngscreen --full-mime")
//                          or iso-2022-jp (as plain "ngscreen": ISO-2022-JP
//                          text only)
//   --full-mime            the same as --mode full-mime
//   --socket-group GROUP, --socket-mode MODE
//                          a Unix socket's group (name or number) and mode
//                          (octal, 0 to 0777); only with a unix: socket
//   --max-size BYTES       plain bytes, or with a K, M or G suffix (1024s)
//   --timeout SECONDS      how long a connection may stay silent before it
//                          is closed (libmilter's; 330, past Postfix's own
//                          300-second waits)
//   --max-connections N    connections open at once; past it a new one is
//                          closed at once (connection_gate.h; default from
//                          the descriptor limit)
//   --stats-file PATH      counters in the Prometheus text format, written
//                          atomically (milter_stats.h)
//   --stats-interval SECONDS  how often the stats file is written (60); it
//                          is written at exit too
//   --syslog, -h/--help, -V/--version
// Checks made here: every value is present and well formed; reply texts are
//   printable ASCII (a mail server reply cannot carry other bytes) and a
//   header name is printable ASCII without ":" or spaces; no other argument.
// Example: {"ngscreen-milter", "--on-ng-word=tag", "--skip-network", "::1"}.
#pragma once

#include <cstddef>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/screen_mode.h"
#include "milter/client_networks.h"

namespace ngscreen::milter {

enum class action { reject, tempfail, quarantine, tag, accept };

std::optional<action> parse_action(std::string_view text);
std::string_view action_name(action a);

struct milter_options {
    std::string socket = "inet:8898@127.0.0.1";
    std::optional<std::string> list_path;
    action on_ng_word = action::reject;
    action on_no_japanese = action::tag;
    // A message past --max-size is kept unscreened but marked, so a rule
    // downstream can tell it from mail that was screened and passed.
    action on_too_large = action::tag;
    action on_too_deep = action::reject;
    std::string ng_word_reply = "Message refused: it contains a word that is not accepted here";
    std::string no_japanese_reply = "Message refused: it holds no Japanese text";
    std::string too_large_reply = "Message too large to be screened";
    std::string too_deep_reply = "Message refused: its structure is too deep to screen";
    std::string tag_header = "X-NGScreen";
    std::vector<client_network> skip_networks;
    bool screen_authenticated = false;
    // Full-MIME mode unless --mode iso-2022-jp: mail as it arrives today is
    // in UTF-8 as often as in ISO-2022-JP, and the ISO-2022-JP mode would
    // refuse all of it as having no Japanese text whatever it says.
    screen_mode mode = screen_mode::full_mime;
    std::optional<std::string> socket_group;
    std::optional<mode_t> socket_mode;
    std::size_t max_size = 10240000;  // the mail server's own default limit
    // Past Postfix's own waits (smtpd_timeout and milter_content_timeout,
    // 300 s each), so a connection the server still uses is never cut.
    int timeout_seconds = 330;
    std::optional<std::size_t> max_connections;
    std::optional<std::string> stats_file;
    int stats_interval = 60;
    bool syslog = false;
    bool help = false;
    bool version = false;
};

struct usage_error {
    std::string message;
};

std::variant<milter_options, usage_error> parse_options(int argc, const char* const* argv);

std::string help_text();

}  // namespace ngscreen::milter

// main.cpp — ngscreen-milter's entry: options, the list, the socket, then
// libmilter's loop on a thread of its own while this thread watches the
// list (once a second, and on SIGHUP), writes the stats file when one is
// asked for (every --stats-interval seconds and at exit) and waits for
// SIGTERM or SIGINT.
//
// libmilter stops the whole milter when its own signal thread receives
// SIGHUP. That thread is started inside smfi_main() with the signals
// blocked in the thread that called it, and a process-wide signal goes to
// the main thread first whenever the main thread has it unblocked. So
// smfi_main() runs on a second thread started with HUP, TERM and INT
// blocked, and this thread keeps them unblocked, with handlers that only
// set a flag: SIGHUP rereads the list here and never reaches libmilter.
//
// At start the descriptor limit is raised to what the system allows (one
// line says so), the connection cap is set from it (connection_gate.h),
// libmilter's calls are routed through libmilter_hooks.h, and the
// allocator is told to give big blocks back to the system when they are
// freed (a message's bytes are one such block).
#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <variant>

#include <libmilter/mfapi.h>

#include "base/cpu_features.h"
#include "milter/connection_gate.h"
#include "milter/libmilter_hooks.h"
#include "milter/list_holder.h"
#include "milter/listen_socket.h"
#include "milter/log_line.h"
#include "milter/log_sink.h"
#include "milter/milter_socket.h"
#include "milter/milter_stats.h"
#include "milter/options.h"
#include "milter/screening_milter.h"
#include "platform/lead_byte.h"
#include "platform/program_path.h"

namespace {

using namespace ngscreen::milter;

constexpr int exit_ok = 0;
constexpr int exit_failure = 1;
constexpr int exit_usage = 2;

volatile sig_atomic_t reload_asked = 0;
volatile sig_atomic_t stop_asked = 0;

void on_reload_signal(int) { reload_asked = 1; }
void on_stop_signal(int) { stop_asked = 1; }

void set_handler(int sig, void (*handler)(int)) {
    struct sigaction sa{};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
}

// A stats file that cannot be written is said once, and again only after
// it could be written in between.
void write_stats(const milter_stats& stats, const milter_options& options, const log_sink& log, bool& failing) {
    if (!options.stats_file) return;
    const std::optional<std::string> error = stats.write_file(*options.stats_file, options);
    if (error && !failing) log.write("stats file " + log_value(*options.stats_file) + ": " + *error);
    failing = error.has_value();
}

void remove_socket_file(const std::string& where) {
    if (const std::optional<std::string> path = unix_socket_path(where)) unlink(path->c_str());
}

// The soft descriptor limit raised to the hard one (systemd starts a
// service at 1024 unless its unit says LimitNOFILE=); the limit in force
// afterwards, and the line that says so.
std::pair<std::size_t, std::string> raise_descriptor_limit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return {1024, "descriptor limit unknown: 1024 assumed"};
    // A hard limit of "unlimited" is still bounded by the kernel's nr_open.
    constexpr rlim_t most = rlim_t{1} << 20;
    const rlim_t before = limit.rlim_cur;
    const rlim_t wanted = limit.rlim_max == RLIM_INFINITY ? most : std::min(limit.rlim_max, most);
    if (before != RLIM_INFINITY && before < wanted) {
        rlimit raised = limit;
        raised.rlim_cur = wanted;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    const std::size_t now = limit.rlim_cur == RLIM_INFINITY ? most : static_cast<std::size_t>(limit.rlim_cur);
    std::string line = "descriptor limit " + std::to_string(now);
    if (now != before) line += " (raised from " + std::to_string(before) + ")";
    return {now, line};
}

void write_refresh(const log_sink& log, const list_holder::refresh_result& r) {
    for (const std::string& line : r.findings) log.write(line);
    if (!r.message.empty()) log.write(r.message);
}

int run(int argc, char** argv) {
    const auto parsed = parse_options(argc, argv);
    if (const auto* e = std::get_if<usage_error>(&parsed)) {
        std::cerr << "ngscreen-milter: " << e->message << "\nTry 'ngscreen-milter --help' for more information.\n";
        return exit_usage;
    }
    const milter_options& options = std::get<milter_options>(parsed);
    if (options.help) {
        std::cout << help_text();
        return exit_ok;
    }
    if (options.version) {
        std::cout << "ngscreen-milter " NGSCREEN_VERSION "\n" << ngscreen::simd::paths_line() << "\n";
        return exit_ok;
    }

    // A Unix socket file that a running milter answers on is never taken
    // over (both would run, one unreachable): said first, as the one line.
    if (const std::string claimed = claim_unix_socket(options.socket); !claimed.empty()) {
        std::cerr << "ngscreen-milter: cannot listen on " << options.socket << ": " << claimed << "\n";
        return exit_failure;
    }
    const log_sink log(options.syslog);
    install_libmilter_hooks(nullptr, &log);
    // Blocks of 256 KB and more (a message's bytes, the screening's work
    // areas) are mapped for themselves and unmapped when freed, so what a
    // big message needed goes back to the system when it ends; without
    // this glibc raises the threshold after the first such block is freed
    // and keeps the next ones in its heaps.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
    const auto [descriptor_limit, limit_line] = raise_descriptor_limit();
    std::size_t cap = default_connection_cap(descriptor_limit);
    std::string cap_note = " (from the descriptor limit)";
    if (options.max_connections) {
        cap = std::min(*options.max_connections, largest_connection_cap(descriptor_limit));
        cap_note = cap < *options.max_connections ? " (--max-connections " +
                                                        std::to_string(*options.max_connections) +
                                                        " is more than the descriptor limit leaves)"
                                                  : " (--max-connections)";
    }
    connection_gate gate(descriptor_limit, cap);
    // Whatever return leaves run(), the hooks stop pointing at the gate
    // and the log before they go.
    struct hooks_reset {
        ~hooks_reset() { install_libmilter_hooks(nullptr, nullptr); }
    } reset_hooks_at_return;
    list_holder list(options.list_path ? *options.list_path
                                       : ngscreen::ng_list_path(argv[0] ? argv[0] : "", ngscreen::is_system_lead_byte),
                     ngscreen::list_form_for(options.mode));
    const list_holder::refresh_result first = list.refresh(list_trigger::start);
    if (!first.reloaded) {
        std::cerr << "ngscreen-milter: " << first.message << "\n";
        return exit_failure;
    }
    write_refresh(log, first);  // the tidy findings, then the words loaded
    milter_stats stats;
    stats.set_list_words(list.current()->list_words);
    bool stats_failing = false;
    write_stats(stats, options, log, stats_failing);

    const milter_context context{options, list, log, stats};
    smfiDesc description = filter_description(context);
    std::string socket = options.socket;
    if (smfi_setconn(socket.data()) != MI_SUCCESS || smfi_settimeout(options.timeout_seconds) != MI_SUCCESS ||
        smfi_register(description) != MI_SUCCESS) {
        std::cerr << "ngscreen-milter: cannot set up the milter on " << socket << "\n";
        return exit_failure;
    }
    // Open the socket now, so that a socket that cannot be had is a clear
    // error at start; a stale Unix socket file is replaced (see above).
    if (smfi_opensocket(true) != MI_SUCCESS) {
        std::cerr << "ngscreen-milter: cannot listen on " << socket << ": " << std::strerror(errno) << "\n";
        return exit_failure;
    }
    if (const std::string access = set_socket_access(socket, options.socket_group, options.socket_mode);
        !access.empty()) {
        remove_socket_file(socket);
        std::cerr << "ngscreen-milter: " << access << "\n";
        return exit_failure;
    }
    disable_delay_on_listening_sockets();
    install_libmilter_hooks(&gate, &log);

    signal(SIGPIPE, SIG_IGN);
    set_handler(SIGHUP, on_reload_signal);
    set_handler(SIGTERM, on_stop_signal);
    set_handler(SIGINT, on_stop_signal);

    sigset_t control;
    sigemptyset(&control);
    sigaddset(&control, SIGHUP);
    sigaddset(&control, SIGTERM);
    sigaddset(&control, SIGINT);
    pthread_sigmask(SIG_BLOCK, &control, nullptr);
    std::atomic<bool> loop_ended{false};
    std::thread loop([&] {
        smfi_main();
        loop_ended = true;
    });
    pthread_sigmask(SIG_UNBLOCK, &control, nullptr);
    log.write(limit_line + "; at most " + std::to_string(cap) + " connections at once" + cap_note +
              ", each closed after " + std::to_string(options.timeout_seconds) + " s of silence (--timeout)");
    log.write("listening on " + log_value(socket) + listening_note(socket) + ", " +
              (options.mode == ngscreen::screen_mode::full_mime ? "full-MIME mode" : "ISO-2022-JP mode (ISO-2022-JP text only)"));
    using clock = std::chrono::steady_clock;
    auto stats_due = clock::now() + std::chrono::seconds(options.stats_interval);

    // Sleeps are cut short by a signal; the list is looked at once a second.
    while (!stop_asked && !loop_ended) {
        timespec second{1, 0};
        nanosleep(&second, nullptr);
        const bool forced = reload_asked != 0;
        reload_asked = 0;
        if (stop_asked) break;
        // Refusals past the connection cap not yet told (at most a line a
        // minute; the first one is told as it happens), and connections
        // silent past --timeout shut down, within a second (libmilter looks
        // only every ten minutes); libmilter then reads their end and
        // closes them.
        try {
            const auto now = connection_gate::clock::now();
            if (const auto line = gate.refusal_line(now)) log.write(*line);
            const std::size_t silent = gate.close_silent(std::chrono::seconds(options.timeout_seconds), now,
                                                         [](int fd) { shutdown(fd, SHUT_RDWR); });
            if (silent != 0)
                log.write("closed " + std::to_string(silent) + (silent == 1 ? " connection" : " connections") +
                          " silent for " + std::to_string(options.timeout_seconds) + " s (--timeout)");
        } catch (const std::bad_alloc&) {
        }
        try {
            const list_holder::refresh_result r =
                list.refresh(forced ? list_trigger::explicit_reload : list_trigger::automatic);
            write_refresh(log, r);
            if (r.reloaded) stats.set_list_words(list.current()->list_words);
            if (r.reloaded || !r.message.empty()) stats.count_reload(r.reloaded);
        } catch (const std::bad_alloc&) {
            log.write("cannot reload the list " + log_value(list.path()) + ": out of memory; keeping the list in use");
            stats.count_reload(false);
        }
        if (options.stats_file && clock::now() >= stats_due) {
            stats_due = clock::now() + std::chrono::seconds(options.stats_interval);
            try {
                write_stats(stats, options, log, stats_failing);
            } catch (const std::bad_alloc&) {
                log.write("cannot write the stats file: out of memory");
            }
        }
    }
    try {
        write_stats(stats, options, log, stats_failing);
    } catch (const std::bad_alloc&) {
        log.write("cannot write the stats file: out of memory");
    }
    if (loop_ended) {
        loop.join();
        log.write("stopped: the milter loop ended");
        // libmilter's threads may still be in a callback, the gate or the
        // log: no destructor runs under them (see below).
        std::_Exit(exit_failure);
    }
    // smfi_stop() waits for libmilter's listener to wake up, which it does
    // every few seconds; a service manager and a test would wait that long
    // for every stop. Connections still open are cut either way, and the
    // server answers for their messages with its milter_default_action (a
    // temporary failure), so the process ends at once: the socket file is
    // removed, and no destructor runs under threads that may still be in a
    // callback.
    remove_socket_file(socket);
    log.write("stopped");
    std::_Exit(exit_ok);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("ngscreen-milter: out of memory at start\n", stderr);
        return exit_failure;
    }
}

// connection_gate.h — how many connections the milter keeps open at once,
// and the one log line for those refused past that cap.
// libmilter takes every connection it is offered and runs each one on a
// thread of its own until its first command (a connection that never
// speaks holds its descriptor and its thread until --timeout); with no
// cap, idle connections take every descriptor and then every new
// connection waits in the listen queue until the server gives up on it
// (Postfix: milter_connect_timeout, 30 s). Past the cap a new connection
// is closed as soon as it is accepted, so the server applies its
// milter_default_action at once, and the descriptors and threads under
// the cap stay free for the connections already open.
// Silence: libmilter closes a connection silent for --timeout only when
// it next looks over its waiting connections, every ten minutes; the gate
// keeps the time of each connection's last read (touched) so the milter
// can shut down those silent longer than --timeout itself, within a
// second (close_silent).
// In: every descriptor the milter's listener accepts (admit), every read
//   on one (touched), and every descriptor closed (closed: only those
//   admitted are counted).
// Out: admit() is false past the cap (the caller closes the connection);
//   refusal_line() gives at most one line a minute: the first refusal
//   after a quiet minute at once, then how many were refused since.
// Bad input: a descriptor at or above the size given at construction is
//   refused (it cannot be tracked); closed() on a descriptor never
//   admitted changes nothing.
// Threads: every member may be called from any thread.
// Cost: an atomic flag and a time per descriptor the process may open;
//   admit, touched and closed are O(1), close_silent one pass over them.
// Example: cap 2: admit(5), admit(6) true, admit(7) false -> "refused 1
//   connection: 2 open, the cap is 2 (--max-connections); ..."; closed(5),
//   then admit(7) true.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace ngscreen::milter {

// The cap when --max-connections is not given: the descriptor limit less
// what the milter needs for its own work (the listening socket, the list,
// the stats file, the log, libmilter's pipes), and at most 4,000 (each
// connection may hold a thread: the unit's TasksMax leaves room for them).
std::size_t default_connection_cap(std::size_t descriptor_limit);
// The largest cap the descriptor limit allows (the same reserve).
std::size_t largest_connection_cap(std::size_t descriptor_limit);

class connection_gate {
public:
    using clock = std::chrono::steady_clock;

    connection_gate(std::size_t descriptor_limit, std::size_t cap);

    bool admit(int fd, clock::time_point now = clock::now());
    void touched(int fd, clock::time_point now = clock::now());
    void closed(int fd);

    // Calls `shut(fd)` for each admitted connection not read from since
    // `now - silence`, and gives how many. While it runs no admitted
    // descriptor can be closed, so `shut` never reaches a descriptor that
    // has become another connection since.
    template <typename Shut>
    std::size_t close_silent(clock::duration silence, clock::time_point now, Shut shut) {
        std::lock_guard<std::mutex> lock(close_mutex_);
        const long long oldest = ticks(now - silence);
        std::size_t n = 0;
        for (std::size_t fd = 0; fd < size_; ++fd) {
            if (!admitted_[fd].load(std::memory_order_relaxed)) continue;
            if (last_read_[fd].load(std::memory_order_relaxed) >= oldest) continue;
            shut(static_cast<int>(fd));
            last_read_[fd].store(ticks(now), std::memory_order_relaxed);  // shut once
            ++n;
        }
        return n;
    }

    std::size_t open() const { return open_.load(std::memory_order_relaxed); }
    std::size_t cap() const { return cap_; }
    std::size_t refused_total() const { return refused_total_.load(std::memory_order_relaxed); }

    // The line to log now for the refusals so far, or nothing.
    std::optional<std::string> refusal_line(clock::time_point now);

private:
    static long long ticks(clock::time_point t) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    }

    std::size_t size_;
    std::size_t cap_;
    std::unique_ptr<std::atomic<bool>[]> admitted_;
    std::unique_ptr<std::atomic<long long>[]> last_read_;
    std::mutex close_mutex_;
    std::atomic<std::size_t> open_{0};
    std::atomic<std::size_t> refused_total_{0};

    std::mutex log_mutex_;
    std::size_t refused_unlogged_ = 0;
    std::optional<clock::time_point> last_line_;
};

}  // namespace ngscreen::milter

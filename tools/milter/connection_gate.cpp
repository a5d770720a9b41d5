// connection_gate.cpp — a flag per descriptor says whether it is an
// admitted connection, so the count stays right whichever path closes it;
// the log decision is taken under a mutex (refusals only).
#include "milter/connection_gate.h"

#include <algorithm>

namespace ngscreen::milter {

namespace {

constexpr std::size_t reserved_descriptors = 64;
constexpr std::size_t thread_bound = 4000;

}  // namespace

std::size_t largest_connection_cap(std::size_t descriptor_limit) {
    return descriptor_limit > reserved_descriptors * 2 ? descriptor_limit - reserved_descriptors
                                                       : std::max<std::size_t>(descriptor_limit / 2, 1);
}

std::size_t default_connection_cap(std::size_t descriptor_limit) {
    return std::min(largest_connection_cap(descriptor_limit), thread_bound);
}

connection_gate::connection_gate(std::size_t descriptor_limit, std::size_t cap)
    : size_(descriptor_limit),
      cap_(cap),
      admitted_(new std::atomic<bool>[descriptor_limit]),
      last_read_(new std::atomic<long long>[descriptor_limit]) {
    for (std::size_t i = 0; i < size_; ++i) {
        admitted_[i].store(false, std::memory_order_relaxed);
        last_read_[i].store(0, std::memory_order_relaxed);
    }
}

bool connection_gate::admit(int fd, clock::time_point now) {
    if (fd < 0 || static_cast<std::size_t>(fd) >= size_) {
        refused_total_.fetch_add(1, std::memory_order_relaxed);
        std::lock_guard<std::mutex> lock(log_mutex_);
        ++refused_unlogged_;
        return false;
    }
    // Counted first, so two connections accepted at once never both pass
    // the last place.
    if (open_.fetch_add(1, std::memory_order_relaxed) >= cap_) {
        open_.fetch_sub(1, std::memory_order_relaxed);
        refused_total_.fetch_add(1, std::memory_order_relaxed);
        std::lock_guard<std::mutex> lock(log_mutex_);
        ++refused_unlogged_;
        return false;
    }
    last_read_[static_cast<std::size_t>(fd)].store(ticks(now), std::memory_order_relaxed);
    if (admitted_[static_cast<std::size_t>(fd)].exchange(true, std::memory_order_relaxed))
        open_.fetch_sub(1, std::memory_order_relaxed);  // already counted: its close was not seen
    return true;
}

void connection_gate::touched(int fd, clock::time_point now) {
    if (fd < 0 || static_cast<std::size_t>(fd) >= size_) return;
    last_read_[static_cast<std::size_t>(fd)].store(ticks(now), std::memory_order_relaxed);
}

void connection_gate::closed(int fd) {
    if (fd < 0 || static_cast<std::size_t>(fd) >= size_) return;
    // A descriptor not admitted cannot become admitted while it is open,
    // so only an admitted one needs the lock close_silent holds.
    if (!admitted_[static_cast<std::size_t>(fd)].load(std::memory_order_relaxed)) return;
    std::lock_guard<std::mutex> lock(close_mutex_);
    if (admitted_[static_cast<std::size_t>(fd)].exchange(false, std::memory_order_relaxed))
        open_.fetch_sub(1, std::memory_order_relaxed);
}

std::optional<std::string> connection_gate::refusal_line(clock::time_point now) {
    std::lock_guard<std::mutex> lock(log_mutex_);
    if (refused_unlogged_ == 0) return std::nullopt;
    if (last_line_ && now - *last_line_ < std::chrono::minutes(1)) return std::nullopt;
    std::string line = "refused " + std::to_string(refused_unlogged_) +
                       (refused_unlogged_ == 1 ? " connection: " : " connections: ") + std::to_string(open()) +
                       " open, the cap is " + std::to_string(cap_) +
                       " (--max-connections); the server applies its milter_default_action to each;"
                       " at most one such line a minute";
    refused_unlogged_ = 0;
    last_line_ = now;
    return line;
}

}  // namespace ngscreen::milter

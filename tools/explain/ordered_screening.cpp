// ordered_screening.cpp — the threads take the next index from a shared
// counter and fill that slot; the calling thread waits for the slots one
// after the other.
#include "explain/ordered_screening.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

namespace ngscreen::explain {

namespace {

// Holds either an outcome or the exception that screening threw. ready is set under the mutex once
// one of them is in.
struct slot {
    std::optional<message_outcome> outcome;
    std::exception_ptr failure;
    bool ready = false;
};

}  // namespace

void screen_in_order(const std::vector<message_source>& sources, const ng_list& list, screen_mode mode, unsigned jobs,
                     const std::function<void(std::size_t, message_outcome&&)>& deliver,
                     const std::function<void(std::size_t)>& tick, const word_occurrences* occurrences) {
    const std::size_t n = sources.size();
    // With one thread or one message, everything runs here, and an exception from screen_source or
    // deliver passes straight up.
    if (jobs <= 1 || n <= 1) {
        for (std::size_t i = 0; i < n; ++i) {
            deliver(i, screen_source(sources[i], list, mode, occurrences));
            tick(i + 1);
        }
        return;
    }

    std::vector<slot> slots(n);
    std::mutex mutex;
    std::condition_variable filled;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};

    const auto work = [&] {
        for (;;) {
            const std::size_t i = next.fetch_add(1);
            // fetch_add gives each index to one thread only. stop is read after an index is taken,
            // so a thread that sees it set screens nothing more.
            if (i >= n || stop.load()) return;
            slot s;
            try {
                // Screening runs outside the lock. The lock guards only the copy into the shared
                // slot, which the calling thread reads under the same lock.
                s.outcome = screen_source(sources[i], list, mode, occurrences);
            } catch (...) {
                s.failure = std::current_exception();
            }
            {
                const std::lock_guard<std::mutex> lock(mutex);
                slots[i].outcome = std::move(s.outcome);
                slots[i].failure = s.failure;
                slots[i].ready = true;
            }
            filled.notify_one();
        }
    };

    std::vector<std::thread> threads;
    // Stops and joins the threads on every way out, an exception included.
    struct joiner {
        std::vector<std::thread>& threads;
        std::atomic<bool>& stop;
        ~joiner() {
            stop.store(true);
            for (std::thread& t : threads) t.join();
        }
    } join_all{threads, stop};
    const std::size_t count = std::min<std::size_t>(jobs, n);
    for (std::size_t t = 0; t < count; ++t) threads.emplace_back(work);

    for (std::size_t i = 0; i < n; ++i) {
        slot taken;
        {
            std::unique_lock<std::mutex> lock(mutex);
            while (!slots[i].ready) {
                // wait_for returns false only on a 100 ms timeout with the slot still empty.
                // tick(i) then runs with the lock released, so workers can store their slots while
                // the progress display works.
                if (!filled.wait_for(lock, std::chrono::milliseconds(100), [&] { return slots[i].ready; })) {
                    lock.unlock();
                    tick(i);
                    lock.lock();
                }
            }
            taken = std::move(slots[i]);
            // Emptying the slot frees the outcome now rather than when the vector goes.
            slots[i] = slot{};
        }
        // A thread's exception is thrown here, in its message's turn. Leaving then runs join_all,
        // which stops and joins the rest.
        if (taken.failure) std::rethrow_exception(taken.failure);
        deliver(i, std::move(*taken.outcome));
        tick(i + 1);
    }
}

}  // namespace ngscreen::explain

// ordered_screening.h — screening many messages on several threads, with
// the outcomes handed over in input order, so that the output is the same
// for any number of threads.
// In: the sources, the loaded list (shared read-only: the core keeps no
//   state between messages), the number of threads.
// With `occurrences`, each outcome also lists every word that occurs.
// Out: `deliver(i, outcome)` for i = 0, 1, 2 ... on the calling thread;
//   `tick(delivered)` on the calling thread at least every 100 ms while it
//   waits, for a progress display.
// With one thread everything runs on the calling thread. An exception in a
// screening thread (memory that could not be had) is thrown again on the
// calling thread when its message's turn comes; an exception from `deliver`
// stops the threads and goes on up.
// Cost: outcomes are small (no screening text is kept), so the threads may
// run ahead of the output without holding much memory.
#pragma once

#include <functional>
#include <vector>

#include "explain/outcome.h"

namespace ngscreen::explain {

void screen_in_order(const std::vector<message_source>& sources, const ng_list& list, screen_mode mode, unsigned jobs,
                     const std::function<void(std::size_t, message_outcome&&)>& deliver,
                     const std::function<void(std::size_t)>& tick,
                     const word_occurrences* occurrences = nullptr);

}  // namespace ngscreen::explain

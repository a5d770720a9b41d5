// milter_stats.h — the milter's counters, and the file that shows them in
// the Prometheus text format (what the node exporter's textfile collector
// reads).
// In: counts from the callbacks (any thread, lock-free) and from the list
//   reloads (the main thread). Out: `render()` gives the text; `write_file()`
//   writes it to a temporary file beside the target and renames it over
//   the target, so a reader sees the old file or the new one, never a part.
// Metrics (every counter from the milter's start):
//   ngscreen_milter_messages_total{verdict,reason,action}  messages given an
//       outcome at their end (accept/japanese, reject/ng-word,
//       reject/no-japanese, unscreened/too-large, reject/too-deep) with the
//       action set for it
//   ngscreen_milter_skipped_total{reason}  not screened: network,
//       authenticated (accepted at once), too-large (also counted above)
//   ngscreen_milter_tempfails_total{reason}  could not screen: a 451 reply
//       (out-of-memory, no-list, header-not-added, ...)
//   ngscreen_milter_forged_tags_removed_total  incoming fields named like
//       the tag field, removed
//   ngscreen_milter_list_words        words in the list in use (a gauge)
//   ngscreen_milter_list_reloads_total{result}  done, refused (the file
//       could not be read; the list in use kept)
//   ngscreen_milter_screening_seconds  histogram of the time from the end of
//       a message to its answer (rebuild and screening)
// Bad input: none. A file that cannot be written gives the reason; the
//   temporary file is removed and the old file stays.
// Cost: counting is a relaxed atomic add; a render is a few hundred bytes.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "milter/options.h"

namespace ngscreen::milter {

enum class outcome_kind { accept_japanese, reject_ng_word, reject_no_japanese, unscreened_too_large, reject_too_deep };
enum class skip_kind { network, authenticated, too_large };

class milter_stats {
public:
    void count_message(outcome_kind o) { add(messages_[static_cast<std::size_t>(o)]); }
    void count_skip(skip_kind s) { add(skipped_[static_cast<std::size_t>(s)]); }
    void count_tempfail(std::string_view reason);
    void count_removed_tags(std::size_t n) { forged_removed_.fetch_add(n, std::memory_order_relaxed); }
    void count_reload(bool done) { add(done ? reloads_done_ : reloads_refused_); }
    void set_list_words(std::size_t n) { list_words_.store(n, std::memory_order_relaxed); }
    void observe_screening(double seconds);

    // The text, with each outcome's action as `options` sets it.
    std::string render(const milter_options& options) const;

    // nullopt on success, else why the file could not be written (without
    // the path, which the caller logs).
    std::optional<std::string> write_file(const std::string& path, const milter_options& options) const;

    // The histogram's upper bounds, in seconds (the last bucket is +Inf).
    static constexpr std::array<double, 10> bucket_bounds{0.0001, 0.00025, 0.0005, 0.001, 0.0025,
                                                          0.005,  0.01,    0.025,  0.1,   1.0};

    // The tempfail reasons the milter gives; any other is counted as "other".
    static constexpr std::array<std::string_view, 7> tempfail_reasons{
        "out-of-memory", "internal-error", "no-list", "reply-not-set", "quarantine-refused", "header-not-added",
        "header-not-removed"};

private:
    using counter = std::atomic<std::uint64_t>;
    static void add(counter& c) { c.fetch_add(1, std::memory_order_relaxed); }

    std::array<counter, 5> messages_{};
    std::array<counter, 3> skipped_{};
    std::array<counter, tempfail_reasons.size() + 1> tempfails_{};
    counter forged_removed_{0};
    counter reloads_done_{0}, reloads_refused_{0};
    std::atomic<std::size_t> list_words_{0};
    std::array<counter, bucket_bounds.size() + 1> buckets_{};  // not cumulative; the last is past every bound
    std::atomic<std::uint64_t> time_sum_ns_{0};
};

}  // namespace ngscreen::milter

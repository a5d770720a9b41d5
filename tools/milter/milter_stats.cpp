// milter_stats.cpp — counters read one by one (relaxed: a file may show a
// message in one counter and not yet in another, never a torn number), the
// text written with mkstemp beside the target, then renamed over it (no
// fsync: the counts start again from zero after a restart anyway).
#include "milter/milter_stats.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ngscreen::milter {

// The search runs through the named reasons. When none matches, i stops at
// tempfail_reasons.size(), the extra last slot, which render labels "other". So "no-list" counts
// in slot 2 and an unlisted reason in slot 7.
void milter_stats::count_tempfail(std::string_view reason) {
    std::size_t i = 0;
    while (i < tempfail_reasons.size() && tempfail_reasons[i] != reason) ++i;
    add(tempfails_[i]);
}

void milter_stats::observe_screening(double seconds) {
    std::size_t i = 0;
    while (i < bucket_bounds.size() && seconds > bucket_bounds[i]) ++i;
    add(buckets_[i]);
    // A negative time still lands in slot 0. It is clamped here only for the sum, so the
    // conversion to an unsigned count never sees a negative value.
    if (seconds < 0) seconds = 0;
    // The sum is kept in whole nanoseconds (truncated) so an integer atomic can hold it: 0.0015 s
    // adds 1500000.
    time_sum_ns_.fetch_add(static_cast<std::uint64_t>(seconds * 1e9), std::memory_order_relaxed);
}

namespace {

std::uint64_t get(const std::atomic<std::uint64_t>& c) { return c.load(std::memory_order_relaxed); }

// Writes "name{labels} value", leaving the braces out when labels is empty. For example, x with
// reason="a" and 3 gives x{reason="a"} 3.
void line(std::string& out, std::string_view name, std::string_view labels, std::uint64_t value) {
    out += name;
    if (!labels.empty()) {
        out += '{';
        out += labels;
        out += '}';
    }
    out += ' ';
    out += std::to_string(value);
    out += '\n';
}

// These are the HELP and TYPE lines, which the text format expects before a metric's samples.
void head(std::string& out, std::string_view name, std::string_view type, std::string_view help) {
    out += "# HELP ";
    out += name;
    out += ' ';
    out += help;
    out += "\n# TYPE ";
    out += name;
    out += ' ';
    out += type;
    out += '\n';
}

// %g drops trailing zeros, so 0.00025 prints as "0.00025" and 1.0 as "1".
std::string bound_text(double b) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", b);
    return text;
}

}  // namespace

std::string milter_stats::render(const milter_options& options) const {
    std::string out;
    out.reserve(4096);

    head(out, "ngscreen_milter_messages_total", "counter", "Messages given an outcome at their end, by verdict, reason and action.");
    struct row {
        outcome_kind kind;
        const char* verdict;
        const char* reason;
        action what;
    };
    // There is one row per outcome_kind. The action label comes from the options passed in, so a
    // different option changes the label, not the count. accept_japanese is always labelled
    // accept.
    const row rows[] = {
        {outcome_kind::accept_japanese, "accept", "japanese", action::accept},
        {outcome_kind::reject_ng_word, "reject", "ng-word", options.on_ng_word},
        {outcome_kind::reject_no_japanese, "reject", "no-japanese", options.on_no_japanese},
        {outcome_kind::unscreened_too_large, "unscreened", "too-large", options.on_too_large},
        {outcome_kind::reject_too_deep, "reject", "too-deep", options.on_too_deep},
    };
    for (const row& r : rows) {
        const std::string labels = std::string("verdict=\"") + r.verdict + "\",reason=\"" + r.reason +
                                   "\",action=\"" + std::string(action_name(r.what)) + "\"";
        line(out, "ngscreen_milter_messages_total", labels, get(messages_[static_cast<std::size_t>(r.kind)]));
    }

    head(out, "ngscreen_milter_skipped_total", "counter", "Messages not screened, by reason.");
    // The order must match skip_kind (network, authenticated, too_large), because the enum value
    // indexes both arrays.
    const char* const skip_names[] = {"network", "authenticated", "too-large"};
    for (std::size_t i = 0; i < skipped_.size(); ++i)
        line(out, "ngscreen_milter_skipped_total", std::string("reason=\"") + skip_names[i] + "\"", get(skipped_[i]));

    head(out, "ngscreen_milter_tempfails_total", "counter", "Messages answered with a temporary failure because they could not be screened, by reason.");
    for (std::size_t i = 0; i < tempfails_.size(); ++i) {
        // The slot one past the named reasons holds every unlisted reason.
        const std::string_view name = i < tempfail_reasons.size() ? tempfail_reasons[i] : "other";
        line(out, "ngscreen_milter_tempfails_total", "reason=\"" + std::string(name) + "\"", get(tempfails_[i]));
    }

    head(out, "ngscreen_milter_forged_tags_removed_total", "counter", "Incoming header fields named like the tag field, removed.");
    line(out, "ngscreen_milter_forged_tags_removed_total", "", get(forged_removed_));

    head(out, "ngscreen_milter_list_words", "gauge", "Words in the list in use.");
    line(out, "ngscreen_milter_list_words", "", list_words_.load(std::memory_order_relaxed));

    head(out, "ngscreen_milter_list_reloads_total", "counter", "List reloads, done or refused (the file could not be read; the list in use kept).");
    line(out, "ngscreen_milter_list_reloads_total", "result=\"done\"", get(reloads_done_));
    line(out, "ngscreen_milter_list_reloads_total", "result=\"refused\"", get(reloads_refused_));

    head(out, "ngscreen_milter_screening_seconds", "histogram", "Time from the end of a message to its answer.");
    // buckets_ hold per-bucket counts, but each le bucket must include all below it, so they are
    // summed while printing: counts 2, 0, 5 print as 2, 2, 7. The +Inf total then equals the
    // number of observations and is reused for _count.
    std::uint64_t cumulative = 0;
    for (std::size_t i = 0; i < buckets_.size(); ++i) {
        cumulative += get(buckets_[i]);
        const std::string le = i < bucket_bounds.size() ? bound_text(bucket_bounds[i]) : "+Inf";
        line(out, "ngscreen_milter_screening_seconds_bucket", "le=\"" + le + "\"", cumulative);
    }
    char sum[64];
    // The sum is converted back from nanoseconds with nine decimals: 1500000 prints as
    // 0.001500000.
    std::snprintf(sum, sizeof sum, "%.9f", static_cast<double>(get(time_sum_ns_)) / 1e9);
    out += "ngscreen_milter_screening_seconds_sum ";
    out += sum;
    out += '\n';
    line(out, "ngscreen_milter_screening_seconds_count", "", cumulative);
    return out;
}

// Returns nullopt only after the rename succeeds. Every failure path closes and unlinks the
// temporary file, so it never lingers beside the target.
std::optional<std::string> milter_stats::write_file(const std::string& path, const milter_options& options) const {
    const std::string text = render(options);
    // The temporary name does not end in ".prom", so a collector reading
    // the folder never takes it for a metrics file.
    std::string temp = path + ".tmp.XXXXXX";
    // mkstemp rewrites the XXXXXX in place, which is why temp is a mutable string whose data() is
    // passed.
    const int fd = mkstemp(temp.data());
    if (fd < 0) return std::string("cannot create a temporary file beside it: ") + std::strerror(errno);
    // The message is built from errno before close and unlink run, since they may overwrite it.
    auto fail = [&](const char* what) {
        const std::string why = std::string("cannot ") + what + " the temporary file: " + std::strerror(errno);
        close(fd);
        unlink(temp.c_str());
        return std::optional<std::string>(why);
    };
    // mkstemp makes the file 0600; a collector may run as another user.
    if (fchmod(fd, 0644) != 0) return fail("set the mode of");
    std::string_view rest = text;
    // write may take fewer bytes than asked, so the loop moves past what was written. EINTR
    // retries, and a zero return counts as failure so the loop cannot spin.
    while (!rest.empty()) {
        const ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail("write");
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    // close can report a write error the file system held back, so it is checked before the rename
    // makes the file visible.
    if (close(fd) != 0) {
        const std::string why = std::string("cannot write the temporary file: ") + std::strerror(errno);
        unlink(temp.c_str());
        return why;
    }
    // rename replaces the target in one step only within one file system, which is why the
    // temporary file is made beside the path.
    if (rename(temp.c_str(), path.c_str()) != 0) {
        const std::string why = std::string("cannot rename the temporary file over it: ") + std::strerror(errno);
        unlink(temp.c_str());
        return why;
    }
    return std::nullopt;
}

}  // namespace ngscreen::milter

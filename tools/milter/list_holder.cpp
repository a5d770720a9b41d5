// list_holder.cpp — the list behind a shared pointer swapped under a mutex;
// a reload builds the new list first and swaps it in only when it is whole.
#include "milter/list_holder.h"

#include <cerrno>

#include "milter/log_line.h"
#include "platform/file_load.h"
#include "platform/read_failure.h"

namespace ngscreen::milter {

bool list_holder::file_stamp::operator==(const file_stamp& o) const {
    return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
           changed.tv_nsec == o.changed.tv_nsec;
}

std::optional<list_holder::file_stamp> list_holder::stamp_now() const {
    struct stat st;
    if (stat(path_.c_str(), &st) != 0) return std::nullopt;
    return file_stamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

std::shared_ptr<const ng_list> list_holder::current() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return list_;
}

list_holder::refresh_result list_holder::refresh(list_trigger trigger, clock::time_point clock_now) {
    const bool force = trigger != list_trigger::automatic;
    const std::optional<file_stamp> now = stamp_now();
    const std::shared_ptr<const ng_list> in_use = current();
    const bool have_list = in_use != nullptr;
    // SIGHUP: a file that changed since it was read may be being written
    // in place right now: it is read once it has stayed still for the
    // settle time, as a change found by looking is; an unchanged file is
    // read again at once.
    if (trigger == list_trigger::explicit_reload && have_list && now && !(stamp_ && *now == *stamp_)) {
        if (!pending_ || !(*pending_ == *now)) {
            pending_ = now;
            pending_since_ = clock_now;
            return {};
        }
        if (clock_now - pending_since_ < settle_time) return {};
    }
    if (!force && have_list) {
        if (now && stamp_ && *now == *stamp_) {
            pending_.reset();
            return {};
        }
        if (!now && !stamp_) return {};  // still missing, already said
        // A changed file is read once it has stayed unchanged for the
        // settle time; each new change starts the wait again.
        if (now) {
            if (!pending_ || !(*pending_ == *now)) {
                pending_ = now;
                pending_since_ = clock_now;
                return {};
            }
            if (clock_now - pending_since_ < settle_time) return {};
        }
    }
    pending_.reset();
    load_error why{true, errno};
    std::optional<std::vector<byte>> text;
    if (now) text = load_file(path_, &why);
    if (!text) {
        const bool repeat = stamp_failed_ && stamp_ == now && !force;
        stamp_ = now;
        stamp_failed_ = true;
        if (repeat) return {};
        std::string message = "cannot read the list " + log_value(path_) + ": " + load_failure_reason(why);
        if (have_list) message += "; keeping the list in use";
        return {false, message, {}};
    }
    // Judged before it is compiled; a list held back is remembered by its
    // stamp like one that cannot be read, so it is judged again, and said
    // again, when the file next changes.
    list_judgement judged =
        judge_list(*text, log_value(path_), have_list ? std::optional<std::size_t>(in_use->list_words) : std::nullopt,
                   have_list ? trigger : list_trigger::start, form_);
    stamp_ = now;
    stamp_failed_ = false;
    if (!judged.take) {
        refresh_result held{false, judged.log_lines.back(), {}};
        judged.log_lines.pop_back();
        held.findings = std::move(judged.log_lines);
        return held;
    }
    auto list = std::make_shared<const ng_list>(load_ng_list(std::move(*text), form_));
    {
        std::lock_guard<std::mutex> lock(mutex_);
        list_ = std::move(list);
    }
    return {true, "list " + log_value(path_) + " loaded: " + word_count(judged.words), std::move(judged.log_lines)};
}

}  // namespace ngscreen::milter

// list_holder.h — the NG-word list the milter screens with, read once at
// start and again when its file changes, shared read-only by every
// connection.
// In: the list's path. `current()` gives the list in use; a connection
//   keeps the one it got for a whole message, so a reload never changes a
//   list under a screening that is running, and the old list is freed when
//   the last message screened with it is done.
// Reload: `refresh()` looks at the file's identity and times (device,
//   inode, size, modification and change times) and rereads it when any of
//   them moved and then stayed as they are for `settle_time` by the clock
//   passed in: a list being written in place is read once its writer has
//   stopped, never half-written (a word cut short would match far more
//   than the word). `refresh(list_trigger::explicit_reload)` (SIGHUP)
//   rereads an unchanged file at once, and a file that changed since it was
//   read once it has stayed still for the settle time, like a change found
//   by looking; the first refresh reads at once. A file that cannot be read
//   (gone, unreadable, a folder) keeps the list in use; the refresh says so
//   once, and not again until the file changes. Every list read passes
//   list_gate.h first, whatever asked for it: at start a list it holds back
//   is no list; later the list in use stays, said again at every further
//   change and every SIGHUP. What the list check calls tidy is logged, and
//   the list is taken.
// Threads: `current()` from any thread; `refresh()` from one thread only.
// Cost: a refresh that finds nothing changed is one stat(); a reload reads
//   and compiles the whole list, outside the lock that `current()` takes.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "milter/list_gate.h"
#include "screen/ng_words.h"

namespace ngscreen::milter {

class list_holder {
public:
    // `form`: list_form::canonical when the milter screens in full-MIME
    // mode, whose screening text is in the canonical form.
    explicit list_holder(std::string path, list_form form = list_form::as_written)
        : path_(std::move(path)), form_(form) {}

    const std::string& path() const { return path_; }
    std::shared_ptr<const ng_list> current() const;

    struct refresh_result {
        bool reloaded = false;
        std::string message;  // for the log; empty when there is nothing to say
        std::vector<std::string> findings;  // lines to log before `message`
    };
    using clock = std::chrono::steady_clock;
    static constexpr clock::duration settle_time = std::chrono::seconds(1);
    refresh_result refresh(list_trigger trigger = list_trigger::automatic) { return refresh(trigger, clock::now()); }
    // `now` is the caller's clock, so that tests can move it as they like.
    refresh_result refresh(list_trigger trigger, clock::time_point now);

private:
    struct file_stamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = -1;
        timespec modified{}, changed{};
        bool operator==(const file_stamp& o) const;
    };
    std::optional<file_stamp> stamp_now() const;

    std::string path_;
    list_form form_;
    mutable std::mutex mutex_;
    std::shared_ptr<const ng_list> list_;
    std::optional<file_stamp> stamp_;  // of the file last read, or last found unreadable
    bool stamp_failed_ = false;        // the last attempt failed
    std::optional<file_stamp> pending_;  // a change seen and not yet read
    clock::time_point pending_since_{};
};

}  // namespace ngscreen::milter

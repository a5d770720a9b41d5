// list_holder.h — the NG-word list the milter screens with, read once at
// start and again when its file changes, shared read-only by every
// connection.
// In: the list's path. `current()` gives the list in use; a connection
//   keeps the one it got for a whole message, so a reload never changes a
//   list under a screening that is running, and the old list is freed when
//   the last message screened with it is done.
// Reload: `refresh()` looks at the file's identity and times (device,
//   inode, size, modification and change times) and rereads it when any of
//   them moved; `refresh(true)` rereads it whatever they say (SIGHUP). A
//   file that cannot be read (gone, unreadable, a folder) keeps the list in
//   use; the refresh says so once, and not again until the file changes.
// Threads: `current()` from any thread; `refresh()` from one thread only.
// Cost: a refresh that finds nothing changed is one stat(); a reload reads
//   and compiles the whole list, outside the lock that `current()` takes.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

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
    };
    refresh_result refresh(bool force = false);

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
};

}  // namespace ngscreen::milter

// list_holder.cpp — the list behind a shared pointer swapped under a mutex;
// a reload builds the new list first and swaps it in only when it is whole.
#include "milter/list_holder.h"

#include <cerrno>
#include <cstring>

#include "platform/file_load.h"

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

list_holder::refresh_result list_holder::refresh(bool force) {
    const std::optional<file_stamp> now = stamp_now();
    const bool have_list = current() != nullptr;
    if (!force && have_list) {
        if (now && stamp_ && *now == *stamp_) return {};
        if (!now && !stamp_) return {};  // still missing, already said
    }
    int error = errno;
    std::optional<std::vector<byte>> text;
    if (now) {
        errno = 0;
        text = load_file(path_);
        error = errno != 0 ? errno : EISDIR;  // a folder opens, but is no list
    }
    if (!text) {
        const bool repeat = stamp_failed_ && stamp_ == now && !force;
        stamp_ = now;
        stamp_failed_ = true;
        if (repeat) return {};
        std::string message = "cannot read the list " + path_ + ": " + std::strerror(error);
        if (have_list) message += "; keeping the list in use";
        return {false, message};
    }
    auto list = std::make_shared<const ng_list>(load_ng_list(std::move(*text), form_));
    const std::size_t words = list->words.size();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        list_ = std::move(list);
    }
    stamp_ = now;
    stamp_failed_ = false;
    return {true, "list " + path_ + " loaded: " + std::to_string(words) + " words"};
}

}  // namespace ngscreen::milter

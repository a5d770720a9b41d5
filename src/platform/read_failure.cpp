// read_failure.cpp — the error number's message; for a path alone, a
// second open for its errno.
#include "platform/read_failure.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace ngscreen {

std::string load_failure_reason(const load_error& why) {
    // A code of 0 means nothing set an error number, so the wording depends only on whether the
    // failure came at the open or at the read.
    if (why.code == 0) return why.opening ? "could not be opened" : "could not be read";
    return std::generic_category().message(why.code);
}

std::string read_failure_reason(const std::string& path) {
    std::error_code ec;
    // Checked before the open, so a folder is reported with EISDIR's message whatever fopen does
    // with it.
    if (std::filesystem::is_directory(path, ec)) return load_failure_reason(load_error{true, EISDIR});
    // Cleared so that a failed open that sets no errno gives 0, which becomes "could not be
    // opened".
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    const int err = errno;
    if (f) {
        std::fclose(f);
        return load_failure_reason(load_error{false, 0});
    }
    return load_failure_reason(load_error{true, err});
}

std::string followed_link(const std::string& path) {
#ifdef _WIN32
    (void)path;
    return {};
#else
    std::string current = path;
    bool followed = false;
    // At most 40 hops; a loop of links stops here and returns the last target read.
    for (int depth = 0; depth < 40; ++depth) {
        char target[4096];
        const ssize_t n = ::readlink(current.c_str(), target, sizeof target);
        // A result that fills the buffer may be cut short, so it ends the walk like a path that is
        // no link.
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target) break;
        std::string next(target, static_cast<std::size_t>(n));
        // A relative target is joined to the link's folder: link "/a/b/NGWORD.txt" to "../c"
        // becomes "/a/b/../c".
        if (next.front() != '/') {
            const std::size_t slash = current.rfind('/');
            if (slash != std::string::npos) next = current.substr(0, slash + 1) + next;
        }
        current = std::move(next);
        followed = true;
    }
    return followed ? current : std::string();
#endif
}

}  // namespace ngscreen

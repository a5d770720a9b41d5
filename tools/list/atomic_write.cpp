// atomic_write.cpp — follow a symbolic link to its file, create exclusively
// beside that file with its owner and mode, write, flush, close, rename,
// flush the folder; each step checked, and the new file removed when one
// fails.
#include "list/atomic_write.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ngscreen::list {

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
int open_new(const fs::path& p) { return _wopen(p.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE); }
long write_some(int fd, const byte* data, std::size_t n) { return _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(n, 1u << 30))); }
int flush_to_disk(int fd) { return _commit(fd); }
int close_file(int fd) { return _close(fd); }
void keep_owner_and_mode(int, const fs::path&) {}
void flush_folder(const fs::path&) {}  // rename_over asks MoveFileExW to write through
bool rename_over(const fs::path& from, const fs::path& to) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;  // for the message, as elsewhere
    return false;
}
#else
int open_new(const fs::path& p) { return ::open(p.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666); }
long write_some(int fd, const byte* data, std::size_t n) { return ::write(fd, data, n); }
int flush_to_disk(int fd) { return ::fsync(fd); }
int close_file(int fd) { return ::close(fd); }
bool rename_over(const fs::path& from, const fs::path& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

// The new file takes the owner, group and mode of the file it replaces, so
// that a list a service reads stays readable to it. Only root may give a
// file away: a user who may write the list but does not own it keeps the
// group when a group of theirs owns it, and the mode in any case.
void keep_owner_and_mode(int fd, const fs::path& old_path) {
    struct stat old;
    if (::stat(old_path.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return;
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Neither can be had: the new file is this user's, as before.
    }
    // After fchown, which may clear the set-id bits; a mode that cannot be
    // set leaves the new file with this user's default, as before.
    if (::fchmod(fd, old.st_mode & 07777) != 0) return;
}

// The rename is itself a change of the folder: until the folder is flushed,
// a crash can bring back the old list, or no list at all. The new list is
// in place by now, so a folder that cannot be flushed is not reported.
void flush_folder(const fs::path& file) {
    fs::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    if (::fsync(dir) != 0) {
        // Nothing to undo: the new list is in place either way.
    }
    ::close(dir);
}
#endif

}  // namespace

std::string replace_file(const std::string& path, byte_view bytes) {
    // A symbolic link is written through: the file it points to gets the new
    // bytes and the link stays a link (renaming over the link would put a
    // plain file in its place and leave the file it named untouched).
    fs::path target(path);
    std::error_code link_ec;
    if (fs::is_symlink(fs::symlink_status(target, link_ec))) {
        const fs::path resolved = fs::weakly_canonical(target, link_ec);
        if (link_ec) return "cannot follow the symbolic link: " + link_ec.message();
        target = resolved;
    }
    // A name of its own beside the target; a name already taken (another run
    // at the same time) is tried again under another.
    std::random_device seed;
    std::mt19937_64 random(seed());
    fs::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        char suffix[40];
        std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(random()));
        temp = target;
        temp += suffix;
        fd = open_new(temp);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return "cannot create a new file beside it: " + std::string(std::strerror(errno));

    keep_owner_and_mode(fd, target);
    std::string failure;
    for (std::size_t done = 0; done < bytes.size() && failure.empty();) {
        const long n = write_some(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) done += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR) continue;
        else failure = "cannot write: " + std::string(n < 0 ? std::strerror(errno) : "nothing was written");
    }
    if (failure.empty() && flush_to_disk(fd) != 0) failure = "cannot flush to disk: " + std::string(std::strerror(errno));
    if (close_file(fd) != 0 && failure.empty()) failure = "cannot close: " + std::string(std::strerror(errno));
    if (failure.empty()) {
#ifdef _WIN32
        std::error_code ec;
        const fs::file_status old = fs::status(target, ec);
        if (!ec && fs::is_regular_file(old)) fs::permissions(temp, old.permissions(), ec);
#endif
        if (!rename_over(temp, target)) failure = "cannot rename the new file over it: " + std::string(std::strerror(errno));
        else flush_folder(target);
    }
    if (!failure.empty()) {
        std::error_code ignored;
        fs::remove(temp, ignored);
    }
    return failure;
}

}  // namespace ngscreen::list

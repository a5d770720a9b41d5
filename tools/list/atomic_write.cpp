// atomic_write.cpp — create exclusively, write, flush, close, rename; each
// step checked, and the new file removed when one fails.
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
#endif

}  // namespace

std::string replace_file(const std::string& path, byte_view bytes) {
    const fs::path target(path);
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
        std::error_code ec;
        const fs::file_status old = fs::status(target, ec);
        if (!ec && fs::is_regular_file(old)) fs::permissions(temp, old.permissions(), ec);
        if (!rename_over(temp, target)) failure = "cannot rename the new file over it: " + std::string(std::strerror(errno));
    }
    if (!failure.empty()) {
        std::error_code ignored;
        fs::remove(temp, ignored);
    }
    return failure;
}

}  // namespace ngscreen::list

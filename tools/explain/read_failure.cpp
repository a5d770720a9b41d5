// read_failure.cpp — a second open, for its errno.
#include "explain/read_failure.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace ngscreen::explain {

std::string read_failure_reason(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return std::make_error_code(std::errc::is_a_directory).message();
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    const int err = errno;
    if (f) {
        std::fclose(f);
        return "could not be read";  // it became readable between the two tries
    }
    return err ? std::generic_category().message(err) : "could not be opened";
}

}  // namespace ngscreen::explain

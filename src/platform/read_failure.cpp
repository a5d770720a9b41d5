// read_failure.cpp — the error number's message; for a path alone, a
// second open for its errno.
#include "platform/read_failure.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace ngscreen {

std::string load_failure_reason(const load_error& why) {
    if (why.code == 0) return why.opening ? "could not be opened" : "could not be read";
    return std::generic_category().message(why.code);
}

std::string read_failure_reason(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return load_failure_reason(load_error{true, EISDIR});
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    const int err = errno;
    if (f) {
        std::fclose(f);
        return load_failure_reason(load_error{false, 0});
    }
    return load_failure_reason(load_error{true, err});
}

}  // namespace ngscreen

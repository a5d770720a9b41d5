// libmilter_hooks.cpp — the __wrap_ functions the linker points
// libmilter's calls at; each ends in the __real_ one it stands for.
#include "milter/libmilter_hooks.h"

#include <sys/socket.h>
#include <syslog.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

#include "milter/log_line.h"

extern "C" {
// With the linker's wrap option, these names reach the unwrapped libc functions.
int __real_accept(int fd, sockaddr* address, socklen_t* length);
int __real_close(int fd);
ssize_t __real_read(int fd, void* buffer, size_t size);
}

namespace ngscreen::milter {

namespace {

// Both are null until `install_libmilter_hooks`. Until then the wrappers only pass calls through,
// and lines go to standard error.
std::atomic<connection_gate*> hooked_gate{nullptr};
std::atomic<const log_sink*> hooked_log{nullptr};

void write_line(std::string_view line) {
    if (const log_sink* log = hooked_log.load(std::memory_order_acquire)) {
        log->write(line);
        return;
    }
    std::string text = "ngscreen-milter: ";
    text += line;
    text += '\n';
    // One write of the whole line; its result is deliberately ignored.
    const ssize_t ignored = ::write(STDERR_FILENO, text.data(), text.size());
    (void)ignored;
}

void log_from_libmilter(const char* format, va_list args) {
    char text[1024];
    // A longer line is cut at 1023 characters; a formatting error drops the line.
    const int n = std::vsnprintf(text, sizeof text, format, args);
    if (n < 0) return;
    std::string_view said(text);
    // libmilter starts most lines with the filter's name: said once.
    constexpr std::string_view own_name = "ngscreen-milter: ";
    if (said.substr(0, own_name.size()) == own_name) said.remove_prefix(own_name.size());
    // Building the string may throw, and no exception may pass back into libmilter's C code.
    try {
        write_line("libmilter: " + log_quoted(said));
    } catch (...) {
        // No memory for the line: nothing more can be said.
    }
}

}  // namespace

void install_libmilter_hooks(connection_gate* gate, const log_sink* log) {
    // The log is published before the gate. A wrapper that acquires a non-null gate therefore also
    // sees the log its refusal line goes to.
    hooked_log.store(log, std::memory_order_release);
    hooked_gate.store(gate, std::memory_order_release);
}

}  // namespace ngscreen::milter

using ngscreen::milter::connection_gate;
using ngscreen::milter::hooked_gate;

extern "C" {

int __wrap_accept(int fd, sockaddr* address, socklen_t* length) {
    const int connection = __real_accept(fd, address, length);
    connection_gate* gate = hooked_gate.load(std::memory_order_acquire);
    if (connection < 0 || gate == nullptr || gate->admit(connection)) return connection;
    // Closed through the real close: the descriptor was never admitted, so the gate has nothing to
    // undo.
    __real_close(connection);
    try {
        if (const auto line = gate->refusal_line(ngscreen::milter::connection_gate::clock::now()))
            ngscreen::milter::write_line(*line);
    } catch (...) {
        // No memory for the line: the refusal stands, the count goes on.
    }
    // The caller sees a failed accept instead of a descriptor already closed.
    errno = ECONNABORTED;
    return -1;
}

ssize_t __wrap_read(int fd, void* buffer, size_t size) {
    const ssize_t n = __real_read(fd, buffer, size);
    // Only a read that returned bytes counts as activity; end of file or an error leaves the time
    // as it was.
    if (n > 0)
        if (connection_gate* gate = hooked_gate.load(std::memory_order_acquire)) gate->touched(fd);
    return n;
}

int __wrap_close(int fd) {
    // The gate is cleared before the real close. Otherwise a new accept could reuse the number
    // while its admitted flag is still set, and the count would go wrong.
    if (connection_gate* gate = hooked_gate.load(std::memory_order_acquire)) gate->closed(fd);
    return __real_close(fd);
}

// The priority is ignored: every libmilter line goes to the milter's own log.
void __wrap_syslog(int, const char* format, ...) {
    va_list args;
    va_start(args, format);
    ngscreen::milter::log_from_libmilter(format, args);
    va_end(args);
}

// The fortified variant glibc may call instead of syslog; its extra flag is ignored too.
void __wrap___syslog_chk(int, int, const char* format, ...) {
    va_list args;
    va_start(args, format);
    ngscreen::milter::log_from_libmilter(format, args);
    va_end(args);
}

}  // extern "C"

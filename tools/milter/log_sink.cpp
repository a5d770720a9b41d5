// log_sink.cpp — one write(2) per line on standard error, or syslog(3).
#include "milter/log_sink.h"

#include <syslog.h>
#include <unistd.h>

#include <cstdarg>
#include <string>

namespace ngscreen::milter {

namespace {

// Through vsyslog: the milter's link sends libmilter's syslog() calls
// (and any other syslog() call in the program) to this log
// (libmilter_hooks.h), which must not come back to itself.
void to_syslog(int priority, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vsyslog(priority, format, args);
    va_end(args);
}

}  // namespace

// With no /dev/log, syslog(3) drops every line: the log goes to standard
// error instead (what a service manager collects), and says so first.
log_sink::log_sink(bool use_syslog) : syslog_(use_syslog && access("/dev/log", W_OK) == 0) {
    if (syslog_) openlog("ngscreen-milter", LOG_PID, LOG_MAIL);
    else if (use_syslog) write("--syslog: no /dev/log to write to; logging to standard error instead");
}

void log_sink::write(std::string_view line) const {
    if (syslog_) {
        const std::string text(line);
        to_syslog(LOG_INFO, "%s", text.c_str());
        return;
    }
    std::string text = "ngscreen-milter: ";
    text += line;
    text += '\n';
    std::string_view rest = text;
    while (!rest.empty()) {
        const ssize_t n = ::write(STDERR_FILENO, rest.data(), rest.size());
        if (n <= 0) return;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace ngscreen::milter

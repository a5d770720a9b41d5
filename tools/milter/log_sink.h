// log_sink.h — where the milter's log lines go: standard error (the way a
// service manager collects them) or syslog, facility mail. Syslog is used
// only when /dev/log is there at start; without it the lines would be
// lost, so they go to standard error after one line that says so.
// In: one line without its line end. Each line is written by one write()
//   call, so lines from different connections never interleave.
// Bad input: none; a line that cannot be written is dropped (the milter
//   never stops screening because its log is full).
#pragma once

#include <string_view>

namespace ngscreen::milter {

class log_sink {
public:
    explicit log_sink(bool use_syslog);
    void write(std::string_view line) const;

private:
    bool syslog_;
};

}  // namespace ngscreen::milter

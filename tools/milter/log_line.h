// log_line.h — the one place where a value the milter logs is made safe
// to log, and the log line built from such values.
// In: any bytes: a queue id, client name or address, login name, macro
//   value or list word as the mail server or the sender gave it.
// Out: text that is one line of valid UTF-8 and cannot be mistaken for
//   another field: every control byte (C0, DEL and the C1 controls), every
//   byte that is not part of a well-formed UTF-8 sequence, and the
//   backslash are written as escapes ("\x0a", "\xff", "\\"); in a bare
//   value the space and the double quote are escaped too, in a quoted
//   value the double quote is ("\"").
// Bad input: none; an empty bare value is written "-", so every field keeps
//   its place.
// Cost: one pass over each value; the line grows at most four times the
//   value's length.
// Example: a queue id "QID\nngscreen-milter: FAKE" is logged as
//   "QID\x0angscreen-milter:\x20FAKE", within the line it belongs to.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ngscreen::milter {

// `text` as a bare field value: nothing in it but printable characters.
std::string log_value(std::string_view text);

// `text` between double quotes; spaces stay as they are.
std::string log_quoted(std::string_view text);

// "QUEUEID: OUTCOME name=value ...", where the queue id is "NOQUEUE" when
// the server gave none. Every value goes through log_value or log_quoted.
class log_line {
public:
    log_line(std::string_view queue_id, std::string_view outcome);

    log_line& add(std::string_view name, std::string_view value);
    log_line& add(std::string_view name, std::size_t value);
    log_line& add_quoted(std::string_view name, std::string_view value);

    const std::string& text() const { return text_; }

private:
    std::string text_;
};

}  // namespace ngscreen::milter

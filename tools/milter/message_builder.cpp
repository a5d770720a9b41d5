// message_builder.cpp — appends with a size check; line ends are rewritten
// by a scan that holds back a "\r" at the end of a piece until the next
// byte shows whether it starts a "\r\n".
#include "milter/message_builder.h"

namespace ngscreen::milter {

void message_builder::append(byte_view s) {
    size_ += s.size();
    if (over_limit_) return;
    if (size_ > limit_) {
        over_limit_ = true;
        std::vector<byte>().swap(bytes_);  // give the memory back at once
        return;
    }
    bytes_.insert(bytes_.end(), s.begin(), s.end());
}

void message_builder::append_without_cr_before_lf(byte_view s, bool& cr_pending) {
    std::size_t from = 0;
    if (cr_pending && !s.empty()) {
        cr_pending = false;
        if (s[0] != '\n') append(std::string_view("\r"));
    }
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\r') continue;
        if (i + 1 == s.size()) {
            // The last byte of the piece: the next piece tells what it is.
            append(s.subspan(from, i - from));
            cr_pending = true;
            return;
        }
        if (s[i + 1] == '\n') {
            append(s.subspan(from, i - from));
            from = i + 1;  // the "\n" goes out with the next run
        }
    }
    append(s.subspan(from));
}

void message_builder::add_header(std::string_view name, std::string_view value, bool value_has_leading_space) {
    append(name);
    append(std::string_view(value_has_leading_space ? ":" : ": "));
    bool cr_pending = false;
    append_without_cr_before_lf(bytes_of(value), cr_pending);
    if (cr_pending) append(std::string_view("\r"));
    append(std::string_view("\n"));
}

void message_builder::end_header() {
    if (header_ended_) return;
    header_ended_ = true;
    append(std::string_view("\n"));
}

void message_builder::add_body(byte_view chunk) {
    end_header();
    append_without_cr_before_lf(chunk, body_cr_pending_);
}

std::vector<byte>& message_builder::finish() {
    end_header();
    if (body_cr_pending_) {
        body_cr_pending_ = false;
        append(std::string_view("\r"));
    }
    return bytes_;
}

}  // namespace ngscreen::milter

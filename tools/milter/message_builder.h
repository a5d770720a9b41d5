// message_builder.h — a message, as the mail server hands it over piece by
// piece, rebuilt into the bytes a delivery agent stores: the header fields
// in the order received, each "Name:" + value + "\n", one empty line, then
// the body with every "\r\n" turned into "\n".
// In: header fields (name and value as the server sends them), the end of
//   the header, body chunks of any size. A "\r\n" split across two chunks
//   ("...\r" then "\n...") still becomes one "\n"; a "\r" not followed by
//   "\n" stays, as the server stores it. Inside a folded header value the
//   server may send "\r\n" or "\n" before the continuation: both become
//   "\n".
// Leading space: when the server sends header values with the space after
//   the colon (the leading-space protocol option) the value follows the
//   colon as it is; otherwise the server has dropped that space and one is
//   put back, the way the stored file has it ("Subject" + "Hi" ->
//   "Subject: Hi\n").
// Size limit: once the rebuilt bytes would pass `limit`, nothing more is
//   kept (what was kept is released) and `over_limit()` holds; the byte
//   count goes on so the log can tell the size. Memory is at most `limit`
//   bytes plus one chunk's worth while it is being added.
// Bad input: none; any bytes are kept as they come (a zero byte too).
// Cost: one pass over every byte added.
// Example: header ("Subject", " Hi"), end of header, body "a\r" "\nb\r\n"
//   with leading space -> "Subject: Hi\n\na\nb\n".
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "base/byte_span.h"

namespace ngscreen::milter {

class message_builder {
public:
    explicit message_builder(std::size_t limit) : limit_(limit) {}

    void add_header(std::string_view name, std::string_view value, bool value_has_leading_space);
    void end_header();
    void add_body(byte_view chunk);
    // Ends the body (a "\r" held back at the end of a chunk is kept as it
    // is) and gives the whole message; a header that was never ended is
    // ended first. Empty when over the limit.
    std::vector<byte>& finish();

    bool over_limit() const { return over_limit_; }
    std::size_t size() const { return size_; }  // bytes rebuilt, kept or not
    bool header_ended() const { return header_ended_; }

private:
    void append(byte_view s);
    void append(std::string_view s) { append(bytes_of(s)); }
    void append_without_cr_before_lf(byte_view s, bool& cr_pending);

    std::size_t limit_;
    std::vector<byte> bytes_;
    std::size_t size_ = 0;
    bool over_limit_ = false;
    bool header_ended_ = false;
    bool body_cr_pending_ = false;
};

}  // namespace ngscreen::milter

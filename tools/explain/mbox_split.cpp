// mbox_split.cpp — a scan for "\nFrom " with memchr from line feed to line
// feed; the unescape walks the lines of one message.
#include "explain/mbox_split.h"

#include <cstring>

namespace ngscreen::explain {

namespace {

// The trailing space is part of the mark, so a line starting "From:" or "Fromage" never splits the
// file.
constexpr std::string_view from_line = "From ";

bool from_line_at(byte_view text, std::size_t pos) { return starts_with(text.subspan(pos), bytes_of(from_line)); }

// The next position at or after `pos` where a "From " line starts, or the size.
std::size_t next_from_line(byte_view text, std::size_t pos) {
    // The file's start counts as a line start only at position 0. From any other pos, only a line
    // beginning after a line feed found at or after pos is taken.
    if (pos == 0 && from_line_at(text, 0)) return 0;
    while (pos < text.size()) {
        const void* lf = std::memchr(text.data() + pos, '\n', text.size() - pos);
        if (!lf) return text.size();
        // One past the line feed. It equals the size when the text ends in a line feed, and the
        // test then finds nothing there.
        const std::size_t line_start = static_cast<std::size_t>(static_cast<const byte*>(lf) - text.data()) + 1;
        if (from_line_at(text, line_start)) return line_start;
        pos = line_start;
    }
    return text.size();
}

byte_view trim_separator(byte_view message) {
    const std::size_t n = message.size();
    // Only one line feed goes: "X: 1\n\n" becomes "X: 1\n", while a lone "\n" or a message without
    // a final blank line is kept as it is.
    if (n >= 2 && message[n - 1] == '\n' && message[n - 2] == '\n') return message.first(n - 1);
    return message;
}

}  // namespace

std::vector<byte_view> split_mbox(byte_view mbox) {
    std::vector<byte_view> messages;
    std::size_t start = next_from_line(mbox, 0);
    if (start > 0) messages.push_back(trim_separator(mbox.first(start)));
    while (start < mbox.size()) {
        const void* lf = std::memchr(mbox.data() + start, '\n', mbox.size() - start);
        // Skips the envelope line. An envelope with no line feed after it, as in a file that is
        // just "From a", leaves an empty message.
        const std::size_t body = lf ? static_cast<std::size_t>(static_cast<const byte*>(lf) - mbox.data()) + 1
                                    : mbox.size();
        const std::size_t next = next_from_line(mbox, body);
        messages.push_back(trim_separator(mbox.subspan(body, next - body)));
        start = next;
    }
    return messages;
}

std::vector<byte> unescape_mbox_message(byte_view raw) {
    std::vector<byte> out;
    out.reserve(raw.size());
    std::size_t line = 0;
    while (line < raw.size()) {
        std::size_t quotes = 0;
        while (line + quotes < raw.size() && raw[line + quotes] == '>') ++quotes;
        // Only a '>' run directly followed by "From " counts, and copying starts one byte later,
        // so ">>From x\n" is written as ">From x\n".
        const bool escaped = quotes > 0 && from_line_at(raw, line + quotes);
        const std::size_t copy_from = escaped ? line + 1 : line;
        const void* lf = std::memchr(raw.data() + line, '\n', raw.size() - line);
        const std::size_t next = lf ? static_cast<std::size_t>(static_cast<const byte*>(lf) - raw.data()) + 1
                                    : raw.size();
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(copy_from),
                   raw.begin() + static_cast<std::ptrdiff_t>(next));
        line = next;
    }
    return out;
}

}  // namespace ngscreen::explain

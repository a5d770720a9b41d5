// line_ends.cpp — one search for the first "\r"; only when one lies inside
// the text does the copy start, from there, moving whole runs between the
// carriage returns that go.
#include "transform/transfer/line_ends.h"

#include <cstring>

namespace ngscreen {

namespace {

// The moves, from the first "\r" at `r` (which lies before `end`, the end of
// the text) on; returns the length kept.
std::size_t drop_from(byte* base, std::size_t r, std::size_t end) {
    std::size_t w = r;  // bytes before the first "\r" stay where they are
    while (r < end) {
        // Here base[r] is a "\r". It goes when a line feed follows it.
        const bool drop = r + 1 < end && base[r + 1] == '\n';
        const std::size_t run_start = drop ? r + 1 : r;
        const void* next = r + 1 < end ? std::memchr(base + r + 1, '\r', end - r - 1) : nullptr;
        const std::size_t run_end = next ? static_cast<std::size_t>(static_cast<const byte*>(next) - base) : end;
        if (w != run_start) std::memmove(base + w, base + run_start, run_end - run_start);
        w += run_end - run_start;
        r = run_end;
    }
    return w;
}

}  // namespace

std::size_t drop_cr_before_lf(std::span<byte> message) {
    byte* const base = message.data();
    const std::size_t size = message.size();
    if (size == 0) return 0;
    const void* cr = std::memchr(base, '\r', size);
    if (!cr) return size;
    const std::size_t r = static_cast<std::size_t>(static_cast<const byte*>(cr) - base);
    // The text ends at the first zero byte: a "\r" after it is not text.
    if (std::memchr(base, 0, r)) return size;
    return drop_from(base, r, r + cut_at_zero(byte_view(base + r, size - r)).size());
}

std::size_t cut_text_and_drop_cr(std::span<byte> message) {
    byte* const base = message.data();
    const std::size_t size = message.size();
    // The first "\r" and the first zero byte in one pass.
    const std::size_t r = find_either(message, '\r', 0);
    if (r == npos) return size;
    if (base[r] == 0) return r;
    return drop_from(base, r, r + cut_at_zero(byte_view(base + r, size - r)).size());
}

}  // namespace ngscreen

// line_ends.h — a message stored with CRLF line ends made into the same
// message with LF line ends, before the walk.
// In: a loaded message; its text is the bytes before the first zero byte
//   (all of them when it has none). The bytes are changed in place.
// Out: returns how many bytes of `message` to keep: the text, which reads
//   on to its first zero byte as before, is then `message.first(result)`.
//   Every carriage return directly before a line feed in the text is
//   removed; when there is none the result is `message.size()` and no byte
//   has moved.
// Kept on purpose: a carriage return not directly before a line feed stays,
//   so "\r\r\n" becomes "\r\n" (one pass over the original bytes, never a
//   second look at its own result), and a lone "\r" at the text's end stays.
// Bad input: none; any bytes. Never fails.
// Cost: a text without "\r" is one memchr over the area and nothing more;
//   otherwise one more pass from the first "\r", moving the runs between
//   the removed bytes with memmove.
// Example: "a\r\nb\r\r\nc\rd" -> "a\nb\r\nc\rd".
// cut_text_and_drop_cr: the same change, and the result is the text itself:
//   `message.first(result)` holds no zero byte (it ends where the first one
//   stood, or at the area's end). Cost: one pass that finds the first "\r"
//   and the first zero byte together (find_either), then, only when a "\r"
//   comes first, what drop_cr_before_lf does from there.
#pragma once

#include <span>

#include "base/byte_span.h"

namespace ngscreen {

std::size_t drop_cr_before_lf(std::span<byte> message);
std::size_t cut_text_and_drop_cr(std::span<byte> message);

}  // namespace ngscreen

// mbox_split.h — the messages of an mbox file.
// In: the file's bytes. Out: one byte range per message, in file order, and
//   for each the message as the filter would see it stored alone.
// Split: a message begins with a "From " line at the start of the file or
//   right after a line feed; that envelope line is not part of the message.
//   The message ends before the next such line, less the one empty line
//   that separates two messages (a message ending "\n\n" loses one "\n").
//   Bytes before the first "From " line, when there are any, are a message
//   of their own, so a file that is not an mbox is still screened whole.
//   An empty file holds no message.
// Unescape (mboxrd): on every line of a message, a run of one or more ">"
//   followed by "From " loses one ">": ">From " becomes "From ", ">>From "
//   becomes ">From ". Writers escape every such line, so this gives back the
//   message as it was sent; a writer that escaped only "From " (mboxo) made
//   ">From " lines that cannot be told apart, and those lose their ">" too.
// Cost: one pass over the file; unescaping copies one message.
// Example: "From a\nX: 1\n\n>From b\n\nFrom c\nY: 2\n" -> "X: 1\n\nFrom b\n", "Y: 2\n".
#pragma once

#include <vector>

#include "base/byte_span.h"

namespace ngscreen::explain {

std::vector<byte_view> split_mbox(byte_view mbox);

std::vector<byte> unescape_mbox_message(byte_view raw);

}  // namespace ngscreen::explain

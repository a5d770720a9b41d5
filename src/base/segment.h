// segment.h — the byte that ends one segment of full-MIME mode's screening
// text and starts the next.
// A reader sees text in segments: a header field a mail program shows, a
// paragraph, a block, a table cell, a list item, a line, a part. A word a
// reader reads never runs from one segment into the next, so full-MIME mode
// writes this byte between two segments and a list word never matches
// across it: no list word holds it (a word loses its control bytes when the
// list is loaded for full-MIME mode, and the list check reports them),
// the canonical form keeps it where it stands, and white-space joining never
// crosses it.
// The byte is written only by the walk and the readers that find segments;
// the same byte in a message's own text is a control character no reader
// sees, and is removed before the walk writes its own.
// The ISO-2022-JP mode never writes it: its screening text is byte-exact.
#pragma once

#include "base/byte_span.h"

namespace ngscreen {

inline constexpr byte segment_boundary = 0x1E;  // ASCII record separator

}  // namespace ngscreen

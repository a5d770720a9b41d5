// body_pass.h — the first pass over a part's body in the walk: base64
// decoding, the cut at the first zero byte and the sniffs of a single-part
// text, done together while each piece of the body is in the cache.
//
// body_marks: what the walk asks of a body besides its text: whether ESC $ B
//   occurs (the ISO-2022-JP double-byte designation), whether "<html>",
//   "<Html>" or "<HTML>" occurs, and whether any byte is 0x80 or above (the
//   ISO-2022-JP conversion can make a zero byte only from such a byte).
//
// sniff_text(text, from, marks): sets the marks for text[from - 5 ..] (from
//   its start when `from` is below 5): every ESC $ B and <html> spelling
//   that starts there and every byte there. Looking five bytes back finds a
//   needle that straddles `from`, so calls on growing prefixes of one text,
//   each `from` the previous call's length, set the marks one call on the
//   whole text sets. Marks are only ever set, never cleared.
//   In: `text` holds no zero byte (a caller cuts first). Cost: one pass;
//   with AVX2 (SSE2) 32 (16) positions a round, the candidates whose first
//   and last bytes agree with a needle's compared whole.
//
// decode_base64_text(body, marks, block): decodes the base64 body in place,
//   exactly as decode_base64(body, body.data()) followed by the cut at the
//   first zero byte of its result, and returns the length of that text
//   (body.first(result)). With `marks`, sniff_text runs over the text too.
//   The body is decoded `block` input bytes at a time, each block but the
//   last by decode_base64_whole_groups: a group it leaves unfinished is
//   not written, and its characters (from the result's `used` on) open the
//   next block, so that no group spans two blocks. Each block's output is
//   cut and sniffed at once, and no block is decoded after the text has
//   ended.
//   In: `body` holds no zero byte. Bad input: as decode_base64; never fails.
//   Cost: one pass over the body through memory; the cut and sniffs read
//   each block's output while it is in the cache.
#pragma once

#include <span>

#include "base/byte_span.h"

namespace ngscreen {

struct body_marks {
    bool jis_escape = false;
    bool html_tag = false;
    bool high_byte = false;
};

inline constexpr std::size_t body_block_size = 64 * 1024;

void sniff_text(byte_view text, std::size_t from, body_marks& marks);

std::size_t decode_base64_text(std::span<byte> body, body_marks* marks, std::size_t block = body_block_size);

}  // namespace ngscreen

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
//   The body is decoded `block` input bytes at a time (a block's end moved
//   back over the table characters of a group it leaves unfinished, so that
//   no group spans two blocks), each block's output cut and sniffed at
//   once, and no block is decoded after the text has ended.
//   In: `body` holds no zero byte. Bad input: as decode_base64; never fails.
//   Cost: one pass over the body through memory; the cut and sniffs read
//   each block's output while it is in the cache.
#pragma once

#include <span>
#include <vector>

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

// convert_jis_piece(text, end, last, piece, out, seen): the ISO-2022-JP
//   conversion of a text that arrives in pieces, exactly as
//   convert_jis_to_sjis converts it whole. text[0 .. end) is what has
//   arrived (no zero byte in it); `piece` says where the text not yet
//   converted starts and in which designation state. Converts from there
//   up to the end of the last step the bytes so far decide (all of them
//   when `last`: the text is complete), writes to `out` (room for the bytes
//   read plus 3) and returns the count; `piece` moves on. What stays for
//   the next call is at most two bytes: a lone first byte of a pair, or an
//   ESC whose designation may be still to come.
//   The state's designation is written for the call into the three bytes
//   before `piece.next` (a state other than ASCII only follows a
//   designation, so they lie inside the text) and they are put back after:
//   the text is left as it was. Sets `seen` as the whole conversion would
//   for the pairs converted.
enum class jis_piece_state : unsigned char { ascii, roman, jis1978, jis1983 };
struct jis_piece {
    std::size_t next = 0;
    jis_piece_state state = jis_piece_state::ascii;
};
std::size_t convert_jis_piece(std::span<byte> text, std::size_t end, bool last, jis_piece& piece, byte* out,
                              bool& japanese_seen);

// decode_base64_jis_text(body, marks, out, seen, block): the base64 body
//   decoded, cut and sniffed as decode_base64_text does, and each block's
//   text converted from ISO-2022-JP at once (convert_jis_piece) and
//   appended to `out`, cut at the first zero byte the conversion makes:
//   what decode_base64_text followed by convert_jis_to_sjis over the whole
//   text, the cut and an append give. Returns the bytes appended. The body
//   is scratch. Cost: one pass through memory over the body; the
//   conversion reads each block in the cache and writes the screening text
//   once.
std::size_t decode_base64_jis_text(std::span<byte> body, body_marks* marks, std::vector<byte>& out,
                                   bool& japanese_seen, std::size_t block = body_block_size);

}  // namespace ngscreen

// big5_to_cp932.h — Big5 text (with the Hong Kong extensions, as every Big5
// label reads it) to CP932, for full-MIME mode.
// In: any bytes; read up to the span's end or its first zero byte.
// Out: written from `out` on; returns the number of bytes written. `out` may
//   be `in.data()`: ASCII gives one byte, a two-byte code at most two; a byte
//   read again after a bad sequence follows bytes that wrote nothing, so no
//   write passes the read position and the output is never longer than the
//   input.
// Rules: as the WHATWG Encoding Standard's Big5 decoder reads them. Bytes
//   below 0x80 are ASCII. A lead 0x81-0xFE and a trail 0x40-0x7E or
//   0xA1-0xFE are a two-byte code, looked up in the standard's Big5 index
//   (Big5 with the HKSCS characters and the ETEN additions: hiragana and
//   katakana at leads 0xC6-0xC7). Each character is written as its CP932
//   code (cp932_tables.h). The four codes the standard reads as two
//   characters (0x8862, 0x8864, 0x88A3, 0x88A5: E or e with a combining
//   macron or caron) are two characters CP932 cannot hold.
// Bad input, as the standard's decoder handles it: a character CP932
//   cannot hold is written as its fold when that is one CP932 character
//   (unicode_fold.h; the table holds it), and otherwise (most hanzi
//   outside Japanese use, Hong Kong characters beyond U+FFFF) dropped; a lead followed by a byte that makes no code
//   with a character drops the lead, and that byte too unless it is ASCII
//   (then read again as itself); a lead cut by the text's end is dropped; a
//   byte 0x80 or 0xFF is dropped. Never fails.
// Japanese text: every two-byte code written sets `japanese_seen`.
// Cost: one pass (a byte is read at most twice), one table read a
//   character, no allocation. Tables: big5_data.inc, made by
//   tools/gen/gen_charset_tables.py from the standard's index.
// Example: C6 E8 (hiragana a) -> 82 A0;  A4 40 (U+4E00) -> 88 EA;
//   81 "A" -> "A" (no character there);  A4 -> nothing at the end.
#pragma once

#include "base/byte_span.h"

namespace ngscreen {

std::size_t convert_big5_to_cp932(byte_view in, byte* out, bool& japanese_seen);

}  // namespace ngscreen

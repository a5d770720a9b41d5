// gb18030_to_cp932.h — GBK and gb18030 text to CP932, for full-MIME mode
// (both labels read as one encoding: GBK text is gb18030 text that uses no
// four-byte code).
// In: any bytes; read up to the span's end or its first zero byte.
// Out: written from `out` on; returns the number of bytes written. `out` may
//   be `in.data()`: ASCII gives one byte, 0x80 none (the euro sign, which
//   CP932 holds in no byte), a two-byte code at most two bytes, a four-byte
//   code at most four; a byte read again after a bad sequence follows bytes
//   that wrote nothing, so no write passes the read position and the output
//   is never longer than the input.
// Rules: as the WHATWG Encoding Standard's gb18030 decoder reads them. Bytes
//   below 0x80 are ASCII. A lead 0x81-0xFE and a trail 0x40-0x7E or
//   0x80-0xFE are a two-byte code, looked up in the standard's gb18030
//   index. A lead, a digit 0x30-0x39, a byte 0x81-0xFE and a digit are a
//   four-byte code, whose character the standard's ranges give (the Basic
//   Multilingual Plane below pointer 39420, the planes above from pointer
//   189000). Each character is written as its CP932 code (cp932_tables.h);
//   one CP932 cannot hold, as its fold (unicode_fold.h: circled, enclosed
//   and mathematical letters and digits, compatibility ideographs) when it
//   has one: in a two-byte code a fold of one CP932 character (the table
//   holds it), in a four-byte code any fold.
// Bad input, as the standard's decoder handles it: a character CP932
//   cannot hold and with no such fold (most hanzi outside Japanese use,
//   private-use characters, emoji) is dropped; a lead followed by a byte
//   that makes no
//   two-byte code drops the lead, and that byte too unless it is ASCII
//   (then read again as itself); a lead and a digit followed by a byte
//   outside 0x81-0xFE drop the lead and read the digit and that byte again;
//   a four-byte form whose last byte is not a digit drops the lead and reads
//   its second, third and last bytes again; a four-byte code with no
//   character is dropped whole; a sequence cut by the text's end is dropped;
//   a byte 0xFF is dropped. Never fails.
// Japanese text: every two-byte code written sets `japanese_seen`.
// Cost: one pass (a byte is read at most four times), no allocation; one
//   table read a two-byte code, a binary search over 207 ranges a four-byte
//   one. Tables: gb18030_data.inc, made by tools/gen/gen_charset_tables.py
//   from the standard's indexes.
// Example: A4 A2 (hiragana a) -> 82 A0;  81 30 84 36 (U+FF61) -> A1;
//   81 41 -> nothing (U+4E06, not in CP932);  81 "A" -> nothing, 81 " " -> " ".
#pragma once

#include "base/byte_span.h"

namespace ngscreen {

std::size_t convert_gb18030_to_cp932(byte_view in, byte* out, bool& japanese_seen);

// The character the standard gives a four-byte code's pointer (index
// gb18030 ranges), 0 where it gives none. For tests.
char32_t gb18030_ranges_code_point(std::uint32_t pointer);

}  // namespace ngscreen

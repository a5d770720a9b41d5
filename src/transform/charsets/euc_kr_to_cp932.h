// euc_kr_to_cp932.h — EUC-KR text (as every EUC-KR label reads it: KS X
// 1001 with the Unified Hangul Code extension of windows-949) to CP932, for
// full-MIME mode.
// In: any bytes; read up to the span's end or its first zero byte.
// Out: written from `out` on; returns the number of bytes written. `out` may
//   be `in.data()`: ASCII gives one byte, a two-byte code at most two; a byte
//   read again after a bad sequence follows bytes that wrote nothing, so no
//   write passes the read position and the output is never longer than the
//   input.
// Rules: as the WHATWG Encoding Standard's EUC-KR decoder reads them. Bytes
//   below 0x80 are ASCII. A lead 0x81-0xFE and a trail 0x41-0xFE are a
//   two-byte code, looked up in the standard's EUC-KR index (hiragana and
//   katakana at leads 0xAA-0xAB, hanja from lead 0xCA). Each character is
//   written as its CP932 code (cp932_tables.h).
// Bad input, as the standard's decoder handles it: a character CP932
//   cannot hold is written as its fold when that is one CP932 character
//   (unicode_fold.h; the table holds it: the circled and parenthesized
//   letters ⓐ ⒜ are a, a), and otherwise (Hangul, most hanja outside
//   Japanese use) dropped; a
//   lead followed by a byte that makes no code with a character drops the
//   lead, and that byte too unless it is ASCII (then read again as itself);
//   a lead cut by the text's end is dropped; a byte 0x80 or 0xFF is
//   dropped. Never fails.
// Japanese text: every two-byte code written sets `japanese_seen`.
// Cost: one pass (a byte is read at most twice), one table read a
//   character, no allocation. Tables: euc_kr_data.inc, made by
//   tools/gen/gen_charset_tables.py from the standard's index.
// Example: AA A2 (hiragana a) -> 82 A0;  B0 A1 (Hangul ga) -> nothing;
//   C9 "A" -> "A" (no character there);  AA -> nothing at the end.
#pragma once

#include "base/byte_span.h"

namespace ngscreen {

std::size_t convert_euc_kr_to_cp932(byte_view in, byte* out, bool& japanese_seen);

}  // namespace ngscreen

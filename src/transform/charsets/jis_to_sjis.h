// jis_to_sjis.h — ISO-2022-JP to Shift_JIS conversion, for bodies and for
// header encoded words.
// In: any bytes; read up to the span's end or its first zero byte. Every call
//   starts in the ASCII state; the state a text ends in is not carried over.
// Out: written from `out` on; returns the number of bytes written. `out` may
//   be `in.data()`: a designation writes nothing, a pair writes two bytes for
//   two read, any other byte at most one. `out` must hold as many bytes as
//   the input (up to its first zero byte): the bytes after the result, up to
//   that length, are scratch that the call may change. The caller keeps the
//   result up to its first zero byte (the pair arithmetic can produce one,
//   for example from the first byte 0x9F).
// States, chosen by a designation at the start of a step:
//   ESC ( B  ascii    every byte is copied, 0x80-0xFF included
//   ESC ( J  roman    bytes up to 0x7E and 0xA1-0xDF are copied, others dropped
//   ESC $ @  jis1978  bytes go in pairs through convert_jis_pair (as jis1983:
//                     JIS C 6226-1978 text is Japanese text all the same)
//   ESC $ B  jis1983  bytes go in pairs through convert_jis_pair
// A designation counts only where a step begins: in a double-byte state an
// ESC that falls on the second byte of a pair is converted with that pair.
// Any other ESC is data. Line ends do not reset the state.
// Bad input: any two bytes in a double-byte state are converted by the same
//   arithmetic; a lone first byte at the end of the text is dropped; nothing
//   past the end is read. Never fails.
// Japanese text: every converted pair sets `japanese_seen`; nothing clears it.
// Cost: one pass, no allocation; pairs and short ASCII runs sixteen bytes
//   at a time on x86-64, thirty-two where the machine runs AVX2
//   (jis_to_sjis_paths.h).
// Example: ESC $ B 0x30 0x21 ESC ( B -> 0x88 0x9F, and japanese_seen is set.
#pragma once

#include "base/byte_span.h"

namespace ngscreen {

// The Shift_JIS pair for the JIS pair `in`, by the standard arithmetic taken
// modulo 256 for every byte value; sets `japanese_seen`.
void convert_jis_pair(const byte in[2], byte out[2], bool& japanese_seen);

std::size_t convert_jis_to_sjis(byte_view in, byte* out, bool& japanese_seen);

}  // namespace ngscreen

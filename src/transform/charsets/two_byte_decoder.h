// two_byte_decoder.h — the decoder loop the WHATWG Encoding Standard gives
// its two-byte encodings (gb18030 and GBK, Big5, EUC-KR), over a byte span,
// to CP932: its lead is the byte at the read position, and "prepend to the
// stream" is not stepping past the trail. Each charset brings a policy: its
// trail range, its pointer formula, its index (which pointers are defined,
// and the CP932 code of each), and what else it reads.
// In: any bytes; read up to the span's end or its first zero byte.
// Out: written from `out` on; returns the number of bytes written. `out` may
//   be `in.data()`: ASCII gives one byte, a two-byte code at most two, and a
//   byte read again follows bytes that wrote nothing, so no write passes the
//   read position.
// Policy (static members):
//   bool trail(byte t)                  — t may end a two-byte code;
//   unsigned pointer(byte lead, byte t) — the index pointer of lead, t;
//   bool defined(unsigned pointer)      — the index holds a character there;
//   std::uint16_t code(unsigned)        — its CP932 code, 0 for none;
//   bool dropped_whole(unsigned)        — a code that is read whole and
//                                         writes nothing;
//   step before_two_byte(p, left, out, japanese_seen) — called with the lead
//     at p[0], left >= 2 bytes from it: {0, ...} reads the two-byte code;
//     otherwise the bytes to step over and the bytes written, or stop.
// Bad input, as the standard's decoders handle it: a byte 0x80 or 0xFF is
//   dropped; a lead cut by the text's end is dropped; a lead followed by a
//   byte that makes no code with a character drops the lead, and that byte
//   too unless it is ASCII (then read again as itself). Never fails.
// Japanese text: every two-byte code written sets `japanese_seen`.
// Cost: one pass (a byte is read at most twice), one table read a
//   character, no allocation; the policy's calls are inlined.
#pragma once

#include <cstdint>

#include "base/byte_span.h"
#include "transform/charsets/cp932_tables.h"

namespace ngscreen::two_byte {

// What a policy's step before the two-byte code did.
struct step {
    std::size_t used = 0;     // input bytes stepped over; 0: read the two-byte code
    std::size_t written = 0;  // output bytes written
    bool stop = false;        // the rest of the text is dropped
};

// A policy's default: nothing read before the two-byte code.
struct no_step_before {
    static step before_two_byte(const byte*, std::size_t, byte*, bool&) { return {}; }
};

template <class Policy>
std::size_t decode(byte_view in, byte* out, bool& japanese_seen) {
    in = cut_at_zero(in);
    const byte* p = in.data();
    const std::size_t n = in.size();
    std::size_t r = 0, w = 0;
    while (r < n) {
        const byte c = p[r];
        if (c < 0x80) {
            out[w++] = c;
            ++r;
            continue;
        }
        if (c == 0x80 || c == 0xFF || n - r < 2) {  // no lead, or a lead cut by the end
            ++r;
            continue;
        }
        if (const step s = Policy::before_two_byte(p + r, n - r, out + w, japanese_seen); s.stop) {
            break;
        } else if (s.used) {
            r += s.used;
            w += s.written;
            continue;
        }
        const byte t = p[r + 1];
        if (Policy::trail(t)) {
            const unsigned pointer = Policy::pointer(c, t);
            if (Policy::dropped_whole(pointer)) {
                r += 2;
                continue;
            }
            if (Policy::defined(pointer)) {
                r += 2;
                const std::uint16_t code = Policy::code(pointer);
                if (code) w += put_cp932(code, out + w, japanese_seen);
                continue;
            }
        }
        r += t < 0x80 ? 1 : 2;  // the lead goes; an ASCII trail is read again
    }
    return w;
}

}  // namespace ngscreen::two_byte

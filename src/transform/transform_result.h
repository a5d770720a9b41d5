// transform_result.h — what a byte transform reports when its caller needs
// more than the number of bytes it wrote: how much of the input it used, how
// much it wrote, and why it stopped, so that a caller resumes, cuts or
// reports at the exact byte instead of working it out again from the output.
// used: input bytes consumed, from the span's start; the stop's byte (a zero
//   byte, the first character of an unfinished base64 group, the byte a
//   converter could not read) lies at `used` and is not among them. A zero
//   byte that ends a quoted-printable escape early is reported as
//   cut_escape, with `used` at the zero byte.
// written: output bytes, from `out` on.
// Cost: nothing; a plain aggregate returned by value.
// Example: decode_base64_whole_groups("QUJDQU") -> {used 4, written 3,
//   open_group}: "QU" at 4 begins a group the input does not finish.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ngscreen {

enum class transform_stop : std::uint8_t {
    end,         // every input byte was used
    terminator,  // a zero byte at `used` ends the text
    open_group,  // base64: a group begun at `used` is left unfinished by the input's end or a zero byte
    cut_escape,  // quoted-printable: the input (or the text before a zero byte) ended inside an
                 // escape, read on what it had: its byte is the last written, and `used` is the
                 // text's end
    error,       // a byte at `used` that does not begin a well-formed sequence
    unmapped,    // a well-formed character at `used` that the output encoding has no code for
    unclosed,    // an encoded word: its closing "?=" never comes
};

struct transform_result {
    std::size_t used = 0;
    std::size_t written = 0;
    transform_stop stop = transform_stop::end;
};

}  // namespace ngscreen

// quoted_printable.h — the plain reference of quoted-printable decoding
// (transform/transfer/quoted_printable.h).
// The input up to its first zero byte. "=" followed by a line feed is a soft
// break and gives nothing; any other "=" takes the next two characters (fewer
// at the end of the text, which then ends) and gives the byte the C
// library's base-16 reading makes of them on a string of their own; every
// other byte is copied. Zero bytes in the result are kept.
// Cost: one pass; allocates freely. Tests only.
// Example: "=41=\nB" -> "AB"; "=zz" -> 00.
#pragma once

#include <string>
#include <string_view>

namespace ngscreen::reference {

std::string reference_decode_quoted_printable(std::string_view in);

}  // namespace ngscreen::reference

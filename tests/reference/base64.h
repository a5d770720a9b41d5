// base64.h — the plain reference of body base64 decoding (transform/transfer/base64.h).
// reference_base64_value: a byte's sextet in the 65-character table ("=" is
//   0), or -1 for every other byte (the zero byte included).
// reference_pack_sextets: sextets OR-ed into a zero-filled area, four to
//   three bytes; returns every byte that at least one sextet reached, so an
//   unfinished last group keeps the bytes it began.
// reference_decode_base64: the input up to its first zero byte; bytes
//   outside the table are skipped, the others packed. Zero bytes in the
//   result are kept.
// Cost: one pass; allocates freely. Tests only.
// Example: "QUJD" -> "ABC"; "QR==" -> 41 10 00 (each "=" is six zero bits).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ngscreen::reference {

int reference_base64_value(unsigned char c);
std::string reference_pack_sextets(const std::vector<int>& sextets);
std::string reference_decode_base64(std::string_view in);

}  // namespace ngscreen::reference

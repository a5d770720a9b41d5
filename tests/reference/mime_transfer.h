// mime_transfer.h — the plain reference of full-MIME mode's transfer
// decodings (transform/transfer/mime_transfer.h), written from their rules, each on
// the text up to its first zero byte.
// reference_decode_base64_mime: one character at a time; a table character
//   adds its sextet to the open group, four sextets write three bytes; "="
//   closes the open group (two sextets write one byte, three write two, one
//   writes nothing); any other byte is skipped; the end closes the group.
// reference_decode_quoted_printable_mime: "=" and two hex digits is a byte;
//   "=", spaces or tabs, and "\n" or "\r\n" vanish; any other byte, a lone
//   "=" included, is copied.
// reference_decode_q_encoding: the same, and "_" is a space.
// Cost: one pass; allocates freely. Tests only.
// Example: "QQ==QkM=" -> "ABC";  "a=\r\nb" -> "ab".
#pragma once

#include <string>
#include <string_view>

namespace ngscreen::reference {

std::string reference_decode_base64_mime(std::string_view in);
std::string reference_decode_quoted_printable_mime(std::string_view in);
std::string reference_decode_q_encoding(std::string_view in);

}  // namespace ngscreen::reference

// mime_header.h — the plain reference of decode/mime_header.h's content
// type and transfer encoding readers, written from the rules of RFC 2045 and
// RFC 2822: one state machine reads the value a character at a time
// (comments, quoted strings, quoted-pairs) into its ";"-separated pieces,
// and each piece is read into a string of its own before it is compared.
// Cost: several copies of the value. Tests only.
#pragma once

#include <string_view>

#include "decode/mime_header.h"

namespace ngscreen::reference {

content_type reference_parse_content_type(std::string_view value);
transfer_encoding reference_parse_transfer_encoding(std::string_view value);

}  // namespace ngscreen::reference

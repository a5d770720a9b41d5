// mime_header.h — the plain reference of decode/mime_header.h's content
// type and transfer encoding readers: the value's comments removed into a
// new string, split at every ";" outside quotes into a vector, and each
// name lowered into a string of its own before it is compared.
// Cost: several copies of the value. Tests only.
#pragma once

#include <string_view>

#include "decode/mime_header.h"

namespace ngscreen::reference {

content_type reference_parse_content_type(std::string_view value);
transfer_encoding reference_parse_transfer_encoding(std::string_view value);

}  // namespace ngscreen::reference

// field_escape.h — strings made safe for the script formats.
// json_string: the string in double quotes with JSON escapes: '"' and '\'
//   escaped, \n \r \t \b \f by name, other bytes below 0x20 and 0x7F as
//   \u00XX. Valid UTF-8 passes as it is; a byte that is not part of valid
//   UTF-8 (only a file name can hold one: displayed text is always UTF-8)
//   is written as \u00XX, its Latin-1 reading, so the line stays valid JSON.
//   Example: "a\"b<0A>" stays readable; bytes 61 FF -> "a\u00ff".
// tsv_field: backslash, tab, line feed and carriage return as \\ \t \n \r,
//   so a field never splits a row. Example: "a\tb" -> "a\\tb".
#pragma once

#include <string>
#include <string_view>

namespace ngscreen::explain {

std::string json_string(std::string_view s);
std::string tsv_field(std::string_view s);

}  // namespace ngscreen::explain

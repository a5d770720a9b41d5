// program_path.h — where the filter looks for its word list: "NGWORD.txt" in
// the folder of its own path as the caller wrote it.
// The split of a path: a drive designator when the second byte is ":" (its
// first two bytes); the folder part up to and including the last "\" or "/";
// the file name up to the last "." after the folder; the extension from that
// "." on. A lead byte of a double-byte character takes the next byte with it,
// so a trail byte 0x5C is never taken for a separator. When the folder, name
// or extension is longer than 255 bytes all four parts are empty, and the
// list is looked up in the current folder.
// Examples: "C:\mail\ngscreen.exe" -> "C:" "\mail\" "ngscreen" ".exe";
//   "ngscreen" (a bare name found on the search path) -> list "NGWORD.txt".
#pragma once

#include <string>
#include <string_view>

namespace ngscreen {

struct path_parts {
    std::string drive, folder, name, extension;
};

using lead_byte_test = bool (*)(unsigned char);

path_parts split_program_path(std::string_view path, lead_byte_test is_lead);

// The list's path for a program started as `program_path`.
std::string ng_list_path(std::string_view program_path, lead_byte_test is_lead);

inline constexpr std::string_view ng_list_name = "NGWORD.txt";

}  // namespace ngscreen

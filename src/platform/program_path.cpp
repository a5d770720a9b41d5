// program_path.cpp — one left-to-right scan for the last separator and the
// last full stop, stepping over double-byte characters whole.
#include "platform/program_path.h"

namespace ngscreen {

path_parts split_program_path(std::string_view path, lead_byte_test is_lead) {
    path_parts parts;
    std::string_view rest = path;
    if (path.size() >= 2 && path[1] == ':') {
        parts.drive = std::string(path.substr(0, 2));
        rest = path.substr(2);
    }
    std::size_t folder_end = 0;     // one past the last separator
    std::size_t last_dot = std::string_view::npos;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const auto c = static_cast<unsigned char>(rest[i]);
        if (is_lead(c)) {
            ++i;  // the trail byte belongs to this character, whatever its value
            continue;
        }
        if (c == '\\' || c == '/') folder_end = i + 1;
        else if (c == '.') last_dot = i;
    }
    parts.folder = std::string(rest.substr(0, folder_end));
    if (last_dot != std::string_view::npos && last_dot >= folder_end) {
        parts.name = std::string(rest.substr(folder_end, last_dot - folder_end));
        parts.extension = std::string(rest.substr(last_dot));
    } else {
        parts.name = std::string(rest.substr(folder_end));
    }
    if (parts.folder.size() > 255 || parts.name.size() > 255 || parts.extension.size() > 255)
        return path_parts{};
    return parts;
}

std::string ng_list_path(std::string_view program_path, lead_byte_test is_lead) {
    const path_parts parts = split_program_path(program_path, is_lead);
    return parts.drive + parts.folder + std::string(ng_list_name);
}

}  // namespace ngscreen

// list_which.cpp — the filter's own split, then the case it falls in.
#include "list/list_which.h"

namespace ngscreen::list {

// The path comes from ng_list_path, as the filter opens it. The sentence comes from a second split
// of the same path with the same lead-byte test.
list_location locate_list(std::string_view program_path, lead_byte_test is_lead) {
    list_location where{ng_list_path(program_path, is_lead), {}};
    const path_parts parts = split_program_path(program_path, is_lead);
    // A non-empty path whose parts all come back empty is taken as the over-255-byte case; an
    // empty path falls through to the bare-name case.
    const bool too_long = parts.drive.empty() && parts.folder.empty() && parts.name.empty() &&
                          parts.extension.empty() && !program_path.empty();
    if (too_long) {
        where.where = "the current folder: the program path's folder, file name or extension is longer than "
                      "255 bytes, and then the filter does not use its folder";
    } else if (parts.folder.empty() && parts.drive.empty()) {
        where.where = "the current folder: the program path has no folder part (a bare name, found on the "
                      "search path or in the current folder)";
    } else if (parts.folder.empty()) {
        where.where = "the current folder of drive " + parts.drive.substr(0, 1) +
                      ", since the program path has a drive designator but no folder part (on systems "
                      "without drives, a file of that very name in the current folder)";
    } else if (parts.drive.empty() && parts.folder[0] != '/' && parts.folder[0] != '\\') {
        where.where = "the folder \"" + parts.folder + "\" relative to the current folder, as the program path names it";
    } else {
        where.where = "the folder \"" + parts.drive + parts.folder + "\" of the program path";
    }
    return where;
}

}  // namespace ngscreen::list

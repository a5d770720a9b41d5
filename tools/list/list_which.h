// list_which.h — which list file the filter started by a given path reads:
// "NGWORD.txt" in the folder of that path as written (platform/program_path.h),
// and, in words, where that is.
// In: the program path exactly as a caller would write it (argv[0]), any
//   bytes; the lead-byte test of the platform's multibyte code page.
// Out: the list's path as the filter opens it, and a sentence on where it
//   lies: the program path's own folder (absolute, or relative to the
//   current folder), the current folder (a bare name, or a path whose
//   folder, name or extension is longer than 255 bytes), or the current
//   folder of a drive (a drive designator with no folder).
// Cost: one pass over the path.
#pragma once

#include <string>
#include <string_view>

#include "platform/program_path.h"

namespace ngscreen::list {

struct list_location {
    std::string path;   // as the filter opens it
    std::string where;  // in words
};

list_location locate_list(std::string_view program_path, lead_byte_test is_lead);

}  // namespace ngscreen::list

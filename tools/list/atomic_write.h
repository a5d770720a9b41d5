// atomic_write.h — replacing a file so that readers see the old bytes or the
// new ones, never a part of either.
// In: a path and the bytes it is to hold. The bytes go to a new file beside
//   it (same folder, so the same file system), which is flushed to the disk
//   and then renamed over the path. A file already at the path gives the new
//   one its owner, group and mode (owner and group as far as this user may
//   give them). A path that is a symbolic link is written through: the file
//   it points to is replaced and the link stays. After the rename the folder
//   is flushed too, so the new name survives a crash.
// Out: empty on success; otherwise what failed, in the system's words, and
//   the path left exactly as it was (the new file is removed).
// Cost: one write of the bytes, one flush, one rename, one folder flush.
#pragma once

#include <string>

#include "base/byte_span.h"

namespace ngscreen::list {

std::string replace_file(const std::string& path, byte_view bytes);

}  // namespace ngscreen::list

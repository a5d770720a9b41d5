// file_load.h — reading a whole file into memory, as its bytes are stored.
// A path that cannot be opened for reading, or that names a folder, gives
// nothing. A file that cannot seek (a pipe, /dev/stdin) is read to its end.
// A read that stops early keeps what it got: the text ends there.
// Memory that cannot be had throws std::bad_alloc.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "transform/byte_span.h"

namespace ngscreen {

std::optional<std::vector<byte>> load_file(const std::string& path);

}  // namespace ngscreen

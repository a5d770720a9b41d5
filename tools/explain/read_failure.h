// read_failure.h — why a file could not be read, in the system's words.
// Called after the core's load_file gave nothing: the path is tried again
// to learn the reason ("No such file or directory", "Permission denied",
// "Is a directory"). Thread-safe.
#pragma once

#include <string>

namespace ngscreen::explain {

std::string read_failure_reason(const std::string& path);

}  // namespace ngscreen::explain

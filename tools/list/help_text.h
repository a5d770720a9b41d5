// help_text.h — the texts of ngscreen-list's --help and usage errors, in one
// place so that the manual page can follow them.
#pragma once

#include <string>

namespace ngscreen::list {

std::string list_help_text();
std::string list_version_text();
std::string list_usage_error(const std::string& message);

}  // namespace ngscreen::list

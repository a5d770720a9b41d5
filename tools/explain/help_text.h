// help_text.h — what ngscreen-explain says about itself: --help (name and
// version, synopsis, purpose, the simplest example with its output, the
// options, the exit statuses), --version, and the two lines that follow a
// usage error.
#pragma once

#include <string>

namespace ngscreen::explain {

std::string help_text();
std::string version_text();
// "ngscreen-explain: MESSAGE\nUse 'ngscreen-explain --help' for ...\n"
std::string usage_error_text(const std::string& message);

}  // namespace ngscreen::explain

// plain_text.h — what every plain reference shares: texts as std::string
// (for its easy search and compare), cut at their first zero byte.
#pragma once

#include <string>
#include <string_view>

namespace ngscreen::reference {

// The bytes before the first zero byte (all of them if there is none).
inline std::string_view up_to_zero(std::string_view s) { return s.substr(0, s.find('\0')); }

// Whether `needle` occurs anywhere in `hay`.
inline bool has(std::string_view hay, std::string_view needle) { return hay.find(needle) != std::string_view::npos; }

}  // namespace ngscreen::reference

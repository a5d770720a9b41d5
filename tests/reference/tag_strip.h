// tag_strip.h — the plain reference of tag stripping (transform/html/tag_strip.h).
// The input up to its first zero byte, with one flag: outside a tag "<"
// starts one and every other byte is copied; inside, ">" ends it and every
// byte is dropped.
// Cost: one pass. Tests only.
// Example: "a<b>c</b>d" -> "acd".
#pragma once

#include <string>
#include <string_view>

namespace ngscreen::reference {

std::string reference_strip_tags(std::string_view in);

}  // namespace ngscreen::reference

// line_ends.h — the plain reference of transform/transfer/line_ends.h.
// The message's text up to its first zero byte, with every carriage return
// that stands right before a line feed in it taken out, one byte at a time.
// Cost: one pass, a copy. Tests only.
#pragma once

#include <string>
#include <string_view>

namespace ngscreen::reference {

std::string reference_drop_cr_before_lf(std::string_view message);

}  // namespace ngscreen::reference

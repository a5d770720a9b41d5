// header_sample.h — ordinary header text, as nearly every message holds it:
// the field names and values of mail on its way through the Internet and
// of the Japanese mail the filter accepts (whose charset is ISO-2022-JP).
// A word that occurs in this text matches nearly every message, whatever it
// says. The text is data: one field a line, with typical values.
// Cost: none; the text is a constant.
#pragma once

#include <string_view>

namespace ngscreen::list {

std::string_view header_sample();

// The line of the sample that holds `at`, for showing where a word stands.
std::string_view header_sample_line(std::size_t at);

}  // namespace ngscreen::list

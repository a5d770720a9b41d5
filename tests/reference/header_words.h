// header_words.h — the plain reference of header rendering
// (decode/header_words.h).
// The input up to its first zero byte. At each position, "=?ISO-2022-JP?B?"
// or "=?iso-2022-jp?B?" followed somewhere by "?=" is a word: every
// character of its text is a sextet, one outside the table repeating the
// value before it (0 for the first); the packed bytes up to their first zero
// byte are converted from ISO-2022-JP and the result up to its first zero
// byte is written. Every other byte is copied, except that the white space
// between two words (spaces, tabs and line feeds, each line feed followed by
// a space or tab) is taken out again when the second word is found.
// Cost: the "?=" is searched afresh from every prefix (quadratic on a header
// of prefixes alone). Tests only.
// Example: "S: =?ISO-2022-JP?B?GyRCJCIbKEI=?=" -> "S: " 82 A0.
#pragma once

#include <string>
#include <string_view>

namespace ngscreen::reference {

std::string reference_decode_header_words(std::string_view header, bool& japanese_seen);

}  // namespace ngscreen::reference

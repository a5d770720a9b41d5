// iso2022jp_walker.h — the plain reference of the walk of a whole message
// (decode/iso2022jp_walker.h).
// The message up to its first zero byte, walked part by part in the walk's
// fixed order: split at the first "\n\n" (a part without one is all header,
// or when it begins with "\n" a header of that line feed); the whole
// message's header rendered; the content-type, transfer-encoding, charset and
// boundary searches; base64 then quoted-printable; the whole message sniffed
// for ESC $ B and the three <html> spellings; conversion; tag stripping;
// then the body or, with a boundary, each sub-part walked in turn. Every
// stage replaces a copy of the body by its result up to the first zero byte.
// A sub-part deeper than the core's bound is appended as it stands.
// Cost: copies every part at every level and compares delimiters at every
// position: quadratic at worst. Tests only.
#pragma once

#include <string>
#include <string_view>

namespace ngscreen::reference {

struct reference_walked {
    std::string text;  // the screening text
    bool japanese_seen = false;
};

reference_walked reference_walk_message(std::string_view message);

}  // namespace ngscreen::reference

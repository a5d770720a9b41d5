// sjis_display.cpp — the terminal's encoding, from the locale.
#include "explain/sjis_display.h"

#ifdef NGSCREEN_HAVE_ICONV
#include <langinfo.h>

#include <clocale>
#endif

#include <cctype>
#include <string>

namespace ngscreen::explain {

display_target terminal_target() {
#ifdef NGSCREEN_HAVE_ICONV
    // Only the character type is taken from the environment; the rest of the
    // program keeps the C locale.
    if (std::setlocale(LC_CTYPE, "") == nullptr) return display_target::utf8;
    std::string codeset = nl_langinfo(CODESET);
    std::setlocale(LC_CTYPE, "C");
    for (char& c : codeset) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (codeset == "SHIFT_JIS" || codeset == "SJIS" || codeset == "SHIFT-JIS" || codeset == "CP932" ||
        codeset == "WINDOWS-31J" || codeset == "MS_KANJI")
        return display_target::shift_jis;
#endif
    return display_target::utf8;
}

}  // namespace ngscreen::explain

// lead_byte.cpp — the one place where the filter asks its platform about
// character sets.
#include "platform/lead_byte.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace ngscreen {

bool is_shift_jis_lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

bool is_system_lead_byte(unsigned char c) {
#ifdef _WIN32
    return IsDBCSLeadByte(c) != 0;
#else
    return is_shift_jis_lead_byte(c);
#endif
}

}  // namespace ngscreen

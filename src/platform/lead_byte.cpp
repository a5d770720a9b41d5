// lead_byte.cpp — the one place where the filter asks its platform about
// character sets.
#include "platform/lead_byte.h"

#include "base/sjis_lead.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace ngscreen {

bool is_shift_jis_lead_byte(unsigned char c) { return is_sjis_lead(c); }

bool is_system_lead_byte(unsigned char c) {
#ifdef _WIN32
    return IsDBCSLeadByte(c) != 0;
#else
    return is_shift_jis_lead_byte(c);
#endif
}

}  // namespace ngscreen

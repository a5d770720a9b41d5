// lead_byte.h — the platform's multibyte code page, as far as the program
// path split needs it: whether a byte begins a double-byte character.
// Windows asks the system's ANSI code page. Elsewhere the test follows
// Shift_JIS (code page 932): lead bytes 0x81-0x9F and 0xE0-0xFC.
#pragma once

namespace ngscreen {

bool is_system_lead_byte(unsigned char c);
bool is_shift_jis_lead_byte(unsigned char c);

}  // namespace ngscreen

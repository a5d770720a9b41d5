// fault_seam.h — where a test build of the milter makes an allocation fail
// on purpose, to show that running out of memory at any step of a message
// gives a temporary failure (451) and that the next message is screened as
// usual.
// The milter as shipped is built without NGSCREEN_MILTER_FAULT_SEAM: every
// allocation_point() is then an empty inline function and nothing reads the
// environment. The test build (tests/milter) defines it, and
// NGSCREEN_MILTER_FAIL_ALLOCATION lists the steps to fail, comma-separated
// (connect, envfrom, header, body, eom); each named step throws
// std::bad_alloc the first time it is reached, and never again.
#pragma once

namespace ngscreen::milter {

#ifdef NGSCREEN_MILTER_FAULT_SEAM
void allocation_point(const char* step);
#else
inline void allocation_point(const char*) {}
#endif

}  // namespace ngscreen::milter

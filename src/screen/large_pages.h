// large_pages.h — a hint that a large area about to be written should be
// backed by the system's large pages (2 MB on x86-64 Linux).
// Why: the filter fills up to three areas as large as the message. Touching
// fresh memory in 4 KB pages costs one page fault per page, and on a
// virtual machine a fault can cost tens of microseconds: 50 MB took 380 ms
// of faults on the machine bench/README.md names, against 10 ms in 2 MB pages.
// In: any area; only areas of at least 2 MB are advised.
// Out: nothing. The bytes of the area never change; where the system has no
//   such hint (Windows, other systems, a kernel without transparent large
//   pages) the call does nothing at all.
#pragma once

#include <cstddef>

namespace ngscreen {

void advise_large_pages(void* data, std::size_t size);

}  // namespace ngscreen

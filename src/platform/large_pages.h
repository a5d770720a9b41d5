// large_pages.h — a hint that a large area about to be written should be
// backed by the system's large pages (2 MB on x86-64 Linux).
// Why: the filter fills up to three areas as large as the message. Touching
// fresh memory in 4 KB pages costs one page fault per page, and on a
// virtual machine a fault can cost tens of microseconds: 50 MB took 380 ms
// of faults on the machine bench/README.md names, against 10 ms in 2 MB pages.
// large_area_size(n): a size of at least n for which the C library maps a
//   whole number of large pages, so that the system can align the area to
//   them; at most 2 MB more; n itself below 64 KB, where small pages cost
//   less than one large page.
// advise_large_pages(data, size): asks for large pages over the area, and
//   has the first one, which the allocator's own bookkeeping has already
//   touched in small pages, made large at once.
// Neither changes any byte of any area. Where the system has no such hint
// (Windows, other systems, a kernel without transparent large pages) they
// give n and do nothing.
#pragma once

#include <cstddef>

namespace ngscreen {

std::size_t large_area_size(std::size_t n);
void advise_large_pages(void* data, std::size_t size);

}  // namespace ngscreen

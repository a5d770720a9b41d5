// large_pages.cpp — madvise(MADV_HUGEPAGE) on Linux over the whole pages of
// the area; a plain no-op everywhere else.
#include "screen/large_pages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace ngscreen {

void advise_large_pages(void* data, std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::size_t large_page = std::size_t(2) << 20;
    if (data == nullptr || size < large_page) return;
    const long page_size = sysconf(_SC_PAGESIZE);
    if (page_size <= 0) return;
    const auto page = static_cast<std::uintptr_t>(page_size);
    // From the page that holds the first byte: the advice changes how pages
    // are backed, never what they hold, so a neighbour sharing that page is
    // unaffected.
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(data) & ~(page - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(data) + size;
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);  // a hint: a refusal changes nothing
#else
    (void)data;
    (void)size;
#endif
}

}  // namespace ngscreen

// large_pages.cpp — madvise(MADV_HUGEPAGE, then MADV_COLLAPSE on the first
// large page) on Linux; plain sizes and no-ops everywhere else.
#include "platform/large_pages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
// Linux 6.1 and later; the C library's headers may not name it yet, and an
// older kernel refuses it, which changes nothing.
#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25
#endif
#endif

namespace ngscreen {

namespace {

constexpr std::size_t large_page = std::size_t(2) << 20;
constexpr std::size_t small_page = 4096;
// From 64 KB on, one large page costs less than the 16 small-page faults
// it replaces (zeroing 2 MB takes about as long as four faults here).
constexpr std::size_t worth_a_large_page = std::size_t(64) << 10;

}  // namespace

std::size_t large_area_size(std::size_t n) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (n < worth_a_large_page) return n;
    // The C library maps a large request as the request, its own header and
    // the rounding to a small page: asking for a whole number of large pages
    // less one small page makes the mapping a whole number of large pages,
    // which Linux places on a large-page boundary.
    return (n + small_page + large_page - 1) / large_page * large_page - small_page;
#else
    return n;
#endif
}

void advise_large_pages(void* data, std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (data == nullptr || size < large_page - small_page) return;
    const long page_size = sysconf(_SC_PAGESIZE);
    if (page_size <= 0) return;
    const auto page = static_cast<std::uintptr_t>(page_size);
    // From the page that holds the first byte: the advice changes how pages
    // are backed, never what they hold, so a neighbour sharing that page is
    // unaffected. Every call here is a hint: a refusal changes nothing.
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = start & ~(page - 1);
    madvise(reinterpret_cast<void*>(begin), start + size - begin, MADV_HUGEPAGE);
#if defined(MADV_COLLAPSE)
    // The allocator wrote its header into the first large page before the
    // advice, so that one would stay in small pages: make it large now.
    const std::uintptr_t first = start & ~(std::uintptr_t(large_page) - 1);
    madvise(reinterpret_cast<void*>(first), large_page, MADV_COLLAPSE);
#endif
#else
    (void)data;
    (void)size;
#endif
}

}  // namespace ngscreen

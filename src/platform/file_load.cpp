// file_load.cpp — the C library's file functions only, so the same code runs
// on every platform: the size when the file can seek, one read of exactly
// that size, then a small read that finds the end (or the bytes a growing
// file added, after which the area doubles as needed).
#include "platform/file_load.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/large_pages.h"

namespace ngscreen {

namespace {

using file_handle = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

std::optional<file_handle> open_for_reading(const std::string& path, load_error* why) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        if (why) *why = load_error{true, EISDIR};
        return std::nullopt;
    }
    errno = 0;
    file_handle f(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!f) {
        if (why) *why = load_error{true, errno};
        return std::nullopt;
    }
    // Unbuffered: every read goes straight into the caller's area, and
    // taking the size by seeking reads nothing ahead.
    std::setvbuf(f.get(), nullptr, _IONBF, 0);
    return f;
}

// The file's length when it can seek (0 when it cannot, or is empty).
std::size_t seekable_size(std::FILE* f) {
    std::size_t size = 0;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long end = std::ftell(f);
        if (end > 0) size = static_cast<std::size_t>(end);
        if (std::fseek(f, 0, SEEK_SET) != 0) size = 0;
    }
    return size;
}

// Reads the file to its end into an area that `grow(n)` makes n bytes long
// (keeping what it held) and returns the bytes read. `grow` is called once
// with the file's size when that is known.
template <class Grow>
std::size_t read_to_end(std::FILE* f, std::size_t expected, Grow grow) {
    errno = 0;
    std::size_t capacity = expected > 0 ? expected : 64 * 1024;
    byte* data = grow(capacity);
    std::size_t used = 0;
    for (;;) {
        if (used == capacity) {
            // The area is full: most often the file ends exactly here, which
            // a small read finds without making the area any larger.
            byte probe[4096];
            const std::size_t got = std::fread(probe, 1, sizeof probe, f);
            if (got == 0) break;
            capacity = std::max(capacity * 2, used + got);
            data = grow(capacity);
            std::memcpy(data + used, probe, got);
            used += got;
            continue;
        }
        const std::size_t got = std::fread(data + used, 1, capacity - used, f);
        used += got;
        if (got == 0) break;
    }
    return used;
}

// A read that stopped on an error, not at the file's end.
bool read_failed(std::FILE* f, load_error* why) {
    if (!std::ferror(f)) return false;
    if (why) *why = load_error{false, errno};
    return true;
}

}  // namespace

std::optional<std::vector<byte>> load_file(const std::string& path, load_error* why) {
    std::optional<file_handle> f = open_for_reading(path, why);
    if (!f) return std::nullopt;
    std::vector<byte> bytes;
    const std::size_t used = read_to_end(f->get(), seekable_size(f->get()), [&](std::size_t n) {
        bytes.reserve(large_area_size(n));
        advise_large_pages(bytes.data(), bytes.capacity());
        bytes.resize(n);
        return bytes.data();
    });
    if (read_failed(f->get(), why)) return std::nullopt;
    bytes.resize(used);
    return bytes;
}

std::optional<file_bytes> load_file_bytes(const std::string& path, load_error* why) {
    std::optional<file_handle> f = open_for_reading(path, why);
    if (!f) return std::nullopt;
    std::unique_ptr<byte[]> data;
    std::size_t held = 0;
    const std::size_t used = read_to_end(f->get(), seekable_size(f->get()), [&](std::size_t n) {
        // new byte[n] leaves the bytes as they are: the read writes them.
        std::unique_ptr<byte[]> larger(new byte[large_area_size(n)]);
        advise_large_pages(larger.get(), large_area_size(n));
        if (held > 0) std::memcpy(larger.get(), data.get(), held);
        data = std::move(larger);
        held = n;
        return data.get();
    });
    if (read_failed(f->get(), why)) return std::nullopt;
    return file_bytes(std::move(data), used);
}

}  // namespace ngscreen

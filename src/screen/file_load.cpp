// file_load.cpp — the C library's file functions only, so the same code runs
// on every platform: the size when the file can seek, then reads to its end.
#include "screen/file_load.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace ngscreen {

std::optional<std::vector<byte>> load_file(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return std::nullopt;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!f) return std::nullopt;
    std::vector<byte> bytes;
    std::size_t size_hint = 0;
    if (std::fseek(f.get(), 0, SEEK_END) == 0) {
        const long end = std::ftell(f.get());
        if (end > 0) size_hint = static_cast<std::size_t>(end);
        if (std::fseek(f.get(), 0, SEEK_SET) != 0) size_hint = 0;
    }
    std::size_t used = 0;
    bytes.resize(size_hint > 0 ? size_hint : 64 * 1024);
    for (;;) {
        if (used == bytes.size()) bytes.resize(bytes.size() * 2);
        const std::size_t got = std::fread(bytes.data() + used, 1, bytes.size() - used, f.get());
        used += got;
        if (got == 0) break;
    }
    bytes.resize(used);
    return bytes;
}

}  // namespace ngscreen

// file_load.h — reading a whole file into memory, as its bytes are stored.
// A path that cannot be opened for reading, or that names a folder, gives
// nothing. A file that cannot seek (a pipe, /dev/stdin) is read to its end.
// A read that stops early keeps what it got: the text ends there. A file
// that grows while it is read is read to its new end.
// Memory that cannot be had throws std::bad_alloc.
// Cost: a file whose size is known is read by one fread straight into an
// area of exactly that size (one more read of a few bytes finds its end);
// large areas are advised to large pages (platform/large_pages.h).
// `load_file` gives a vector, zero-filled before the read; `load_file_bytes`
// gives an area that is never cleared first, which saves one pass over the
// memory of a message of tens of megabytes.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/byte_span.h"

namespace ngscreen {

std::optional<std::vector<byte>> load_file(const std::string& path);

// A file's bytes, each one of them written by the read.
class file_bytes {
public:
    file_bytes() = default;
    file_bytes(std::unique_ptr<byte[]> data, std::size_t size) : data_(std::move(data)), size_(size) {}
    std::span<byte> bytes() { return {data_.get(), size_}; }
    byte_view bytes() const { return {data_.get(), size_}; }
    std::size_t size() const { return size_; }

private:
    std::unique_ptr<byte[]> data_;
    std::size_t size_ = 0;
};

std::optional<file_bytes> load_file_bytes(const std::string& path);

}  // namespace ngscreen

// file_load.h — reading a whole file into memory, as its bytes are stored.
// A path that cannot be opened for reading, or that names a folder, gives
// nothing; so does a read that fails (an input/output error). When `why` is
// given it then says which step failed and the system's error number
// (EISDIR for a folder). A file that cannot seek (a pipe, /dev/stdin) is read to its end.
// A read that meets the end early (the file shrank) keeps what it got. A file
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

// Why a file gave nothing: `opening` or reading failed, with errno's value.
struct load_error {
    bool opening = true;
    int code = 0;
};

std::optional<std::vector<byte>> load_file(const std::string& path, load_error* why = nullptr);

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

std::optional<file_bytes> load_file_bytes(const std::string& path, load_error* why = nullptr);

}  // namespace ngscreen

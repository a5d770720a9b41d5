// message_sources.cpp — a depth-first walk over sorted folder listings, and
// the split of each mbox file.
#include "explain/message_sources.h"

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "explain/mbox_split.h"
#include "platform/read_failure.h"
#include "platform/file_load.h"

namespace ngscreen::explain {

namespace fs = std::filesystem;

// For example, the third message of an mbox read from standard input is named "(standard
// input)#3".
std::string message_source::name() const {
    const std::string shown = path == "-" ? "(standard input)" : path;
    return mbox_index == 0 ? shown : shown + "#" + std::to_string(mbox_index);
}

std::vector<byte> read_standard_input() {
#ifdef _WIN32
    // Binary mode keeps the Windows C runtime from rewriting line ends, so the bytes match those a
    // file would give.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    std::vector<byte> bytes;
    byte chunk[1 << 16];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, stdin)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    return bytes;
}

namespace {

struct collector {
    bool mbox;
    std::vector<message_source> sources;

    void add_error(std::string path, std::string error) {
        message_source s;
        s.path = std::move(path);
        s.error = std::move(error);
        sources.push_back(std::move(s));
    }

    void add_standard_input() {
        auto file = std::make_shared<const std::vector<byte>>(read_standard_input());
        if (!mbox) {
            message_source s;
            s.path = "-";
            s.standard_input = true;
            // raw views the shared vector and mbox_file keeps that vector alive, even outside mbox
            // mode. So raw stays valid after the source is moved and handed to a screening thread.
            s.raw = *file;
            s.mbox_file = file;
            sources.push_back(std::move(s));
            return;
        }
        add_mbox("-", file);
    }

    void add_file(const std::string& path) {
        if (!mbox) {
            message_source s;
            // Only the path is kept. The file is read when it is screened, so a missing or
            // unreadable file is reported then.
            s.path = path;
            sources.push_back(std::move(s));
            return;
        }
        std::optional<std::vector<byte>> bytes = load_file(path);
        if (!bytes) {
            add_error(path, read_failure_reason(path));
            return;
        }
        add_mbox(path, std::make_shared<const std::vector<byte>>(std::move(*bytes)));
    }

    void add_mbox(const std::string& path, const std::shared_ptr<const std::vector<byte>>& file) {
        const std::vector<byte_view> messages = split_mbox(*file);
        for (std::size_t i = 0; i < messages.size(); ++i) {
            message_source s;
            s.path = path;
            // Numbering starts at 1 because 0 marks a message file in name(). An mbox holding no
            // message adds no source at all.
            s.mbox_index = i + 1;
            s.raw = messages[i];
            s.mbox_file = file;
            sources.push_back(std::move(s));
        }
    }

    // A folder entry: a folder is walked, a link to one is passed over, a
    // regular file (or a link to one) is a message; a broken link or any
    // other kind of file is reported.
    void add_entry(const fs::path& p) {
        std::error_code ec;
        const fs::file_status link = fs::symlink_status(p, ec);
        // Both calls share ec and its value is not read. Any failure, a broken link included,
        // leaves a status for which exists is false, so it reaches the error branch below.
        const fs::file_status target = fs::status(p, ec);
        if (fs::is_directory(target)) {
            if (!fs::is_symlink(link)) walk_folder(p);
            return;
        }
        if (fs::is_regular_file(target)) {
            add_file(p.string());
        } else if (!fs::exists(target)) {
            add_error(p.string(), read_failure_reason(p.string()));
        } else {
            add_error(p.string(), "not a regular file");
        }
    }

    void walk_folder(const fs::path& folder) {
        std::error_code ec;
        std::vector<fs::path> entries;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            entries.push_back(it->path());
        // The listing stops at the first error. The entries gathered so far are dropped, and the
        // folder becomes one error source.
        if (ec) {
            add_error(folder.string(), ec.message());
            return;
        }
        std::sort(entries.begin(), entries.end(),
                  [](const fs::path& a, const fs::path& b) { return a.filename().native() < b.filename().native(); });
        for (const fs::path& p : entries) add_entry(p);
    }
};

}  // namespace

std::vector<message_source> collect_sources(const std::vector<std::string>& paths, bool mbox) {
    collector c{mbox, {}};
    for (const std::string& path : paths) {
        std::error_code ec;
        // A folder named on the command line is walked even through a link.
        if (path == "-") c.add_standard_input();
        else if (fs::is_directory(path, ec)) c.walk_folder(path);
        else c.add_file(path);
    }
    return std::move(c.sources);
}

}  // namespace ngscreen::explain

// message_sources.h — the messages a run screens, from its PATH arguments.
// In: the paths, in command-line order; whether they are mbox files.
// Out: one source per message, in a stable order:
//   a path that is a folder is walked at any depth, the names in each folder
//     sorted byte by byte and sub-folders walked where they sort, so a
//     Maildir (cur/ new/ tmp/) works as it is; symbolic links to folders
//     inside a walk are not followed (no loops); the other paths keep the
//     order they were given in;
//   every file is one message, or with `mbox` every file is an mbox whose
//     messages (mbox_split.h) each become a source "FILE#N", N from 1;
//   "-" is the standard input, read here whole (once: a second "-" reads
//     nothing more), named "(standard input)"; with `mbox` it is an mbox;
//   what cannot be read (a missing path, a broken link, a folder that
//     cannot be opened, a file that is not a regular file, an mbox that
//     cannot be loaded) becomes a source that carries its error, so that it
//     is reported in its place.
// Message files are not read here (the screening threads read them); mbox
// files are read here, once each, and their messages point into them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/byte_span.h"

namespace ngscreen::explain {

struct message_source {
    std::string path;            // the file, as given or as found in a folder
    std::size_t mbox_index = 0;  // the message's number in its mbox, from 1; 0 for a message file
    byte_view raw;               // an mbox message's bytes, inside `mbox_file`
    std::shared_ptr<const std::vector<byte>> mbox_file;
    std::string error;           // why it cannot be screened, when it cannot
    bool standard_input = false; // a message read from "-": its bytes are `raw`
    std::string name() const;    // "path", or "path#N" for an mbox message
};

std::vector<message_source> collect_sources(const std::vector<std::string>& paths, bool mbox);

// The whole standard input, as bytes (binary on Windows). Memory that cannot
// be had throws std::bad_alloc.
std::vector<byte> read_standard_input();

}  // namespace ngscreen::explain

// read_failure.h — why a file could not be read, in the system's words
// ("No such file or directory", "Permission denied", "Is a directory"):
// the one wording the filter, ngscreen-explain, ngscreen-list and the
// milter give.
// load_failure_reason: from the error load_file reported (platform/
//   file_load.h); an error number of 0 (nothing set it) gives "could not be
//   opened" or "could not be read".
// read_failure_reason: for a caller that kept no load_error: the path is
//   tried again to learn the reason; a folder is "Is a directory"; a file
//   that opens this time (it became readable between the two tries) is
//   "could not be read".
// followed_link: the file a path names once the symbolic links of its last
//   part are followed, for a message that should name the file people edit
//   (the package's /usr/libexec/ngscreen/NGWORD.txt is a link to
//   /etc/ngscreen/NGWORD.txt): a relative target is read from the link's
//   folder; a path that is no link, or a link that cannot be read, gives
//   "" (as does Windows). Links are followed 40 deep at most; a loop gives
//   the last one read. Only for messages: what is opened stays the path.
// Thread-safe (no static buffer). Cost: read_failure_reason one stat and
//   one open; followed_link one readlink a link.
#pragma once

#include <string>

#include "platform/file_load.h"

namespace ngscreen {

std::string load_failure_reason(const load_error& why);
std::string read_failure_reason(const std::string& path);
std::string followed_link(const std::string& path);

}  // namespace ngscreen

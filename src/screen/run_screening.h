// run_screening.h — one run of the filter, from the argument vector to the
// exit status and the text the front end prints.
//   wrong argument count (not exactly one message path, optionally after
//   "--full-mime" as the first of two arguments)  -> 1, no file opened
//   the list cannot be opened or read        -> 1, the message not opened
//   the message cannot be opened or read     -> 1
//   otherwise the verdict                    -> 0 reject, 1 accept
//   "--help" or "--version" as the argument  -> 2, usage or version text
// A run that ends with 1 without screening says why in `complaint`, one
// line for standard error: the program's name, what failed, the path and the
// system's reason, e.g.
//   "ngscreen: cannot open the word list /opt/ngscreen/NGWORD.txt: No such file or directory\n".
// When the list is a symbolic link (the package links it to the file kept
// under /etc), the line names the file the link leads to and then the link:
//   "ngscreen: cannot open the word list /etc/ngscreen/NGWORD.txt: No such
//   file or directory (through the link /usr/libexec/ngscreen/NGWORD.txt)\n".
// A run that screens leaves both texts empty: it prints nothing at all.
// Control bytes in a path are shown as \xHH, so the complaint stays one line.
// Every other single argument is a message path, "-h", "-" and
// "--full-mime" included. "--full-mime" before the path screens in full-MIME
// mode (screen.h); after it, "--help" is a message path too.
// The list is "NGWORD.txt" in the folder of argv[0] as the caller wrote it.
// Memory that cannot be had throws std::bad_alloc, as in the core.
#pragma once

#include <string>

namespace ngscreen {

struct run_outcome {
    int status = 1;
    std::string output;     // for standard output: --help and --version only
    std::string complaint;  // for standard error: a run that cannot screen
};

run_outcome run_screening(int argc, const char* const* argv);

}  // namespace ngscreen

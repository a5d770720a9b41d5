// run_screening.h — one run of the filter, from the argument vector to the
// exit status. It prints nothing and writes no file on any path.
//   wrong argument count (not exactly one message path, optionally after
//   "--full-mime" as the first of two arguments)  -> 1, no file opened
//   the list cannot be opened                -> 1, the message not opened
//   the message cannot be opened             -> 1
//   otherwise the verdict                    -> 0 reject, 1 accept
// The list is "NGWORD.txt" in the folder of argv[0] as the caller wrote it.
// "--full-mime" screens in full-MIME mode (screen.h); a lone argument is the
// message path whatever it is spelled, "--full-mime" included.
#pragma once

namespace ngscreen {

int run_screening(int argc, const char* const* argv);

}  // namespace ngscreen

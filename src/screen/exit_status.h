// exit_status.h — every exit status of the filter, named once.
//   0   reject: an NG word occurs, or no ISO-2022-JP text was converted
//   1   accept: no NG word, and Japanese text was converted; also a run that
//       cannot screen (wrong argument count, list or message not readable),
//       which the caller cannot tell from an accept
//   75  temporary failure (EX_TEMPFAIL): memory could not be had; a mail
//       delivery agent keeps the message and tries again later
#pragma once

namespace ngscreen {

inline constexpr int exit_reject = 0;
inline constexpr int exit_accept = 1;
inline constexpr int exit_cannot_screen = 1;
inline constexpr int exit_temporary_failure = 75;

}  // namespace ngscreen

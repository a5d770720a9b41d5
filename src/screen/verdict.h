// verdict.h — what screening a message decides, and the one place where a
// verdict becomes the filter's exit status (exit_status.h): reject is 0,
// accept is 1. Everything in the core passes the enum; only the filter's
// driver turns it into a number.
#pragma once

#include "screen/exit_status.h"

namespace ngscreen {

enum class verdict_kind {
    reject,  // an NG word occurs, or no ISO-2022-JP text was converted
    accept,  // no NG word, and Japanese text was converted
};

inline constexpr int exit_status_of(verdict_kind v) { return v == verdict_kind::accept ? exit_accept : exit_reject; }

}  // namespace ngscreen

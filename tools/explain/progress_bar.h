// progress_bar.h — a one-line progress display on standard error for long
// runs: messages done out of all, the rate, and the time still to go.
// Shown only when standard error is a terminal, and only once the run is
// long: more than 1000 messages (from the first message on), or more than
// one second gone. Redrawn at most ten times a second, always on the same
// line, and wiped at the end; standard output is flushed before each
// redraw so that the lines written so far come first when both go to the
// same terminal, and when standard output is that terminal the caller
// wipes the bar before each line and redraws it after. Nothing at all is written when standard error is not a
// terminal.
// Example: "[##########..........]  5120/10000  51%  8533 msg/s  0:01 left"
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>

namespace ngscreen::explain {

class progress_bar {
public:
    progress_bar(std::size_t total, std::FILE* out, bool enabled);
    // `done` messages are finished; redraws when it is time to.
    void update(std::size_t done);
    // Redraws now, when the bar is to be shown at all: after a line went
    // out to the same terminal, so that the bar stays below the lines.
    void redraw(std::size_t done);
    // Wipes the line, so that what follows starts at its left edge.
    void clear();

    // Whether a file stream is a terminal.
    static bool is_terminal(std::FILE* stream);

private:
    using clock = std::chrono::steady_clock;
    void draw(clock::time_point now, std::size_t done);
    std::size_t total_;
    std::FILE* out_;
    bool enabled_;
    bool shown_ = false;
    clock::time_point start_;
    clock::time_point last_draw_;
};

}  // namespace ngscreen::explain

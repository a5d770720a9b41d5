// progress_bar.cpp — "\r" and an erase-line sequence redraw the one line.
#include "explain/progress_bar.h"

#include <string>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace ngscreen::explain {

namespace {

constexpr std::size_t long_run_messages = 1000;
constexpr auto long_run_time = std::chrono::seconds(1);
// 100 ms between draws caps redraws at ten a second.
constexpr auto redraw_every = std::chrono::milliseconds(100);
constexpr int bar_width = 20;

std::string clock_text(double seconds) {
    // Rounds to the nearest second: 3725.4 gives "1:02:05" and 65 gives "1:05".
    const long s = static_cast<long>(seconds + 0.5);
    char buf[32];
    if (s >= 3600) std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", s / 3600, (s / 60) % 60, s % 60);
    else std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
    return buf;
}

}  // namespace

progress_bar::progress_bar(std::size_t total, std::FILE* out, bool enabled)
    : total_(total), out_(out), enabled_(enabled), start_(clock::now()), last_draw_(start_ - redraw_every) {}

bool progress_bar::is_terminal(std::FILE* stream) {
#ifdef _WIN32
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

void progress_bar::update(std::size_t done) {
    if (!enabled_ || total_ == 0) return;
    const clock::time_point now = clock::now();
    // update skips the draw within 100 ms of the last one; redraw does not wait.
    if (now - last_draw_ < redraw_every) return;
    draw(now, done);
}

void progress_bar::redraw(std::size_t done) {
    if (!enabled_ || total_ == 0) return;
    draw(clock::now(), done);
}

void progress_bar::draw(clock::time_point now, std::size_t done) {
    // A run of at most 1000 messages draws nothing in its first second; a larger total draws from
    // the first call on.
    if (total_ <= long_run_messages && now - start_ < long_run_time) return;
    last_draw_ = now;
    shown_ = true;

    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const double rate = elapsed > 0 ? static_cast<double>(done) / elapsed : 0;
    // 5120 done out of 10000 fills 5120 × 20 / 10000 = 10 of the 20 cells.
    const int filled = static_cast<int>(static_cast<double>(done) * bar_width / static_cast<double>(total_));
    std::string bar = "[";
    bar.append(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(bar_width - filled), '.');
    bar += ']';
    char line[160];
    // Until a message is done the rate is zero, so the time left shows as "?".
    const std::string left = rate > 0 ? clock_text(static_cast<double>(total_ - done) / rate) : "?";
    std::snprintf(line, sizeof line, "%s  %zu/%zu  %3d%%  %.0f msg/s  %s left", bar.c_str(), done, total_,
                  static_cast<int>(100.0 * static_cast<double>(done) / static_cast<double>(total_)), rate,
                  left.c_str());
    // A carriage return and erase-line wipe the old bar; standard output is flushed first so that
    // its lines come before the bar.
    std::fputs("\r\x1b[K", out_);
    std::fflush(stdout);
    std::fputs(line, out_);
    std::fflush(out_);
}

void progress_bar::clear() {
    // Only a bar that was drawn is wiped, so a short run writes nothing at all.
    if (!shown_) return;
    std::fputs("\r\x1b[K", out_);
    std::fflush(out_);
    shown_ = false;
}

}  // namespace ngscreen::explain

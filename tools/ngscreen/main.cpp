// main.cpp — the filter's entry. Its answer is the exit status: 0 reject,
// 1 accept (or cannot screen, with one line on standard error saying why),
// 2 after --help or --version, 75 when memory ran out (try again later).
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>

#include "screen/exit_status.h"
#include "screen/run_screening.h"

namespace {

// One write for the whole text, so that a log gets the line in one piece.
void write_all(std::FILE* stream, const std::string& text) {
    if (text.empty()) return;
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const ngscreen::run_outcome outcome = ngscreen::run_screening(argc, argv);
        write_all(stdout, outcome.output);
        write_all(stderr, outcome.complaint);
        return outcome.status;
    } catch (const std::bad_alloc&) {
        return ngscreen::exit_temporary_failure;
    } catch (const std::length_error&) {
        return ngscreen::exit_temporary_failure;  // a size beyond what memory can hold
    }
}

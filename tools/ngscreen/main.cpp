// main.cpp — the filter's entry. Its only word is the exit status: 0 reject,
// 1 accept (or cannot screen), 75 when memory ran out (try again later).
#include <new>
#include <stdexcept>

#include "screen/exit_status.h"
#include "screen/run_screening.h"

int main(int argc, char** argv) {
    try {
        return ngscreen::run_screening(argc, argv);
    } catch (const std::bad_alloc&) {
        return ngscreen::exit_temporary_failure;
    } catch (const std::length_error&) {
        return ngscreen::exit_temporary_failure;  // a size beyond what memory can hold
    }
}

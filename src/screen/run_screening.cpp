// run_screening.cpp — the driver: arguments, list, message, walk, verdict.
#include "screen/run_screening.h"

#include "screen/exit_status.h"
#include "platform/file_load.h"
#include "platform/lead_byte.h"
#include "platform/program_path.h"
#include "screen/screen.h"

namespace ngscreen {

int run_screening(int argc, const char* const* argv) {
    if (argc != 2 || argv[1] == nullptr) return exit_cannot_screen;
    const char* self = argv[0] ? argv[0] : "";
    std::optional<std::vector<byte>> list_text = load_file(ng_list_path(self, is_system_lead_byte));
    if (!list_text) return exit_cannot_screen;
    const ng_list list = load_ng_list(std::move(*list_text));
    // The message is scratch for the walk: its area is never cleared first.
    std::optional<file_bytes> message = load_file_bytes(argv[1]);
    if (!message) return exit_cannot_screen;
    return exit_status_of(screen_message(message->bytes(), list).verdict);
}

}  // namespace ngscreen

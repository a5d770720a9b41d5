// run_screening.cpp — the driver: arguments, list, message, walk, verdict.
#include "screen/run_screening.h"

#include <string_view>

#include "screen/exit_status.h"
#include "platform/file_load.h"
#include "platform/lead_byte.h"
#include "platform/program_path.h"
#include "screen/screen.h"

namespace ngscreen {

int run_screening(int argc, const char* const* argv) {
    // "--full-mime" is an option only as the first of two arguments: a single
    // argument is always the message path, whatever it is spelled.
    const bool full_mime = argc == 3 && argv[1] != nullptr && std::string_view(argv[1]) == "--full-mime";
    if (argc != 2 + (full_mime ? 1 : 0)) return exit_cannot_screen;
    const char* message_path = argv[argc - 1];
    if (message_path == nullptr) return exit_cannot_screen;
    const char* self = argv[0] ? argv[0] : "";
    std::optional<std::vector<byte>> list_text = load_file(ng_list_path(self, is_system_lead_byte));
    if (!list_text) return exit_cannot_screen;
    const ng_list list = load_ng_list(std::move(*list_text));
    // The message is scratch for the walk: its area is never cleared first.
    std::optional<file_bytes> message = load_file_bytes(message_path);
    if (!message) return exit_cannot_screen;
    return screen_message(message->bytes(), list, screen_options{.full_mime = full_mime}).verdict;
}

}  // namespace ngscreen

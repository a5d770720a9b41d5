// milter_socket.h — the milter's listening socket beyond what libmilter
// does with it: a Unix socket that another milter still answers on is never
// taken over, and one made for a mail server in another group gets that
// group and a mode; an inet socket without a host is said to listen on every
// interface.
// In: the socket in libmilter's form (unix:/path, local:/path, inet:PORT,
//   inet:PORT@HOST, inet6:PORT@HOST).
// Out: an error in one line ("" when all is well), for the milter to print
//   before it stops.
// Before libmilter opens the socket (claim_unix_socket): no file there is
//   fine; a socket file that nothing answers on is stale, and libmilter
//   replaces it; a socket that answers belongs to a milter that runs, so
//   starting fails; a file that is no socket, or a socket whose state
//   cannot be learnt (no permission), fails too, and is left alone.
// After it is open (set_socket_access): the group, by name or number, then
//   the mode; the milter must be a member of the group (systemd:
//   SupplementaryGroups=), as only root may give a file to another group.
// Cost: one stat and at most one connect.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace ngscreen::milter {

// The path of a unix: or local: socket; nothing for inet and inet6.
std::optional<std::string> unix_socket_path(const std::string& where);

std::string claim_unix_socket(const std::string& where);

std::string set_socket_access(const std::string& where, const std::optional<std::string>& group,
                              std::optional<mode_t> mode);

// What the log adds to "listening on SOCKET": for an inet socket without a
// host (or with the any-address), that it listens on every interface.
std::string listening_note(const std::string& where);

}  // namespace ngscreen::milter

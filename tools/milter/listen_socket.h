// listen_socket.h — the small-packet delay turned off on the milter's TCP
// connections.
// Each answer the milter writes is a few bytes; with the delay on, a second
// small write (the accept after an added header field) waits until the
// first is acknowledged, and the server acknowledges late: about 40 ms a
// message. libmilter gives no way to set a socket option on the
// connections it accepts, but on Linux an accepted socket takes
// TCP_NODELAY from the listening socket, so it is set there, once, after
// smfi_opensocket() and before the first connection.
// In: nothing; the listening socket is found among the process's open
//   descriptors (a TCP socket that accepts connections; at that point the
//   only one is libmilter's). Out: how many sockets were set (0 for a Unix
//   socket, which has no such delay).
// Bad input: none; a descriptor that is not such a socket is left alone.
#pragma once

namespace ngscreen::milter {

int disable_delay_on_listening_sockets();

}  // namespace ngscreen::milter

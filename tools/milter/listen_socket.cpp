// listen_socket.cpp — every descriptor up to the soft limit (at most 4096)
// asked whether it is a listening TCP socket; those get TCP_NODELAY.
#include "milter/listen_socket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>

namespace ngscreen::milter {

int disable_delay_on_listening_sockets() {
    rlimit limit{};
    int last = 1024;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        last = limit.rlim_cur < 4096 ? static_cast<int>(limit.rlim_cur) : 4096;
    int set = 0;
    for (int fd = 3; fd < last; ++fd) {
        int value = 0;
        socklen_t size = sizeof value;
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &value, &size) != 0 || value == 0) continue;
        size = sizeof value;
        if (getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &value, &size) != 0 || (value != AF_INET && value != AF_INET6))
            continue;
        const int on = 1;
        if (setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0) ++set;
    }
    return set;
}

}  // namespace ngscreen::milter

// milter_socket.cpp — stat, connect, chown, chmod on the socket's path.
#include "milter/milter_socket.h"

#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace ngscreen::milter {

// The prefix is matched only at position 0 (rfind from 0). So "unix:/run/m.sock" gives
// "/run/m.sock", "inet:8898" gives nothing, and a bare "unix:" gives an empty path.
std::optional<std::string> unix_socket_path(const std::string& where) {
    for (const char* prefix : {"unix:", "local:"})
        if (where.rfind(prefix, 0) == 0) return where.substr(std::strlen(prefix));
    return std::nullopt;
}

// An empty string means go ahead. That covers nothing to check (an inet socket, no file, a path
// too long for sun_path) and also a stale socket. Any other text means the milter must not start.
// A live socket file and one left by a dead process look alike to lstat, so a connect tells them
// apart.
std::string claim_unix_socket(const std::string& where) {
    const std::optional<std::string> path = unix_socket_path(where);
    if (!path) return "";
    struct stat st;
    // lstat does not follow a symlink, so a link at the path fails the S_ISSOCK test and is left
    // alone.
    if (lstat(path->c_str(), &st) != 0) return "";  // nothing there (or a folder we cannot see: libmilter says)
    if (!S_ISSOCK(st.st_mode)) return *path + " exists and is not a socket; it is left alone";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The test is >= because sun_path must also hold the terminating zero. With a 108-byte
    // sun_path, a 107-character path fits and a 108-character one does not.
    if (path->size() >= sizeof address.sun_path) return "";  // libmilter refuses the path itself
    // Copying size()+1 bytes carries the terminating zero along.
    std::memcpy(address.sun_path, path->c_str(), path->size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return "cannot make a socket: " + std::string(std::strerror(errno));
    int answered;
    // connect is retried only when a signal interrupts it. errno is saved on the next line, before
    // close can change it.
    do answered = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    while (answered != 0 && errno == EINTR);
    const int error = errno;
    close(fd);
    if (answered == 0) return "another milter answers on " + *path + "; stop it first (its socket is left alone)";
    // ECONNREFUSED means the file exists but nothing accepts on it. Any other error, such as
    // EACCES, leaves the state unknown, so starting fails.
    if (error == ECONNREFUSED) return "";  // stale: nothing listens; libmilter replaces it
    return "cannot tell whether a milter answers on " + *path + ": " + std::strerror(error) +
           "; the socket is left alone";
}

// The group is set first, then the mode. The first step that fails returns at once, so a failed
// chown leaves the mode unchanged.
std::string set_socket_access(const std::string& where, const std::optional<std::string>& group,
                              std::optional<mode_t> mode) {
    const std::optional<std::string> path = unix_socket_path(where);
    if (!path) return "";
    if (group) {
        gid_t gid = 0;
        const std::string& name = *group;
        // A group given as digits only is used as a number: "110" gives gid 110. "mail" or "12ab"
        // fails this parse, because end must reach the end of the text, and is looked up by name.
        const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), gid);
        if (ec != std::errc() || end != name.data() + name.size()) {
            // errno is cleared because getgrnam returns null both when no group has the name and
            // when the lookup itself fails. Only a non-zero errno is added to the message.
            errno = 0;
            const struct group* g = getgrnam(name.c_str());
            if (!g) return "no group named " + name + (errno ? ": " + std::string(std::strerror(errno)) : "");
            gid = g->gr_gid;
        }
        // A uid of -1 leaves the owner as it is, so only the group changes.
        if (chown(path->c_str(), static_cast<uid_t>(-1), gid) != 0)
            return "cannot give the socket " + *path + " to group " + name + ": " + std::strerror(errno) +
                   " (the milter must be a member of the group)";
    }
    if (mode && chmod(path->c_str(), *mode) != 0)
        return "cannot set the mode of the socket " + *path + ": " + std::strerror(errno);
    return "";
}

std::string listening_note(const std::string& where) {
    std::string host;
    bool v6 = false;
    if (where.rfind("inet:", 0) == 0) {
        host = where.substr(5);
    } else if (where.rfind("inet6:", 0) == 0) {
        host = where.substr(6);
        v6 = true;
    } else {
        return "";
    }
    const std::size_t at = host.find('@');
    host = at == std::string::npos ? "" : host.substr(at + 1);
    if (!host.empty() && host != "0.0.0.0" && host != "::" && host != "[::]" && host != "INADDR_ANY") return "";
    return std::string(" (every ") + (v6 ? "IPv6" : "IPv4") +
           " interface: the milter protocol has no authentication; give a host, such as " +
           (v6 ? "inet6:PORT@::1" : "inet:PORT@127.0.0.1") + ", or admit only the mail servers in a firewall)";
}

}  // namespace ngscreen::milter

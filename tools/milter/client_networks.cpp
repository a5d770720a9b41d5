// client_networks.cpp — networks as address bytes and a prefix length; an
// IPv4-mapped IPv6 client is compared as the IPv4 address it carries.
#include "milter/client_networks.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <charconv>
#include <cstring>

namespace ngscreen::milter {

std::optional<ip_address> parse_ip_address(std::string_view text) {
    const std::string s(text);
    ip_address a;
    if (inet_pton(AF_INET, s.c_str(), a.bytes.data()) == 1) return a;
    a.v6 = true;
    if (inet_pton(AF_INET6, s.c_str(), a.bytes.data()) == 1) return a;
    return std::nullopt;
}

std::optional<client_network> parse_client_network(std::string_view text) {
    // With no slash, `substr(0, npos)` is the whole text.
    const std::size_t slash = text.find('/');
    const std::optional<ip_address> base = parse_ip_address(text.substr(0, slash));
    if (!base) return std::nullopt;
    const unsigned max_bits = base->v6 ? 128 : 32;
    // A bare address is a single host: 32 or 128 bits.
    unsigned bits = max_bits;
    if (slash != std::string_view::npos) {
        const std::string_view digits = text.substr(slash + 1);
        // At most three digits, so `from_chars` cannot overflow. The end check rejects trailing
        // characters, and "/33" on IPv4 fails the range test.
        if (digits.empty() || digits.size() > 3) return std::nullopt;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), bits);
        if (ec != std::errc() || end != digits.data() + digits.size() || bits > max_bits) return std::nullopt;
    }
    return client_network{*base, bits};
}

// The address is copied into a local struct rather than read through the cast pointer. This needs
// the caller's buffer to hold a whole `sockaddr_in` or `sockaddr_in6` for its family.
std::optional<ip_address> address_of(const sockaddr* addr) {
    if (addr == nullptr) return std::nullopt;
    ip_address a;
    if (addr->sa_family == AF_INET) {
        sockaddr_in in;
        std::memcpy(&in, addr, sizeof in);
        std::memcpy(a.bytes.data(), &in.sin_addr, 4);
        return a;
    }
    if (addr->sa_family == AF_INET6) {
        sockaddr_in6 in6;
        std::memcpy(&in6, addr, sizeof in6);
        a.v6 = true;
        std::memcpy(a.bytes.data(), &in6.sin6_addr, 16);
        return a;
    }
    return std::nullopt;
}

namespace {

// Example, bits 12: whole 1, rest 4, and mask 0xFF00>>4 = 0x0FF0, which truncates to 0xF0. The
// first byte is compared whole and the top 4 bits of the second. Bits 0 compares nothing and
// matches every address.
bool prefix_equal(const std::uint8_t* a, const std::uint8_t* b, unsigned bits) {
    const unsigned whole = bits / 8;
    if (std::memcmp(a, b, whole) != 0) return false;
    const unsigned rest = bits % 8;
    if (rest == 0) return true;
    const std::uint8_t mask = static_cast<std::uint8_t>(0xFF00u >> rest);
    return (a[whole] & mask) == (b[whole] & mask);
}

// An IPv4-mapped address is ten zero bytes, then 0xFF 0xFF, then the IPv4 address in the last 4.
bool is_v4_mapped(const ip_address& a) {
    static constexpr std::uint8_t prefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    return a.v6 && std::memcmp(a.bytes.data(), prefix, 12) == 0;
}

}  // namespace

bool in_network(const ip_address& client, const client_network& network) {
    if (client.v6 == network.base.v6) return prefix_equal(client.bytes.data(), network.base.bytes.data(), network.prefix_bits);
    // Only an IPv4 network takes a mapped client. A plain IPv4 client never matches any IPv6
    // network.
    if (!network.base.v6 && is_v4_mapped(client))
        return prefix_equal(client.bytes.data() + 12, network.base.bytes.data(), network.prefix_bits);
    return false;
}

// An empty list matches nothing.
bool in_any_network(const ip_address& client, const std::vector<client_network>& networks) {
    for (const client_network& n : networks)
        if (in_network(client, n)) return true;
    return false;
}

// If `inet_ntop` fails, the zeroed buffer gives an empty string. `INET6_ADDRSTRLEN` fits either
// family.
std::string to_string(const ip_address& address) {
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(address.v6 ? AF_INET6 : AF_INET, address.bytes.data(), text, sizeof text);
    return text;
}

}  // namespace ngscreen::milter

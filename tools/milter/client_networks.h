// client_networks.h — the client networks whose mail is not screened
// (--skip-network), IPv4 and IPv6, and the test of one client address.
// In: "ADDRESS/BITS" or a bare ADDRESS (a single host): "10.0.0.0/8",
//   "192.0.2.7", "2001:db8::/32", "::1". Bits past the prefix length are
//   ignored ("10.1.2.3/8" is 10.0.0.0/8).
// Out: parse gives a network, or nothing for a malformed text (no address,
//   a prefix length out of range or not a plain number).
// Matching: an IPv4 client matches IPv4 networks; an IPv6 client matches
//   IPv6 networks, and an IPv4-mapped IPv6 client (::ffff:10.1.2.3, as a
//   dual-stack listener sees an IPv4 peer) also matches IPv4 networks.
// Cost: a parse is one inet_pton; a match is a comparison of at most 16
//   bytes per network.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sockaddr;

namespace ngscreen::milter {

struct ip_address {
    bool v6 = false;
    std::array<std::uint8_t, 16> bytes{};  // IPv4 in the first 4
};

struct client_network {
    ip_address base;
    unsigned prefix_bits = 0;
};

std::optional<client_network> parse_client_network(std::string_view text);
std::optional<ip_address> parse_ip_address(std::string_view text);

// The address of a connected client, as the server reports it; nothing for
// a client that is not on IPv4 or IPv6 (a local socket, or none given).
std::optional<ip_address> address_of(const sockaddr* addr);

bool in_network(const ip_address& client, const client_network& network);
bool in_any_network(const ip_address& client, const std::vector<client_network>& networks);

std::string to_string(const ip_address& address);

}  // namespace ngscreen::milter

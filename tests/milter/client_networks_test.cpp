// client_networks_test.cpp — tools/milter/client_networks: parsing
// --skip-network values, and which clients they hold (IPv4, IPv6, IPv4
// clients seen through a dual-stack socket).
#include "milter/client_networks.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace ngscreen::milter {
namespace {

TEST(ClientNetworks, ParseRejects) {
    for (const char* bad : {"", "10.0.0.0/", "10.0.0.0/33", "10.0.0.0/-1", "10.0.0.0/8x", "10.0.0/8", "::1/129",
                            "2001:db8::/0032", "host.example/8", "10.0.0.0/8/8", " 10.0.0.0/8"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parse_client_network(bad).has_value());
    }
}

struct match_row {
    const char* network;
    const char* client;
    bool inside;
};

TEST(ClientNetworks, Match) {
    const match_row rows[] = {
        {"10.0.0.0/8", "10.255.1.2", true},
        {"10.0.0.0/8", "11.0.0.1", false},
        {"10.1.2.3/8", "10.9.9.9", true},  // host bits past the prefix ignored
        {"192.0.2.7", "192.0.2.7", true},  // a bare address is one host
        {"192.0.2.7", "192.0.2.8", false},
        {"192.0.2.128/25", "192.0.2.127", false},  // a prefix inside a byte
        {"192.0.2.128/25", "192.0.2.200", true},
        {"0.0.0.0/0", "203.0.113.9", true},
        {"2001:db8::/32", "2001:db8:ffff::1", true},
        {"2001:db8::/32", "2001:db9::1", false},
        {"2001:db8::/33", "2001:db8:8000::1", false},
        {"::1", "::1", true},
        {"10.0.0.0/8", "::ffff:10.1.2.3", true},  // an IPv4 client on a dual-stack socket
        {"10.0.0.0/8", "::10.1.2.3", false},      // not a mapped address
        {"::/0", "10.1.2.3", false},              // an IPv6 network holds no IPv4 client
    };
    for (const match_row& r : rows) {
        SCOPED_TRACE(std::string(r.network) + " " + r.client);
        const auto n = parse_client_network(r.network);
        const auto a = parse_ip_address(r.client);
        ASSERT_TRUE(n && a);
        EXPECT_EQ(in_network(*a, *n), r.inside);
    }
}

TEST(ClientNetworks, AddressOfSocket) {
    sockaddr_in in{};
    in.sin_family = AF_INET;
    inet_pton(AF_INET, "198.51.100.4", &in.sin_addr);
    auto a = address_of(reinterpret_cast<const sockaddr*>(&in));
    ASSERT_TRUE(a);
    EXPECT_EQ(to_string(*a), "198.51.100.4");
    sockaddr_in6 in6{};
    in6.sin6_family = AF_INET6;
    inet_pton(AF_INET6, "2001:db8::5", &in6.sin6_addr);
    a = address_of(reinterpret_cast<const sockaddr*>(&in6));
    ASSERT_TRUE(a);
    EXPECT_EQ(to_string(*a), "2001:db8::5");
    sockaddr unix_family{};
    unix_family.sa_family = AF_UNIX;
    EXPECT_FALSE(address_of(&unix_family));
    EXPECT_FALSE(address_of(nullptr));
}

}  // namespace
}  // namespace ngscreen::milter

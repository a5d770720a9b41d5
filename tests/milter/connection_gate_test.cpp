// connection_gate_test.cpp — tools/milter/connection_gate: the count of
// open connections whichever way they close, the cap, the default cap
// from the descriptor limit, and the one log line for refusals.
#include "milter/connection_gate.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace ngscreen::milter {
namespace {

using namespace std::chrono_literals;

TEST(ConnectionGate, CountsOpenConnectionsAndRefusesPastTheCap) {
    connection_gate gate(64, 2);
    EXPECT_TRUE(gate.admit(5));
    EXPECT_TRUE(gate.admit(6));
    EXPECT_FALSE(gate.admit(7)) << "a third connection past a cap of 2";
    EXPECT_EQ(gate.open(), 2u);
    EXPECT_EQ(gate.refused_total(), 1u);
    gate.closed(5);
    EXPECT_EQ(gate.open(), 1u);
    EXPECT_TRUE(gate.admit(7)) << "a place is free again once one closes";
    EXPECT_EQ(gate.open(), 2u);
}

// Descriptors that are not admitted connections (the list, the stats
// file, a refused connection closed by the caller) change nothing.
TEST(ConnectionGate, OtherDescriptorsClosedChangeNothing) {
    connection_gate gate(64, 2);
    ASSERT_TRUE(gate.admit(5));
    const int others[] = {3, 4, 9, 63, 64, 1000, -1};
    for (const int fd : others) gate.closed(fd);
    EXPECT_EQ(gate.open(), 1u);
    gate.closed(5);
    gate.closed(5);  // closed twice: counted once
    EXPECT_EQ(gate.open(), 0u);
}

TEST(ConnectionGate, DescriptorsPastTheTrackedRangeAreRefused) {
    connection_gate gate(16, 100);
    EXPECT_FALSE(gate.admit(16));
    EXPECT_FALSE(gate.admit(-1));
    EXPECT_EQ(gate.open(), 0u);
    EXPECT_TRUE(gate.admit(15));
}

// A descriptor admitted again without its close having been seen is one
// connection, not two.
TEST(ConnectionGate, ReadmittedDescriptorCountsOnce) {
    connection_gate gate(64, 3);
    ASSERT_TRUE(gate.admit(8));
    ASSERT_TRUE(gate.admit(8));
    EXPECT_EQ(gate.open(), 1u);
}

TEST(ConnectionGate, OneLineForRefusalsAtMostEachMinute) {
    connection_gate gate(64, 1);
    const auto t0 = connection_gate::clock::time_point{} + 1h;
    EXPECT_FALSE(gate.refusal_line(t0).has_value()) << "nothing refused, nothing to say";
    ASSERT_TRUE(gate.admit(5));
    EXPECT_FALSE(gate.admit(6));
    const auto first = gate.refusal_line(t0);
    ASSERT_TRUE(first.has_value()) << "the first refusal is told at once";
    EXPECT_EQ(*first,
              "refused 1 connection: 1 open, the cap is 1 (--max-connections); the server applies its "
              "milter_default_action to each; at most one such line a minute");
    for (int fd = 6; fd < 30; ++fd) EXPECT_FALSE(gate.admit(fd));
    EXPECT_FALSE(gate.refusal_line(t0 + 10s).has_value()) << "within the minute: quiet";
    EXPECT_FALSE(gate.refusal_line(t0 + 59s).has_value());
    const auto later = gate.refusal_line(t0 + 60s);
    ASSERT_TRUE(later.has_value());
    EXPECT_EQ(later->substr(0, 35), "refused 24 connections: 1 open, the");
    EXPECT_FALSE(gate.refusal_line(t0 + 200s).has_value()) << "nothing refused since";
    EXPECT_EQ(gate.refused_total(), 25u);
}

// A connection silent past the limit is shut once; one read from since,
// a descriptor never admitted, or one closed are left alone.
TEST(ConnectionGate, SilentConnectionsAreShutOnce) {
    connection_gate gate(64, 10);
    const auto t0 = connection_gate::clock::time_point{} + 1h;
    ASSERT_TRUE(gate.admit(5, t0));
    ASSERT_TRUE(gate.admit(6, t0));
    ASSERT_TRUE(gate.admit(7, t0));
    gate.touched(6, t0 + 200s);
    gate.closed(7);
    gate.touched(9, t0);  // not a connection
    std::vector<int> shut;
    const auto record = [&](int fd) { shut.push_back(fd); };
    EXPECT_EQ(gate.close_silent(330s, t0 + 329s, record), 0u) << "not yet silent long enough";
    EXPECT_EQ(gate.close_silent(330s, t0 + 331s, record), 1u);
    EXPECT_EQ(shut, std::vector<int>{5});
    EXPECT_EQ(gate.close_silent(330s, t0 + 332s, record), 0u) << "shut once, not every second";
    EXPECT_EQ(gate.close_silent(330s, t0 + 531s, record), 1u) << "the one read from at 200 s, 330 s later";
    EXPECT_EQ(shut, (std::vector<int>{5, 6}));
}

TEST(ConnectionGate, DefaultCapLeavesDescriptorsForWork) {
    const struct {
        std::size_t limit, cap, largest;
    } rows[] = {
        {1024, 960, 960},       // systemd's default soft limit
        {65536, 4000, 65472},   // the unit's LimitNOFILE: the thread bound
        {4064, 4000, 4000},
        {100, 50, 50},          // a tiny limit: half of it
        {1, 1, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.limit);
        EXPECT_EQ(default_connection_cap(r.limit), r.cap);
        EXPECT_EQ(largest_connection_cap(r.limit), r.largest);
    }
}

// Connections opened and closed on many threads at once leave the count
// right, and never more admitted than the cap.
TEST(ConnectionGate, ManyThreadsNeverPassTheCap) {
    connection_gate gate(4096, 50);
    std::vector<std::thread> threads;
    std::atomic<std::size_t> most{0};
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 2000; ++round) {
                const int fd = 100 + t * 400 + round % 400;
                if (gate.admit(fd)) {
                    std::size_t seen = gate.open();
                    std::size_t prior = most.load();
                    while (seen > prior && !most.compare_exchange_weak(prior, seen)) {
                    }
                    gate.closed(fd);
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(gate.open(), 0u);
    EXPECT_LE(most.load(), 50u);
}

}  // namespace
}  // namespace ngscreen::milter

// A closed-loop HTTP load generator for loopback: a fixed number of clients, each asking one
// request on a new connection, reading the whole response and closing, then asking the next.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct LoadResult {
    long answered = 0;  // whole responses with the expected status
    long failed = 0;    // refused, reset, cut short, wrong status or past the guard time
    double seconds = 0; // measured time
    double perSecond = 0;
    double p50Ms = 0, p99Ms = 0, maxMs = 0; // connect to last byte
};

struct LoadOptions {
    std::uint16_t port = 0;
    std::vector<std::string> requests; // taken in turn
    int connections = 64;
    int threads = 4; // threads of the generator itself
    std::chrono::milliseconds duration{5000};
    std::chrono::milliseconds guard{5000}; // a request not answered by then has failed
    int expectStatus = 200;
    // Called once, from a generator thread, when half the duration has passed.
    std::function<void()> atHalfTime;
};

LoadResult RunLoad(const LoadOptions& options);

} // namespace bench

#pragma once
// The load both server benchmarks send: `connections` keep-alive HTTPS connections, one thread
// each, every iteration a batch of `perConnection` requests per connection, timed by the wall
// clock (manual time). Reports items per second, p50 and p99 over every request of the run and
// the answers that were not HTTP 200.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/server/TestServer.h"

namespace ts::server::testing {

inline void RunKeepAliveLoad(benchmark::State& state, int port, std::string_view path,
                             const std::string& body, std::string_view token, int connections,
                             int perConnection) {
    std::vector<std::unique_ptr<TestClient>> clients;
    for (int i = 0; i < connections; ++i) {
        clients.push_back(std::make_unique<TestClient>(port, "bench-" + std::to_string(i)));
        clients.back()->token = std::string(token);
        clients.back()->Post(path, body);  // opens the connection
    }
    std::vector<double> latencies;
    std::mutex mutex;
    std::int64_t requests = 0;
    int failures = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> threads;
        for (auto& client : clients) {
            threads.emplace_back([&, c = client.get()] {
                std::vector<double> mine;
                int bad = 0;
                for (int i = 0; i < perConnection; ++i) {
                    const auto t0 = std::chrono::steady_clock::now();
                    Answer answer = c->Post(path, body);
                    const auto t1 = std::chrono::steady_clock::now();
                    if (answer.code != 200) ++bad;
                    mine.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                }
                std::lock_guard lock(mutex);
                latencies.insert(latencies.end(), mine.begin(), mine.end());
                failures += bad;
            });
        }
        for (auto& thread : threads) thread.join();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        requests += static_cast<std::int64_t>(connections) * perConnection;
    }
    std::sort(latencies.begin(), latencies.end());
    state.SetItemsProcessed(requests);
    if (!latencies.empty()) {
        state.counters["p50_ms"] = latencies[latencies.size() / 2];
        state.counters["p99_ms"] = latencies[latencies.size() * 99 / 100];
    }
    state.counters["failures"] = failures;
}

}  // namespace ts::server::testing

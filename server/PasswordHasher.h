#pragma once
// A bounded pool of its own for argon2id, so that logins and registrations never hold the
// database or starve play: each hash takes tens of milliseconds and 64 MiB.
//
// A request first reserves a place (`TryReserve`): at most `threads` hashes run and `queue` more
// wait; when every place is taken the reservation fails at once and the caller answers "busy".
// With a place in hand, `Hash` and `Verify` run on a pool thread while the caller waits for the
// result, outside any transaction. Thread-safe.

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Result.h"

namespace ts::server {

class PasswordHasher {
public:
    class Place {
    public:
        Place(Place&& other) noexcept : pool_(std::exchange(other.pool_, nullptr)) {}
        Place& operator=(Place&&) = delete;
        ~Place();

        Result<std::string> Hash(std::string_view password);
        bool Verify(std::string_view password, const std::string& hash);

    private:
        friend class PasswordHasher;
        explicit Place(PasswordHasher* pool) : pool_(pool) {}
        PasswordHasher* pool_;
    };

    PasswordHasher(int threads, int queue);
    ~PasswordHasher();
    PasswordHasher(const PasswordHasher&) = delete;
    PasswordHasher& operator=(const PasswordHasher&) = delete;

    // A place in the pool, or nothing when all are taken.
    std::unique_ptr<Place> TryReserve();

private:
    void RunOnPool(std::function<void()> job);
    void Work();

    const int places_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    int reserved_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace ts::server

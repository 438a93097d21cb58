/*
 * Runs password hashing on a fixed set of threads while callers wait for the result. A Place
 * counts against places_ from TryReserve until it is destroyed; its calls go through RunOnPool
 * into the job queue, where a thread in Work picks them up. One mutex guards the queue, the count
 * and the stop flag, and a Place must not outlive its pool.
 */
#include "server/PasswordHasher.h"

#include <future>

#include "server/Credentials.h"

namespace ts::server {

// Two threads and a queue of 3 make five places; zero or negative threads still give one.
PasswordHasher::PasswordHasher(int threads, int queue) : places_(std::max(1, threads) + std::max(0, queue)) {
    for (int i = 0; i < std::max(1, threads); ++i) threads_.emplace_back([this] { Work(); });
}

PasswordHasher::~PasswordHasher() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_) thread.join();
}

std::unique_ptr<PasswordHasher::Place> PasswordHasher::TryReserve() {
    std::lock_guard lock(mutex_);
    if (stopping_ || reserved_ >= places_) return nullptr;
    ++reserved_;
    return std::unique_ptr<Place>(new Place(this));
}

PasswordHasher::Place::~Place() {
    if (!pool_) return;
    std::lock_guard lock(pool_->mutex_);
    --pool_->reserved_;
}

void PasswordHasher::RunOnPool(std::function<void()> job) {
    // The packaged task hands an exception from the job to done.get(), so it surfaces in the
    // caller and not on the pool thread.
    std::packaged_task<void()> task(std::move(job));
    auto done = task.get_future();
    {
        std::lock_guard lock(mutex_);
        jobs_.emplace_back([&task] { task(); });
    }
    wake_.notify_one();
    done.get();
}

void PasswordHasher::Work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            // Jobs come only from reserved places, whose callers wait for them: they are run
            // even while stopping.
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

Result<std::string> PasswordHasher::Place::Hash(std::string_view password) {
    Result<std::string> hash = Fail("not hashed");
    pool_->RunOnPool([&] { hash = HashPassword(password); });
    return hash;
}

bool PasswordHasher::Place::Verify(std::string_view password, const std::string& hash) {
    bool ok = false;
    pool_->RunOnPool([&] { ok = VerifyPassword(password, hash); });
    return ok;
}

}  // namespace ts::server

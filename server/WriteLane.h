#pragma once
// Group commit for the requests that write: those arriving while another one writes join its
// transaction instead of waiting for a commit each, and one commit (one fsync with
// synchronous=FULL) makes all of them durable. Every request runs in a savepoint of its own, so a
// refused request undoes only its own writes; none is answered before the commit that holds its
// writes, and when that commit fails every request of the batch fails.
//
// The lane owns one write connection, used by one request at a time on the caller's thread. It
// holds the process's `WriterGate` from BEGIN to COMMIT, so the other connections' write
// transactions (logins, pruning) take their turns between batches. Thread-safe.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "engine/Result.h"
#include "server/Database.h"

namespace ts::server {

class WriteLane {
public:
    WriteLane(std::unique_ptr<Database> connection, WriterGate& gate, int maxBatch = 16);

    // Runs `body` on the lane's connection inside the shared transaction; `body` answers whether
    // its writes are kept. Returns once they are committed (or lost with a failed commit).
    Status Run(const std::function<bool(Database&)>& body);

private:
    struct Batch {
        int members = 0;
        bool done = false;
        Status status;
    };

    std::unique_ptr<Database> db_;
    WriterGate& gate_;
    const int maxBatch_;
    std::mutex turn_;              // one request on the connection at a time
    std::atomic<int> waiting_{0};  // requests waiting for their turn
    std::shared_ptr<Batch> open_;  // the batch whose transaction is open (under turn_)
    std::mutex doneMutex_;
    std::condition_variable done_;
};

}  // namespace ts::server

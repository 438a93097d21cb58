#include "server/WriteLane.h"

#include <chrono>

namespace ts::server {

WriteLane::WriteLane(std::unique_ptr<Database> connection, WriterGate& gate, int maxBatch)
    : db_(std::move(connection)), gate_(gate), maxBatch_(maxBatch) {}

Status WriteLane::Run(const std::function<bool(Database&)>& body) {
    ++waiting_;
    std::unique_lock turn(turn_);
    --waiting_;
    if (!open_) {
        // As long as SQLite's own busy timeout.
        if (!gate_.Enter(std::chrono::milliseconds(5000))) return Fail("the database is busy");
        if (auto status = db_->ExecScript("BEGIN IMMEDIATE"); !status) {
            gate_.Leave();
            return status;
        }
        open_ = std::make_shared<Batch>();
    }
    const std::shared_ptr<Batch> batch = open_;
    ++batch->members;

    bool ok = db_->ExecScript("SAVEPOINT member").ok();
    if (ok) {
        bool keep = false;
        try {
            keep = body(*db_);
        } catch (...) {
            ok = false;  // the request's writes are in an unknown state: the batch is given up
        }
        if (ok)
            ok = keep ? db_->ExecScript("RELEASE member").ok()
                      : db_->ExecScript("ROLLBACK TO member").ok() && db_->ExecScript("RELEASE member").ok();
    }

    if (ok && waiting_.load() > 0 && batch->members < maxBatch_) {
        // Somebody is waiting to write: they join this transaction, the last one commits.
        turn.unlock();
        std::unique_lock lock(doneMutex_);
        done_.wait(lock, [&] { return batch->done; });
        return batch->status;
    }
    Status status = ok ? db_->ExecScript("COMMIT") : Status(Fail("a request of the batch failed"));
    if (!status) (void)db_->ExecScript("ROLLBACK");
    open_.reset();
    gate_.Leave();
    {
        std::lock_guard lock(doneMutex_);
        batch->status = status;
        batch->done = true;
    }
    done_.notify_all();
    return status;
}

}  // namespace ts::server

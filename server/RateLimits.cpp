#include "server/RateLimits.h"

namespace ts::server {

Result<std::int64_t> LockedFor(Database& db, std::string_view scope, std::string_view subject,
                               std::int64_t nowMs) {
    if (subject.empty()) return std::int64_t{0};
    auto stmt = db.Prepare("SELECT locked_until FROM rate_limits WHERE scope = ? AND subject = ?");
    if (!stmt) return Fail(stmt.error());
    stmt->BindAll(scope, subject);
    if (!stmt->Step()) {
        if (!stmt->Error().empty()) return Fail(stmt->Error());
        return std::int64_t{0};
    }
    const std::int64_t until = stmt->Int(0);
    return until > nowMs ? until - nowMs : 0;
}

Status Hit(Database& db, std::string_view scope, std::string_view subject, const RateLimit& limit,
           std::int64_t nowMs) {
    if (limit.count <= 0 || subject.empty()) return {};
    const std::int64_t window = static_cast<std::int64_t>(limit.seconds) * 1000;
    auto read = db.Prepare("SELECT window_start, hits FROM rate_limits WHERE scope = ? AND subject = ?");
    if (!read) return Fail(read.error());
    read->BindAll(scope, subject);
    std::int64_t start = nowMs;
    std::int64_t hits = 0;
    if (read->Step()) {
        if (nowMs < read->Int(0) + window) {
            start = read->Int(0);
            hits = read->Int(1);
        }
    } else if (!read->Error().empty()) {
        return Fail(read->Error());
    }
    ++hits;
    const std::int64_t lockedUntil = hits >= limit.count ? nowMs + window : 0;
    auto write = db.Prepare(
        "INSERT INTO rate_limits (scope, subject, window_start, hits, locked_until) VALUES (?, ?, ?, ?, ?) "
        "ON CONFLICT (scope, subject) DO UPDATE SET window_start = excluded.window_start, hits = "
        "excluded.hits, locked_until = excluded.locked_until");
    if (!write) return Fail(write.error());
    return write->BindAll(scope, subject, start, hits, lockedUntil).Run();
}

Status Unhit(Database& db, std::string_view scope, std::string_view subject) {
    auto stmt = db.Prepare(
        "UPDATE rate_limits SET hits = hits - 1, locked_until = 0 WHERE scope = ? AND subject = ? AND hits > "
        "0");
    if (!stmt) return Fail(stmt.error());
    return stmt->BindAll(scope, subject).Run();
}

Status ClearHits(Database& db, std::string_view scope, std::string_view subject) {
    auto stmt = db.Prepare("DELETE FROM rate_limits WHERE scope = ? AND subject = ?");
    if (!stmt) return Fail(stmt.error());
    return stmt->BindAll(scope, subject).Run();
}

Result<int> PruneRateLimits(Database& db, std::int64_t nowMs, std::int64_t longestWindowMs, int batch) {
    auto stmt = db.Prepare(
        "DELETE FROM rate_limits WHERE (scope, subject) IN (SELECT scope, subject FROM rate_limits WHERE "
        "window_start < ? AND locked_until < ? LIMIT ?)");
    if (!stmt) return Fail(stmt.error());
    if (auto status = stmt->BindAll(nowMs - longestWindowMs, nowMs, batch).Run(); !status)
        return Fail(status.error());
    return db.Changes();
}

}  // namespace ts::server

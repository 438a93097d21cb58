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
    const std::int64_t count = limit.count;
    // One statement, so hits counted at once by writers running side by side (PostgreSQL) are
    // never lost: a window that has ended starts again at this hit, and reaching the count locks
    // the subject for a window from now. (The casts keep PostgreSQL from taking the bare
    // parameters of a CASE for 32-bit integers.)
    auto write = db.Prepare(
        "INSERT INTO rate_limits (scope, subject, window_start, hits, locked_until) VALUES (?, ?, ?, 1, "
        "CASE WHEN 1 >= CAST(? AS BIGINT) THEN CAST(? AS BIGINT) ELSE 0 END) "
        "ON CONFLICT (scope, subject) DO UPDATE SET "
        "locked_until = CASE WHEN (CASE WHEN ? < rate_limits.window_start + ? THEN rate_limits.hits + 1 ELSE "
        "1 "
        "END) >= CAST(? AS BIGINT) THEN CAST(? AS BIGINT) ELSE 0 END, "
        "hits = CASE WHEN ? < rate_limits.window_start + ? THEN rate_limits.hits + 1 ELSE 1 END, "
        "window_start = CASE WHEN ? < rate_limits.window_start + ? THEN rate_limits.window_start ELSE ? END");
    if (!write) return Fail(write.error());
    const std::int64_t until = nowMs + window;
    return write
        ->BindAll(scope, subject, nowMs, count, until,  // the first hit
                  nowMs, window, count, until,          // locked_until
                  nowMs, window,                        // hits
                  nowMs, window, nowMs)                 // window_start
        .Run();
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

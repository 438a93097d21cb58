#pragma once
// Rate limits kept in the store, so that every server instance on one database counts together.
//
// A limit allows `count` hits per window of `seconds`. The hit that reaches the count locks the
// subject for a whole window from then on; the lock ends by itself. Subjects are the account, the
// device or the address a request came from, under a scope naming what is counted. All calls run
// inside the caller's write transaction. An empty subject (no address known) is not counted.

#include <cstdint>
#include <string_view>

#include "engine/Result.h"
#include "server/Database.h"

namespace ts::server {

struct RateLimit {
    int count = 0;    // hits allowed per window; 0 switches the limit off
    int seconds = 0;  // the window, and the lock-out once the count is reached
};

// Milliseconds the subject stays locked, 0 when it may go on.
Result<std::int64_t> LockedFor(Database& db, std::string_view scope, std::string_view subject,
                               std::int64_t nowMs);
// Counts one hit.
Status Hit(Database& db, std::string_view scope, std::string_view subject, const RateLimit& limit,
           std::int64_t nowMs);
// Takes back one hit (one that turned out not to count, like a login that succeeded), and the lock
// that hit may have set.
Status Unhit(Database& db, std::string_view scope, std::string_view subject);
// Forgets the subject's hits and lock.
Status ClearHits(Database& db, std::string_view scope, std::string_view subject);

// Deletes at most `batch` counters whose window and lock have ended; the number deleted.
Result<int> PruneRateLimits(Database& db, std::int64_t nowMs, std::int64_t longestWindowMs, int batch);

}  // namespace ts::server

#pragma once
// The home page's server side beyond the plain lists (internal to the server): links completed
// with the server's own address, the server's own HTML pages, and the demo players a local server
// seeds so that a fresh home page has a ticker to show.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Result.h"
#include "server/Database.h"
#include "server/Economy.h"
#include "server/HttpsServer.h"

namespace ts::server {

struct RequestContext;

// A link of the economy as the client gets it: a path on the server ("/pages/help") completed
// with the server's public address, any other link unchanged.
std::string PublicLink(std::string_view baseUrl, const std::string& link);
std::string PublicLink(const RequestContext& ctx, const std::string& link);

// An account as other players see it: the first and last two characters with the middle hidden.
std::string MaskAccount(const std::string& account);
// Milliseconds since 1970 as "YYYY-MM-DD HH:MM:SS" (UTC).
std::string UtcTimeText(std::int64_t ms);

// The answer to a GET of one of the economy's pages (a whole HTML document), or none when `path`
// names no page.
std::optional<HttpAnswer> PageAnswer(const Economy& economy, std::string_view path);

// A whole HTML document in the server's page style: `title` is text, `body` HTML the server made
// (anything from outside in it already escaped).
HttpAnswer HtmlPage(std::string_view title, std::string_view body);

// The plays of one level that ended (passed, failed or abandoned) in a span of time.
struct PlayTally {
    std::int64_t passed = 0;
    std::int64_t ended = 0;
};

// The plays of real players (seeded ones left out) that ended since `sinceMs`, per level.
Result<std::map<int, PlayTally>> CountEndedPlays(Database& db, std::int64_t sinceMs);

// Whether at least `minPlays` plays of the level ended (0: never enough).
bool RateMeasured(int level, const std::map<int, PlayTally>& tally, int minPlays);

// The pass rate a level card shows: the share of passes among the level's ended plays, to two
// decimals, once RateMeasured; before that `before` (the configured or the simulated rate).
Decimal ShownPassRate(int level, const Decimal& before, const std::map<int, PlayTally>& tally, int minPlays);

// The span the shown pass rates are measured over.
inline constexpr std::int64_t kPassRateWindowMs = 7 * 86'400'000LL;

// The most demo players a server seeds.
inline constexpr int kMaxSeededPlayers = 20;

// Makes sure `count` demo players exist, marked as seeded (users.seeded = 1), and that each has
// passed a few of the day's first levels by `nowMs`: plays, passes and ledger rows as a real pass
// writes them, so balances and the audit stay exact. A player who passed today already is left
// as it is, so a restart or a later call the same day adds nothing. Returns the passes added.
// Seeded players never log in and are left out of the figures that count real players; only the
// country ranking of a server that seeds them (settings.seedPlayers) counts their passes. A pass
// pays the level's reward of `rewards` (by level number; none: nothing).
Result<int> SeedPlayers(Database& db, const Economy& economy, const std::map<int, Decimal>& rewards,
                        int count, std::int64_t nowMs);

}  // namespace ts::server

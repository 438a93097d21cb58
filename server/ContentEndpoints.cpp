// Content and home-page endpoints: countries, languages, social platforms, app information and
// install reports, the game card, notices, the daily bonus and the ranking.

#include <algorithm>
#include <cstdint>
#include <map>

#include "engine/Log.h"
#include "records/account.h"
#include "records/home.h"
#include "server/Endpoint.h"
#include "server/Home.h"
#include "server/Ledger.h"

namespace ts::server {
namespace {

// Limit in bytes on the pasted text kept with an install report; longer text is cut, not refused.
constexpr std::size_t kMaxStoredText = 4096;

// The detail goes to the log alone; the client gets a general message, so no database text reaches
// it.
Reply Internal(const RequestContext& ctx, const std::string& error) {
    Log::Error("content: " + error);
    return Failed(ctx, kInternal, Msg::Internal);
}

std::string FlagUrl(const RequestContext& ctx, const CountryConfig& country) {
    return ctx.baseUrl.empty() ? std::string() : ctx.baseUrl + "/api/v1/tool/flag/" + country.code + ".png";
}

// The bean is filled by position, so these values must follow its field order; sort counts from 1
// in the caller.
RegisterCountryBean CountryBean(const RequestContext& ctx, const CountryConfig& country, int sort) {
    return RegisterCountryBean{FlagUrl(ctx, country), country.name, country.code,
                               country.areaCode,      sort,         country.currencySymbol};
}

// The page window of a paged request: false when the numbers are out of range.
bool PageWindow(int& index, int& size) {
    // Zero stands for not given: 0 and 0 become page 1 with 10 items. The values are changed in
    // place, so callers read them only after this call. The bounds keep (index - 1) * size at
    // 9999900 at most, well inside an int.
    if (index == 0) index = 1;
    if (size == 0) size = 10;
    return index >= 1 && index <= 100000 && size >= 1 && size <= 100;
}

Result<std::string> UserCountry(RequestContext& ctx) {
    auto stmt = ctx.db.Prepare("SELECT country_code FROM users WHERE id = ?");
    if (!stmt) return Fail(stmt.error());
    stmt->BindAll(ctx.userId);
    // A user without a row gives an empty string, which counts as success, so the callers carry on
    // with it.
    if (!stmt->Step()) return std::string();
    return stmt->Text(0);
}

}  // namespace

Reply HandleRegistCountry(RequestContext& ctx) {
    std::vector<RegisterCountryBean> list;
    int sort = 0;
    for (const auto& country : ctx.economy.countries) list.push_back(CountryBean(ctx, country, ++sort));
    return Ok(ctx, list);
}

Reply HandleEnableLanguageList(RequestContext& ctx) {
    std::vector<EnableLanguageBean> list;
    int sort = 0;
    for (const auto& language : ctx.economy.languages) {
        list.push_back(EnableLanguageBean{language.lang, language.name, language.firstLetter, ++sort});
    }
    return Ok(ctx, list);
}

// Closed platforms are listed as well, told apart by IsOpen; IsVerifyUser and Client are the same
// for each entry.
Reply HandleGetSocialPlatform(RequestContext& ctx) {
    std::vector<SocialPlatformBean> list;
    int sort = 0;
    for (const auto& platform : ctx.economy.social) {
        SocialPlatformBean bean;
        bean.PlatformName = platform.platform;
        bean.IsOpen = platform.open;
        bean.IsVerifyUser = "1";
        bean.Sort = ++sort;
        bean.Client = "android";
        list.push_back(std::move(bean));
    }
    return Ok(ctx, list);
}

// The server sees no real internet address on loopback; the country comes from the account,
// else from the region of the request's language, else the first country of the list.
Reply HandleGetAttribution(RequestContext& ctx) {
    const CountryConfig* country = nullptr;
    // User id 0 has no account to look up, so a request without a user goes straight to the
    // language.
    if (ctx.userId != 0) {
        auto code = UserCountry(ctx);
        if (!code) return Internal(ctx, code.error());
        country = ctx.economy.Country(*code);
    }
    if (!country) {
        const std::string& language = ctx.language;
        // Everything after the first dash is taken as the country code: "pt-BR" looks up "BR". A
        // language without a dash skips this step.
        if (const auto dash = language.find('-'); dash != std::string::npos) {
            country = ctx.economy.Country(language.substr(dash + 1));
        }
    }
    if (!country && !ctx.economy.countries.empty()) country = &ctx.economy.countries.front();
    AttributionDataBean bean;
    if (country) {
        bean.CountryCode = country->code;
        bean.CountryName = country->name;
        bean.CountryAreaCode = country->areaCode;
        bean.Icon = FlagUrl(ctx, *country);
        bean.IsEnable = "1";
        bean.CurrencySymbol = country->currencySymbol;
    }
    return Ok(ctx, bean);
}

Reply HandleGetInstanceAppInformation(RequestContext& ctx) {
    // Read only so that a malformed body is refused; none of its fields shape the answer.
    auto req = ReadRequest<AppInformationReq>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    AppInformationResp bean;
    bean.Version = ctx.economy.app.version;
    bean.VersionMinAndroid = ctx.economy.app.minVersion;
    bean.DownloadLink = PublicLink(ctx, ctx.economy.app.downloadLink);
    bean.ServiceTermsUrl = PublicLink(ctx, ctx.economy.app.serviceTermsUrl);
    bean.PrivacyStatementUrl = PublicLink(ctx, ctx.economy.app.privacyUrl);
    bean.HelpManualUrl = PublicLink(ctx, ctx.economy.app.helpUrl);
    bean.CustomerServiceUrl = PublicLink(ctx, ctx.economy.customerServiceUrl);
    bean.InviteCodePrefix = ctx.economy.app.inviteCodePrefix;
    for (const auto& platform : ctx.economy.social) {
        bean.FastLoginList.push_back(FastLoginListItem{"", platform.platform, platform.open});
    }
    return Ok(ctx, bean);
}

Reply HandleAppInstall(RequestContext& ctx) {
    auto req = ReadRequest<AppInstallReq>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    // The device id of the request context wins; Imei from the body is used only when that is
    // empty.
    const std::string device = ctx.device.empty() ? req->Imei : ctx.device;
    if (device.empty() || device.size() > 128) return Failed(kBadRequest, ctx.Text(Msg::Missing) + "Imei");
    AppInstallReq stored = *req;
    // The stored details then name the same device as the row's key, whatever the body said.
    stored.Imei = device;
    if (stored.PasteText.size() > kMaxStoredText) stored.PasteText.resize(kMaxStoredText);
    // One row per device: a first report sets both times to now, a later one replaces last_seen
    // and details and leaves first_seen alone. ON CONFLICT needs device to be unique in the table.
    auto upsert = ctx.db.Prepare(
        "INSERT INTO installs (device, first_seen, last_seen, details) VALUES (?, ?, ?, ?) "
        "ON CONFLICT(device) DO UPDATE SET last_seen = excluded.last_seen, details = excluded.details");
    if (!upsert) return Internal(ctx, upsert.error());
    if (auto status = upsert->BindAll(device, ctx.nowMs, ctx.nowMs, JsonHelper::ToJson(stored)).Run();
        !status) {
        return Internal(ctx, status.error());
    }
    return OkEmpty(ctx);
}

Reply HandleGetGameCard(RequestContext& ctx) {
    auto req = ReadRequest<GameCardReq>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    auto user = ctx.db.Prepare("SELECT account, created_at FROM users WHERE id = ?");
    if (!user) return Internal(ctx, user.error());
    user->BindAll(ctx.userId);
    if (!user->Step()) return Internal(ctx, "no user " + std::to_string(ctx.userId));
    auto balances = ReadBalances(ctx.db, ctx.userId);
    if (!balances) return Internal(ctx, balances.error());
    auto plays = ctx.db.Prepare("SELECT COUNT(*) FROM plays WHERE user_id = ? AND day = ?");
    if (!plays) return Internal(ctx, plays.error());
    plays->BindAll(ctx.userId, ctx.today);
    // COUNT(*) gives one row even for no plays, so a missing row can only mean a database error.
    if (!plays->Step()) return Internal(ctx, plays->Error());
    GameCardDtoBean bean;
    bean.Version = ctx.economy.app.version;
    bean.DownloadLink = PublicLink(ctx, ctx.economy.app.downloadLink);
    bean.CustomerServiceUrl = PublicLink(ctx, ctx.economy.customerServiceUrl);
    bean.ShareUrl = PublicLink(ctx, ctx.economy.app.shareUrl);
    bean.UserName = user->Text(0);
    bean.CreateTime = user->Int(1);
    // Filled with the money balance, not the diamonds.
    bean.DiamondSale = balances->money;
    bean.Challenge = static_cast<int>(plays->Int(0));
    return Ok(ctx, bean);
}

Reply HandleGetNoticePageList(RequestContext& ctx) {
    auto req = ReadRequest<NoticeListReq>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    if (!PageWindow(req->PageIndex, req->PageSize)) return Failed(ctx, kBadRequest, Msg::BadPage);
    // Sorted as a copy, so the configured list keeps its order for other requests. Newest come
    // first, and the stable sort leaves notices of equal time in configured order.
    std::vector<NoticeConfig> notices = ctx.economy.notices;
    std::stable_sort(notices.begin(), notices.end(),
                     [](const NoticeConfig& a, const NoticeConfig& b) { return a.releaseMs > b.releaseMs; });
    BasePageBean<NoticeItemsItem> page;
    page.PageIndex = req->PageIndex;
    page.PageSize = req->PageSize;
    page.TotalCount = static_cast<int>(notices.size());
    // Rounds up: 21 notices at 10 a page give (21 + 9) / 10 = 3 pages, and none give 0.
    page.TotalPage = (page.TotalCount + req->PageSize - 1) / req->PageSize;
    // Page 3 of size 10 starts at index 20. A page past the end skips the loop and is sent with no
    // items, not as an error.
    const std::size_t first =
        static_cast<std::size_t>(req->PageIndex - 1) * static_cast<std::size_t>(req->PageSize);
    for (std::size_t i = first; i < notices.size() && i < first + static_cast<std::size_t>(req->PageSize);
         ++i) {
        const auto& notice = notices[i];
        page.Items.push_back(NoticeItemsItem{notice.id, notice.title, notice.html,
                                             std::to_string(notice.releaseMs), notice.releaseMs});
    }
    return Ok(ctx, page);
}

Reply HandleGetUserToDayGiveRecord(RequestContext& ctx) {
    auto taken = ctx.db.Prepare("SELECT 1 FROM daily_gifts WHERE user_id = ? AND day = ?");
    if (!taken) return Internal(ctx, taken.error());
    taken->BindAll(ctx.userId, ctx.today);
    TodayGiveRecordResp bean;
    // 1 means today's gift has been taken, 0 that it is still open.
    bean.IsShow = taken->Step() ? 1 : 0;
    bean.Remark = ctx.Text(Msg::DailyRemark);
    return Ok(ctx, bean);
}

Reply HandleGetDiamondsDaily(RequestContext& ctx) {
    // The insert itself claims the day, with no separate look first, so of two requests at once
    // only one adds the row. That rests on user and day being unique together in the table.
    auto insert =
        ctx.db.Prepare("INSERT OR IGNORE INTO daily_gifts (user_id, day, diamonds) VALUES (?, ?, ?)");
    if (!insert) return Internal(ctx, insert.error());
    if (auto status = insert->BindAll(ctx.userId, ctx.today, ctx.economy.dailyDiamonds).Run(); !status) {
        return Internal(ctx, status.error());
    }
    // Has to be read right after the insert, before another statement changes the count; 0 means
    // the row was already there.
    if (ctx.db.Changes() != 1) return Failed(ctx, kRefused, Msg::DailyTaken);
    // With a bonus of zero the day is still marked as taken, but nothing is booked.
    if (ctx.economy.dailyDiamonds > 0) {
        auto booked =
            BookDiamonds(ctx.db, ctx.userId, ctx.economy.dailyDiamonds, "daily", ctx.today, ctx.nowMs);
        if (!booked) return Internal(ctx, booked.error());
        if (*booked != Booking::Booked) return Failed(ctx, kRefused, Msg::DailyTaken);
    }
    return OkEmpty(ctx);
}

// Countries ranked by today's pass rewards of their players, then by their passes. The seeded
// demo players count only on a server that seeds them (a local one), so that its ranking has
// other countries to show; anywhere else they are left out like in every other figure.
Reply HandleGetRankingListData(RequestContext& ctx) {
    auto req = ReadRequest<PageReq>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    if (!PageWindow(req->PageIndex, req->PageSize)) return Failed(ctx, kBadRequest, Msg::BadPage);
    struct Tally {
        std::int64_t passes = 0;
        Decimal money;
    };
    // Keyed by country code and so walked in code order, which settles full ties in the stable
    // sort below.
    std::map<std::string, Tally> tallies;
    // One row per country and reward amount (a handful per country, whatever the day's passes),
    // from the index of the day's passes; the sums are made here in exact decimals.
    const bool withSeeded = ctx.settings.seedPlayers > 0;
    auto rows = ctx.db.Prepare(
        withSeeded
            ? "SELECT u.country_code, p.reward, COUNT(*) FROM passes p JOIN users u ON u.id = p.user_id "
              "WHERE p.day = ? GROUP BY u.country_code, p.reward"
            : "SELECT u.country_code, p.reward, COUNT(*) FROM passes p JOIN users u ON u.id = p.user_id "
              "WHERE p.day = ? AND u.seeded = 0 GROUP BY u.country_code, p.reward");
    if (!rows) return Internal(ctx, rows.error());
    rows->BindAll(ctx.today);
    while (rows->Step()) {
        const std::string code = rows->Text(0);
        // Skipping codes that are not configured also guarantees that the second loop's lookup
        // finds a country to read.
        if (!ctx.economy.Country(code)) continue;
        auto reward = Decimal::Parse(rows->Text(1));
        if (!reward) return Internal(ctx, reward.error());
        const std::int64_t count = rows->Int(2);
        // Adds the whole row at once: 3 passes at 0.25 make 0.75. Decimal arithmetic returns a
        // result that can fail, so each step is checked before its value is used.
        auto paid = *reward * Decimal(count);
        if (!paid) return Internal(ctx, paid.error());
        Tally& tally = tallies[code];
        tally.passes += count;
        auto sum = tally.money + *paid;
        if (!sum) return Internal(ctx, sum.error());
        tally.money = *sum;
    }
    // Step returns false at the end and on an error alike; without this test a partial ranking
    // could go out as complete.
    if (!rows->Error().empty()) return Internal(ctx, rows->Error());
    std::vector<TandleRankingEntity> ranked;
    for (const auto& [code, tally] : tallies) {
        const CountryConfig* country = ctx.economy.Country(code);
        TandleRankingEntity entity;
        entity.CountryCode = code;
        entity.CountryName = country->name;
        entity.Icon = FlagUrl(ctx, *country);
        entity.TotalDegree = static_cast<int>(std::min<std::int64_t>(tally.passes, INT32_MAX));
        entity.TotalMoney = tally.money;
        // passes is at least 1, since a GROUP BY row counts at least one pass, so this never
        // divides by zero. Money is the average per pass: 10 over 3 gives 3.33.
        auto each = tally.money / Decimal(tally.passes);
        entity.Money = each ? each->Round(2) : Decimal();
        ranked.push_back(std::move(entity));
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const TandleRankingEntity& a, const TandleRankingEntity& b) {
                         // More money comes first; equal money is settled by more passes: 5.00
                         // from 4 passes ranks above 5.00 from 2.
                         return a.TotalMoney > b.TotalMoney ||
                                (a.TotalMoney == b.TotalMoney && a.TotalDegree > b.TotalDegree);
                     });
    // Ranks are given over the whole list before paging, so page 2 of size 10 starts at rank 11.
    // Tied countries still get different ranks.
    for (std::size_t i = 0; i < ranked.size(); ++i) ranked[i].HighestRanking = static_cast<int>(i) + 1;

    TandleRankingBean bean;
    auto mine = UserCountry(ctx);
    if (!mine) return Internal(ctx, mine.error());
    for (const auto& entity : ranked) {
        // A country with no counted passes today is not in the list, and RegionalRankings then
        // keeps its default.
        if (entity.CountryCode == *mine) bean.RegionalRankings = entity.HighestRanking;
    }
    auto& page = bean.TandleRankingListDto;
    page.PageIndex = req->PageIndex;
    page.PageSize = req->PageSize;
    page.TotalCount = static_cast<int>(ranked.size());
    page.TotalPage = (page.TotalCount + req->PageSize - 1) / req->PageSize;
    const std::size_t first =
        static_cast<std::size_t>(req->PageIndex - 1) * static_cast<std::size_t>(req->PageSize);
    for (std::size_t i = first; i < ranked.size() && i < first + static_cast<std::size_t>(req->PageSize);
         ++i) {
        page.Items.push_back(ranked[i]);
    }
    return Ok(ctx, bean);
}

}  // namespace ts::server

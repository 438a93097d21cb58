// Accounts: registration with a picture code, login, sessions.

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>

#include "engine/Log.h"
#include "records/account.h"
#include "server/Credentials.h"
#include "server/Endpoint.h"
#include "server/Home.h"
#include "server/Ledger.h"
#include "server/RateLimits.h"

namespace ts::server {
namespace {

constexpr std::size_t kMaxAccount = 64;
constexpr std::size_t kMinPassword = 6;  // characters of a new password
constexpr std::size_t kMaxPassword = 12;
constexpr std::size_t kMaxLoginPassword = 64;  // bytes a login's password may have at all
constexpr std::size_t kMaxInviteCode = 16;

// UTF-8 characters (code points) of `text`.
std::size_t Characters(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool NewPasswordFits(std::string_view password) {
    const std::size_t characters = Characters(password);
    return characters >= kMinPassword && characters <= kMaxPassword;
}

// An e-mail account is kept in lower case, so that one address is one account however it is
// typed. Anything without "@" is a phone number, used as typed.
std::string AccountKey(std::string_view account) {
    std::string key(account);
    if (key.find('@') != std::string::npos)
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    return key;
}

// One "@" with text on both sides, a dot in the domain, no spaces or control characters.
bool LooksLikeEmail(std::string_view account) {
    const auto at = account.find('@');
    if (at == 0 || at == std::string_view::npos || account.find('@', at + 1) != std::string_view::npos)
        return false;
    const std::string_view domain = account.substr(at + 1);
    const auto dot = domain.find('.');
    if (dot == 0 || dot == std::string_view::npos || domain.back() == '.') return false;
    return std::none_of(account.begin(), account.end(),
                        [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

std::string TimeText(std::int64_t ms) {
    using namespace std::chrono;
    const auto tp = sys_time<milliseconds>{milliseconds{ms}};
    const auto dayPoint = floor<days>(tp);
    const year_month_day ymd{dayPoint};
    const hh_mm_ss hms{floor<seconds>(tp - dayPoint)};
    char text[32];
    std::snprintf(text, sizeof text, "%02u.%02u.%04d %02d:%02d:%02d", static_cast<unsigned>(ymd.day()),
                  static_cast<unsigned>(ymd.month()), static_cast<int>(ymd.year()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()));
    return text;
}

Result<std::string> NewSession(RequestContext& ctx, std::int64_t userId) {
    // One device at a time: a new login ends the account's earlier sessions.
    auto revoke = ctx.db.Prepare("UPDATE sessions SET revoked = 1 WHERE user_id = ? AND revoked = 0");
    if (!revoke) return Fail(revoke.error());
    if (auto status = revoke->BindAll(userId).Run(); !status) return Fail(status.error());
    std::string token = NewToken();
    auto insert = ctx.db.Prepare(
        "INSERT INTO sessions (token_hash, user_id, created_at, expires_at) VALUES (?, ?, ?, ?)");
    if (!insert) return Fail(insert.error());
    const std::int64_t expires = ctx.nowMs + static_cast<std::int64_t>(ctx.settings.sessionDays) * 86'400'000;
    if (auto status = insert->BindAll(HashSecret(token), userId, ctx.nowMs, expires).Run(); !status) {
        return Fail(status.error());
    }
    return token;
}

Result<LoginResultBean> LoginResult(RequestContext& ctx, std::int64_t userId, std::string token) {
    auto stmt = ctx.db.Prepare(
        "SELECT account, country_code, area_code, invite_code, created_at FROM users WHERE id = ?");
    if (!stmt) return Fail(stmt.error());
    stmt->BindAll(userId);
    if (!stmt->Step()) return Fail("user " + std::to_string(userId) + " vanished");
    LoginResultBean bean;
    bean.UserId = userId;
    bean.MemberId = userId;
    bean.UserName = stmt->Text(0);
    if (bean.UserName.find('@') != std::string::npos) {
        bean.Email = bean.UserName;
    } else {
        bean.MobilePhone = bean.UserName;
    }
    bean.CountryCode = stmt->Text(1);
    bean.CountryAreaCode = stmt->Text(2);
    bean.Code = stmt->Text(3);
    bean.CreateTime = TimeText(stmt->Int(4));
    bean.Login = 1;
    bean.Token = std::move(token);
    bean.CurrencySymbol = ctx.economy.currencySymbol;
    bean.CustomerServiceUrl = PublicLink(ctx, ctx.economy.customerServiceUrl);
    bean.ContactIM = PublicLink(ctx, ctx.economy.contactIM);
    bean.IsSetPassWord = 1;
    return bean;
}

Reply Internal(const RequestContext& ctx, const std::string& error) {
    Log::Error("account: " + error);
    return Failed(ctx, kInternal, Msg::Internal);
}

// Runs `body` in one write transaction, committed when it answers a success or asks to commit.
// The first transaction of a request also takes its replay mark: a signed value seen before is
// refused before anything is written. A transaction the store refused for a concurrent one runs
// again, `body` included.
template <typename Body>
Reply InWriteTransaction(RequestContext& ctx, Body body) {
    const bool marking = !ctx.replayMark.empty();
    Reply reply;
    const Status done = WithWriteTransaction(ctx.db, [&]() -> bool {
        if (marking) {
            auto fresh = TakeReplayMark(ctx.db, ctx.replayMark, ctx.replayMarkExpires);
            if (!fresh) {
                reply = Internal(ctx, fresh.error());
                return false;
            }
            if (!*fresh) {
                reply = Failed(ctx, kBadSignature, Msg::Replayed);
                return false;
            }
        }
        reply = body();
        return reply.code == kOk || reply.commit;
    });
    if (!done) {
        Log::Error("account: " + done.error());
        return Failed(ctx, kBusy, Msg::Busy);
    }
    if (marking && (reply.code == kOk || reply.commit)) ctx.replayMark.clear();
    return reply;
}

// A hash of no password, verified in place of a missing account or an account without a password
// of its own, so such a login costs as much as a wrong password.
constexpr const char* kNoPasswordHash =
    "$argon2id$v=19$m=65536,t=2,p=1$c29tZXNhbHRzb21lc2FsdA$9sTbSlTio3Biev89thdrlKKiCaYsjjYVJxGAL3swxpQ";
// The stored hash of an account reached only through a social platform: no password matches it.
constexpr std::string_view kUnusablePassword = "!";

// The counters a failed login goes to.
struct LoginScope {
    const char* scope;
    std::string_view subject;
    const RateLimit& limit;
};

// Takes the device's latest open picture code; every attempt uses it up, right or wrong.
Result<bool> TakePictureCode(RequestContext& ctx, std::string_view typed) {
    if (ctx.device.empty() || ctx.device.size() > 128 || typed.size() > 16) return false;
    auto find = ctx.db.Prepare(
        "SELECT code_hash FROM picture_codes WHERE device = ? AND used = 0 AND expires_at > ? "
        "ORDER BY id DESC LIMIT 1");
    if (!find) return Fail(find.error());
    find->BindAll(ctx.device, ctx.nowMs);
    if (!find->Step()) return false;
    const std::string stored = find->Text(0);
    auto use = ctx.db.Prepare("UPDATE picture_codes SET used = 1 WHERE device = ? AND used = 0");
    if (!use) return Fail(use.error());
    if (auto status = use->BindAll(ctx.device).Run(); !status) return Fail(status.error());
    return SecretsEqual(PictureCodeHash(ctx.settings, ctx.device, typed), stored);
}

}  // namespace

Result<std::int64_t> UserOfToken(Database& db, std::string_view token, std::int64_t nowMs) {
    if (token.size() > 256) return std::int64_t{0};
    auto stmt =
        db.Prepare("SELECT user_id FROM sessions WHERE token_hash = ? AND revoked = 0 AND expires_at > ?");
    if (!stmt) return Fail(stmt.error());
    stmt->BindAll(HashSecret(token), nowMs);
    if (!stmt->Step()) {
        if (!stmt->Error().empty()) return Fail(stmt->Error());
        return std::int64_t{0};
    }
    return stmt->Int(0);
}

Result<std::int64_t> CreateAccount(Database& db, const Economy& economy, std::string_view account,
                                   std::string_view passwordHash, std::string_view countryCode,
                                   std::string_view areaCode, std::int64_t nowMs) {
    auto insert = db.Prepare(
        "INSERT INTO users (account, password_hash, nickname, country_code, area_code, invite_code, "
        "created_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)");
    if (!insert) return Fail(insert.error());
    // Invite codes are unique; a new one is drawn while the drawn one is taken.
    std::string invite;
    auto taken = db.Prepare("SELECT 1 FROM users WHERE invite_code = ?");
    if (!taken) return Fail(taken.error());
    for (int tries = 0;; ++tries) {
        invite = NewNumericCode(8);
        taken->Reset();
        taken->BindAll(invite);
        if (!taken->Step()) break;
        if (tries == 10) return Fail("no free invite code");
    }
    if (auto status =
            insert->BindAll(account, passwordHash, account, countryCode, areaCode, invite, nowMs).Run();
        !status) {
        return Fail(status.error());
    }
    const std::int64_t userId = db.LastInsertId();
    auto balance = db.Prepare("INSERT INTO balances (user_id, diamonds, money) VALUES (?, 0, '0')");
    if (!balance) return Fail(balance.error());
    if (auto status = balance->BindAll(userId).Run(); !status) return Fail(status.error());
    if (economy.startingDiamonds > 0) {
        auto booked = BookDiamonds(db, userId, economy.startingDiamonds, "gift", "signup:diamonds", nowMs);
        if (!booked) return Fail(booked.error());
    }
    if (!economy.startingMoney.IsZero()) {
        auto booked = BookMoney(db, userId, economy.startingMoney, "gift", "signup:money", nowMs);
        if (!booked) return Fail(booked.error());
    }
    return userId;
}

// A login attempt counts as failed for the account, the device and the address until the password
// proves right; the hashing runs on the hashing pool between two short transactions.
Reply HandleLogin(RequestContext& ctx) {
    if (auto status = Require(ctx, {"Account", "Password"}); !status)
        return Failed(kBadRequest, status.error());
    auto req = ReadRequest<LoginReq>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    if (req->Account.empty() || req->Account.size() > kMaxAccount)
        return Failed(ctx, kBadRequest, Msg::BadAccount);
    if (req->Password.size() > kMaxLoginPassword) return Failed(ctx, kRefused, Msg::WrongPassword);
    const std::string account = AccountKey(req->Account);

    auto place = ctx.server.Hasher().TryReserve();
    if (!place) return Failed(ctx, kBusy, Msg::LoginsBusy);
    const auto& limits = ctx.settings.limits;
    const LoginScope scopes[] = {{"login-account", account, limits.loginPerAccount},
                                 {"login-device", ctx.device, limits.loginPerDevice},
                                 {"login-address", ctx.address, limits.loginPerAddress}};
    std::int64_t userId = 0;
    std::string stored;
    Reply counted = InWriteTransaction(ctx, [&]() -> Reply {
        std::int64_t locked = 0;
        for (const auto& s : scopes) {
            auto wait = LockedFor(ctx.db, s.scope, s.subject, ctx.nowMs);
            if (!wait) return Internal(ctx, wait.error());
            locked = std::max(locked, *wait);
        }
        if (locked > 0) return Failed(ctx, kTooMany, Msg::TooManyLogins, MinutesOf(locked));
        for (const auto& s : scopes) {
            if (auto status = Hit(ctx.db, s.scope, s.subject, s.limit, ctx.nowMs); !status)
                return Internal(ctx, status.error());
        }
        // An e-mail account made before addresses were kept in lower case is found as typed.
        auto find = ctx.db.Prepare("SELECT id, password_hash, account FROM users WHERE account IN (?, ?)");
        if (!find) return Internal(ctx, find.error());
        find->BindAll(account, req->Account);
        userId = 0;
        while (find->Step()) {
            if (userId != 0 && find->Text(2) != req->Account) continue;
            userId = find->Int(0);
            stored = find->Text(1);
        }
        return OkEmpty(ctx);
    });
    if (counted.code != kOk) return counted;

    const bool usable = userId != 0 && stored.rfind("$argon2", 0) == 0;
    const bool right = place->Verify(req->Password, usable ? stored : kNoPasswordHash) && usable;
    if (!right) return Failed(ctx, kRefused, Msg::WrongPassword);
    return InWriteTransaction(ctx, [&]() -> Reply {
        // Not a failure after all: the account starts afresh, the device and address lose this try.
        if (auto status = ClearHits(ctx.db, scopes[0].scope, scopes[0].subject); !status)
            return Internal(ctx, status.error());
        for (const auto& s : {scopes[1], scopes[2]}) {
            if (auto status = Unhit(ctx.db, s.scope, s.subject); !status)
                return Internal(ctx, status.error());
        }
        auto token = NewSession(ctx, userId);
        if (!token) return Internal(ctx, token.error());
        auto bean = LoginResult(ctx, userId, std::move(*token));
        if (!bean) return Internal(ctx, bean.error());
        return Ok(ctx, *bean);
    });
}

// The picture code is checked (and used up) and the address's registrations counted first; the
// password is hashed after that transaction and the account made in a second one.
Reply HandleRegistere(RequestContext& ctx) {
    if (auto status = Require(ctx, {"UserName", "PassWord", "Code"}); !status) {
        return Failed(kBadRequest, status.error());
    }
    auto req = ReadRequest<RegisterReq>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    if (req->UserName.empty() || req->UserName.size() > kMaxAccount)
        return Failed(ctx, kBadRequest, Msg::BadAccount);
    if ((req->RegisterType == "Email" || req->UserName.find('@') != std::string::npos) &&
        !LooksLikeEmail(req->UserName))
        return Failed(ctx, kBadRequest, Msg::BadEmail);
    req->UserName = AccountKey(req->UserName);
    if (!NewPasswordFits(req->PassWord)) return Failed(ctx, kBadRequest, Msg::BadPassword);
    if (!req->CountryCode.empty() && !ctx.economy.Country(req->CountryCode)) {
        return Failed(ctx, kRefused, Msg::UnknownCountry);
    }
    if (req->CountryAreaCode.size() > 8) return Failed(ctx, kBadRequest, Msg::BadAccount);

    auto place = ctx.server.Hasher().TryReserve();
    if (!place) return Failed(ctx, kBusy, Msg::LoginsBusy);
    auto accountTaken = [&]() -> Result<bool> {
        auto taken = ctx.db.Prepare("SELECT 1 FROM users WHERE account = ?");
        if (!taken) return Fail(taken.error());
        taken->BindAll(req->UserName);
        const bool found = taken->Step();
        if (!taken->Error().empty()) return Fail(taken->Error());
        return found;
    };
    Reply checked = InWriteTransaction(ctx, [&]() -> Reply {
        auto locked = LockedFor(ctx.db, "register-address", ctx.address, ctx.nowMs);
        if (!locked) return Internal(ctx, locked.error());
        if (*locked > 0) return Failed(ctx, kTooMany, Msg::TooManyRegistrations, MinutesOf(*locked));
        auto codeOk = TakePictureCode(ctx, req->Code);
        if (!codeOk) return Internal(ctx, codeOk.error());
        if (!*codeOk) {
            Reply reply = Failed(ctx, kRefused, Msg::BadPictureCode);
            reply.commit = true;  // the code is used up
            return reply;
        }
        auto taken = accountTaken();
        if (!taken) return Internal(ctx, taken.error());
        if (*taken) {
            Reply reply = Failed(ctx, kRefused, Msg::AccountTaken);
            reply.commit = true;
            return reply;
        }
        if (auto status = Hit(ctx.db, "register-address", ctx.address,
                              ctx.settings.limits.registrationsPerAddress, ctx.nowMs);
            !status)
            return Internal(ctx, status.error());
        return OkEmpty(ctx);
    });
    if (checked.code != kOk) return checked;

    auto hash = place->Hash(req->PassWord);
    if (!hash) return Internal(ctx, hash.error());
    return InWriteTransaction(ctx, [&]() -> Reply {
        // Somebody may have taken the name while the password was hashed.
        auto taken = accountTaken();
        if (!taken) return Internal(ctx, taken.error());
        if (*taken) return Failed(ctx, kRefused, Msg::AccountTaken);
        auto user = CreateAccount(ctx.db, ctx.economy, req->UserName, *hash, req->CountryCode,
                                  req->CountryAreaCode, ctx.nowMs);
        if (!user) return Internal(ctx, user.error());
        // The account that invited this one, when the code names one (an unknown code is ignored:
        // it comes from whatever the clipboard held).
        if (!req->InviteCode.empty() && req->InviteCode.size() <= kMaxInviteCode) {
            auto invited = ctx.db.Prepare(
                "UPDATE users SET inviter_id = (SELECT id FROM users WHERE invite_code = ?) WHERE id = ?");
            if (!invited) return Internal(ctx, invited.error());
            if (auto status = invited->BindAll(req->InviteCode, *user).Run(); !status)
                return Internal(ctx, status.error());
        }
        auto token = NewSession(ctx, *user);
        if (!token) return Internal(ctx, token.error());
        auto bean = LoginResult(ctx, *user, std::move(*token));
        if (!bean) return Internal(ctx, bean.error());
        return Ok(ctx, *bean);
    });
}

namespace {

bool PlatformOpen(const RequestContext& ctx, const std::string& platform) {
    for (const auto& entry : ctx.economy.social) {
        std::string a = entry.platform, b = platform;
        std::transform(a.begin(), a.end(), a.begin(), [](unsigned char c) { return std::tolower(c); });
        std::transform(b.begin(), b.end(), b.begin(), [](unsigned char c) { return std::tolower(c); });
        if (a == b) return entry.open == "1";
    }
    return false;
}

// The platform's user id that the credential proves, or a failure reply.
Result<std::string> VerifiedSocialUser(RequestContext& ctx, const std::string& platform,
                                       const std::string& userId, const std::string& accessToken) {
    if (!PlatformOpen(ctx, platform)) return Fail(ctx.Text(Msg::SocialPlatformClosed));
    auto subject =
        ctx.server.Identity().VerifySubject(platform, accessToken, ctx.server.IssuerBase(), ctx.nowMs);
    if (!subject || userId.empty() || *subject != userId) {
        if (!subject) Log::Info("social sign-in refused: " + subject.error());
        return Fail(ctx.Text(Msg::SocialUnverified));
    }
    return *subject;
}

std::string PlatformKey(std::string platform) {
    std::transform(platform.begin(), platform.end(), platform.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return platform;
}

// The account linked to the social account, or 0.
Result<std::int64_t> LinkedUser(RequestContext& ctx, const std::string& platform,
                                const std::string& subject) {
    auto find = ctx.db.Prepare("SELECT user_id FROM social_logins WHERE platform = ? AND subject = ?");
    if (!find) return Fail(find.error());
    find->BindAll(PlatformKey(platform), subject);
    if (!find->Step()) return std::int64_t{0};
    return find->Int(0);
}

Status Link(RequestContext& ctx, const std::string& platform, const std::string& subject,
            std::int64_t userId) {
    auto insert = ctx.db.Prepare("INSERT INTO social_logins (platform, subject, user_id) VALUES (?, ?, ?)");
    if (!insert) return Fail(insert.error());
    return insert->BindAll(PlatformKey(platform), subject, userId).Run();
}

}  // namespace

Reply HandleVerifyUser(RequestContext& ctx) {
    if (auto status = Require(ctx, {"SocialPlatformUserIdentity", "PlatformName"}); !status) {
        return Failed(kBadRequest, status.error());
    }
    auto req = ReadRequest<VerifyParamReq>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    auto subject =
        VerifiedSocialUser(ctx, req->PlatformName, req->SocialPlatformUserIdentity, req->AccessToken);
    if (!subject) return Failed(kRefused, subject.error());
    auto user = LinkedUser(ctx, req->PlatformName, *subject);
    if (!user) return Internal(ctx, user.error());
    LoginUserDtoResp bean;
    if (*user != 0) {
        auto token = NewSession(ctx, *user);
        if (!token) return Internal(ctx, token.error());
        auto login = LoginResult(ctx, *user, std::move(*token));
        if (!login) return Internal(ctx, login.error());
        bean.userDto = std::move(*login);
        bean.userDto.SocialPlatformType = PlatformKey(req->PlatformName);
        bean.State = true;
    }
    return Ok(ctx, bean);
}

// Two forms: with a session, a BindReq links the social account to the caller's account (no
// payload); without one, a QuickloginParamReq signs in, creating and linking an account for a
// social account seen for the first time.
Reply HandleQuickLogin(RequestContext& ctx) {
    if (auto status = Require(ctx, {"PlatformName", "SocialPlatformUserIdentity", "AccessToken"}); !status) {
        return Failed(kBadRequest, status.error());
    }
    if (ctx.userId != 0) {
        auto req = ReadRequest<BindReq>(ctx);
        if (!req) return Failed(kBadRequest, req.error());
        auto subject =
            VerifiedSocialUser(ctx, req->PlatformName, req->SocialPlatformUserIdentity, req->AccessToken);
        if (!subject) return Failed(kRefused, subject.error());
        return InWriteTransaction(ctx, [&]() -> Reply {
            auto linked = LinkedUser(ctx, req->PlatformName, *subject);
            if (!linked) return Internal(ctx, linked.error());
            if (*linked == ctx.userId) return OkEmpty(ctx);
            if (*linked != 0) return Failed(ctx, kRefused, Msg::SocialLinkedElsewhere);
            if (auto status = Link(ctx, req->PlatformName, *subject, ctx.userId); !status) {
                return Internal(ctx, status.error());
            }
            return OkEmpty(ctx);
        });
    }
    auto req = ReadRequest<QuickloginParamReq>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    auto subject =
        VerifiedSocialUser(ctx, req->PlatformName, req->SocialPlatformUserIdentity, req->AccessToken);
    if (!subject) return Failed(kRefused, subject.error());
    // A password of the user's own is hashed (on the pool, outside any transaction) only for a
    // social account seen for the first time; without one the account is reached only through
    // the platform.
    std::string passwordHash(kUnusablePassword);
    const bool ownPassword = NewPasswordFits(req->PassWord);
    if (ownPassword) {
        auto known = LinkedUser(ctx, req->PlatformName, *subject);
        if (!known) return Internal(ctx, known.error());
        if (*known == 0) {
            auto place = ctx.server.Hasher().TryReserve();
            if (!place) return Failed(ctx, kBusy, Msg::LoginsBusy);
            auto hash = place->Hash(req->PassWord);
            if (!hash) return Internal(ctx, hash.error());
            passwordHash = std::move(*hash);
        }
    }
    return InWriteTransaction(ctx, [&]() -> Reply {
        auto user = LinkedUser(ctx, req->PlatformName, *subject);
        if (!user) return Internal(ctx, user.error());
        if (*user == 0) {
            std::string account = AccountKey(!req->Email.empty() ? req->Email : req->MobilePhone);
            if (account.empty() || account.size() > kMaxAccount)
                account = PlatformKey(req->PlatformName) + ":" + *subject;
            if (account.size() > kMaxAccount) return Failed(ctx, kBadRequest, Msg::BadAccount);
            auto taken = ctx.db.Prepare("SELECT 1 FROM users WHERE account = ?");
            if (!taken) return Internal(ctx, taken.error());
            taken->BindAll(account);
            if (taken->Step()) return Failed(ctx, kRefused, Msg::AccountTaken);
            auto created = CreateAccount(ctx.db, ctx.economy, account, passwordHash,
                                         ctx.economy.Country(req->CountryCode) ? req->CountryCode : "",
                                         req->CountryAreaCode.substr(0, 8), ctx.nowMs);
            if (!created) return Internal(ctx, created.error());
            if (auto status = Link(ctx, req->PlatformName, *subject, *created); !status)
                return Internal(ctx, status.error());
            user = *created;
        }
        auto token = NewSession(ctx, *user);
        if (!token) return Internal(ctx, token.error());
        auto login = LoginResult(ctx, *user, std::move(*token));
        if (!login) return Internal(ctx, login.error());
        login->SocialPlatformType = PlatformKey(req->PlatformName);
        return Ok(ctx, *login);
    });
}

}  // namespace ts::server

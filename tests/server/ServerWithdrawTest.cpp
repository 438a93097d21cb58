// Withdrawals and coin deposits against a real server: a withdrawal takes its money at once, ends
// once (paid, rejected or cancelled, the money back exactly once), a game record's reward goes out
// once, refusals change nothing, races move money once, and a deposit is credited once per
// transfer. Every test ends with a clean ledger audit.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <set>
#include <sstream>
#include <thread>

#include "core/AppUtil.h"
#include "records/Api.h"
#include "records/home.h"
#include "records/wallet.h"
#include "server/CoinAddresses.h"
#include "server/Ledger.h"
#include "server/Operator.h"
#include "server/ServerOptions.h"
#include "server/StoreAudit.h"
#include "server/Withdrawals.h"
#include "tests/server/TestServer.h"

namespace ts::server {
namespace {

using testing::Answer;
using testing::TestClient;
using testing::TestServer;
using testing::TestServerOptions;

// 32 bytes of a fixed coin key, so the addresses below are known answers.
const std::string kCoinKey = "tilestack-test-coin-key-32-bytes";

// Wall-clock milliseconds since 1970, the unit in which the ledger, deposit and settlement calls
// take their time. As they take it as an argument, a test can pass a later time instead of
// sleeping.
std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Deposit addresses are derived from this key. A server started without it answers the address
// request with Status -1, so tests that deposit start from these options.
TestServerOptions WithCoinKey() {
    TestServerOptions options;
    options.adjust = [](GameServerSettings& s) { s.coinKey = kCoinKey; };
    return options;
}

// Looks in the store itself for the id that the ledger calls need. It uses EXPECT because the
// ASSERT macros return without a value and so work only in void functions.
std::int64_t UserId(const TestServer& server, const std::string& account) {
    auto db = server.OpenStore();
    auto stmt = db->Prepare("SELECT id FROM users WHERE account = ?");
    EXPECT_TRUE(stmt.ok());
    stmt->BindAll(account);
    EXPECT_TRUE(stmt->Step()) << account;
    return stmt->Int(0);
}

// Gives an account money, as a gift booked in the ledger.
void Fund(const TestServer& server, std::int64_t userId, const char* amount) {
    // Shared by the whole test program, so each gift gets a reference of its own ("test:1",
    // "test:2") and is not taken for a repeat of an earlier booking.
    static std::atomic<int> gifts{0};
    auto db = server.OpenStore();
    // The body answers true only for a new booking. A booking that already existed would leave the
    // balance lower than the test's sums assume, so it counts as a failure.
    const Status done = WithWriteTransaction(*db, [&] {
        auto booked = BookMoney(*db, userId, *Decimal::Parse(amount), "gift",
                                "test:" + std::to_string(++gifts), NowMs());
        return booked.ok() && *booked == Booking::Booked;
    });
    // ASSERT leaves only this function. The calling test goes on, with the failure recorded.
    ASSERT_TRUE(done.ok()) << done.error();
}

// Asks through the API, so the tests compare the balance a player is shown. After a failed call it
// answers -1, which matches no balance expected in these tests.
Decimal Money(TestClient& client) {
    auto info = client.Call<WithdrawInfoResp>(Api::WithdrawInfo, WithdrawInfoReq{});
    EXPECT_TRUE(info.ok()) << info.error();
    return info.ok() ? info->Balance : Decimal(-1);
}

// Each break is added as a failure of its own, so one run lists them all. The opened store is a
// temporary that lives until AuditStore has returned.
void ExpectCleanAudit(const TestServer& server) {
    auto audit = AuditStore(*server.OpenStore());
    ASSERT_TRUE(audit.ok()) << audit.error();
    for (const auto& found : audit->breaks) ADD_FAILURE() << found.invariant << ": " << found.detail;
}

// A form that is right for a GB account, with bank 1 from that country's list. Indian accounts
// have no bank list, so their tests pass bank 0 and set DocumenCode to an IFSC code.
WithdrawMoneyReq BankWithdrawal(const char* amount, int bankId = 1) {
    WithdrawMoneyReq req;
    req.money = *Decimal::Parse(amount);
    req.AccountName = "Ada Lovelace";
    req.AccountNumber = "12345678";
    req.BankID = bankId;
    req.WithdrawTypeId = kWithdrawBank;
    return req;
}

// Checks nothing, so that tests can pair a chain with a wrong address. CoinType stays the same for
// every chain, and the ETH withdrawals below are accepted with it.
WithdrawCoinReq CoinWithdrawal(const char* amount, std::string chain, std::string address) {
    WithdrawCoinReq req;
    req.CoinAmount = *Decimal::Parse(amount);
    req.CoinName = "USDT";
    req.ChainName = std::move(chain);
    req.CoinType = "USDT-TRC20";
    req.WithdrawalCoinAddress = std::move(address);
    return req;
}

// Reads the first page only, newest first: the tests count on element 0 being the withdrawal made
// last. The type picks bank or coin withdrawals. A failed call is recorded and gives an empty
// list.
std::vector<WithdrawRecordResp> Records(TestClient& client, int type) {
    WithdrawRecordReq req;
    req.PageIndex = 1;
    req.Widthtype = kWithdrawalList;
    req.Type = type;
    auto page = client.Call<BasePageBean<WithdrawRecordResp>>(Api::WithdrawRecord, req);
    EXPECT_TRUE(page.ok()) << page.error();
    return page.ok() ? page->Items : std::vector<WithdrawRecordResp>{};
}

// Hands back the whole answer, because a refused cancel is told apart by its code as well as its
// text.
Answer Cancel(TestClient& client, int id) {
    CancelWithdrawReq req;
    req.Id = id;
    return client.Post(Api::CancelWithdraw, JsonHelper::ToJson(req));
}

// The TRX deposit address of a fresh key (AddressOfKey of a fixed secret), for payouts.
std::string SomeAddress(std::string_view chain, std::uint8_t seed) {
    // The secret is the number in the last byte, so one seed and chain always give the same
    // address. Seed 7 serves as a payout address, and seed 9 as one that belongs to no user.
    SecretKey key{};
    key[31] = seed;
    return *AddressOfKey(chain, key);
}

TEST(ServerWithdraw, FormListsComeFromTheEconomyPerCountry) {
    TestServer server;
    TestClient gb(server.Port(), "gb-device");
    TestClient in(server.Port(), "in-device");
    ASSERT_TRUE(gb.Register("wd-gb@example.com", "secret-1", "GB").ok());
    ASSERT_TRUE(in.Register("wd-in@example.com", "secret-1", "IN").ok());

    auto types = gb.Call<std::vector<WithdrawTypeResp>>(Api::WithdrawTypes, BaseReq{});
    ASSERT_TRUE(types.ok()) << types.error();
    std::vector<int> bases;
    for (const auto& t : *types) bases.push_back(t.WithdrawBaseTypeId);
    // The list's order is part of the check: bank first, then type 5, then coins. The next line
    // reads element 0 as the bank entry of the user's own country.
    EXPECT_EQ(bases, (std::vector<int>{kWithdrawBank, 5, kWithdrawCoin}));
    EXPECT_EQ((*types)[0].CountryCode, "GB");
    auto inTypes = in.Call<std::vector<WithdrawTypeResp>>(Api::WithdrawTypes, BaseReq{});
    ASSERT_TRUE(inTypes.ok());
    EXPECT_EQ((*inTypes)[0].CountryCode, "IN");

    auto banks = gb.Call<std::vector<BankListResp>>(Api::BankList, BaseReq{});
    ASSERT_TRUE(banks.ok());
    ASSERT_EQ(banks->size(), 2u);
    EXPECT_EQ((*banks)[0].BankName, "Harbour Street Bank");
    // No banks are listed for India, which is why the Indian withdrawals further down use bank id
    // 0.
    EXPECT_TRUE(in.Call<std::vector<BankListResp>>(Api::BankList, BaseReq{})->empty());

    auto info = in.Call<WithdrawInfoResp>(Api::WithdrawInfo, WithdrawInfoReq{});
    ASSERT_TRUE(info.ok());
    EXPECT_EQ(info->UsdRate, Decimal(83));
    // A new account starts with 1.00. Every balance in these tests builds on it: 99.00 funded
    // makes 100, and 49.00 makes 50.
    EXPECT_EQ(info->Balance, Decimal(1));
    EXPECT_NE(info->WithdrawlRemark.find("||"), std::string::npos);

    // Fees at their boundaries: 5 % cut to cents, at least 0.10.
    struct Fee {
        const char* amount;
        const char* fee;
        const char* received;
    };
    // At 1.00 five percent is 0.05, raised to the minimum of 0.10. At 2.19 it is 0.1095, cut to
    // 0.10, and 2.20 is the first amount to reach 0.11. The outer two amounts are the smallest and
    // largest withdrawal allowed.
    for (const Fee& f :
         {Fee{"1.00", "0.10", "0.90"}, Fee{"2.00", "0.10", "1.90"}, Fee{"2.19", "0.10", "2.09"},
          Fee{"2.20", "0.11", "2.09"}, Fee{"5000.00", "250.00", "4750.00"}}) {
        WithdrawFeeReq req;
        req.money = *Decimal::Parse(f.amount);
        auto quote = gb.Call<WithdrawFeeResp>(Api::WithdrawFee, req);
        ASSERT_TRUE(quote.ok()) << f.amount << ": " << quote.error();
        EXPECT_EQ(quote->fee, *Decimal::Parse(f.fee)) << f.amount;
        EXPECT_EQ(quote->AmountReceived, *Decimal::Parse(f.received)) << f.amount;
        EXPECT_EQ(quote->Ratiofee.ToString(), "0.05");
    }

    CoinChainReq coins;
    coins.type = kCoinListWithdrawal;
    auto list = gb.Call<CoinChainResp>(std::string(Api::CoinCain) + "?type=2", coins);
    ASSERT_TRUE(list.ok()) << list.error();
    ASSERT_EQ(list->CoinList.size(), 1u);
    ASSERT_EQ(list->CoinList[0].Items.size(), 3u);
    EXPECT_EQ(list->CoinList[0].Items[0].ChainName, "TRX");
    // The icon is the server's own picture.
    const std::string icon = list->CoinList[0].CoinIconUrl;
    ASSERT_TRUE(icon.starts_with("https://localhost:")) << icon;
    httplib::SSLClient http("localhost", server.Port());
    http.set_ca_cert_path(testing::LocalSecrets::Get().Ca().c_str());
    http.enable_server_certificate_verification(true);
    // The address in the answer is absolute, while this client is already bound to host and port,
    // so only the part from /api/ on is requested. The client trusts the test's own CA and checks
    // the certificate.
    auto picture = http.Get(icon.substr(icon.find("/api/")));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
    // A PNG file starts with the byte 0x89 followed by the letters PNG, hence the offset of 1.
    EXPECT_EQ(picture->body.substr(1, 3), "PNG");
    EXPECT_EQ(http.Get("/api/v1/tool/coin/XYZ.png")->status, 404);
    CoinFeeReq zero;
    zero.CoinName = "USDT";
    zero.ChainName = "TRX";
    // A quote of 0 has to succeed although a withdrawal of 0 is refused: quoting only calculates
    // and moves no money.
    auto quote = gb.Call<CoinFeeResp>(Api::CoinFee2, zero);
    ASSERT_TRUE(quote.ok()) << "the form asks for a quote of 0 before anything is typed: " << quote.error();
    EXPECT_TRUE(quote->ActualAmount.IsZero());
    zero.CoinAmount = Decimal(25);
    quote = gb.Call<CoinFeeResp>(Api::CoinFee2, zero);
    ASSERT_TRUE(quote.ok());
    EXPECT_EQ(quote->Amount, Decimal(25));
    // The fee for this network is a flat 1, so 25 leaves 24.
    EXPECT_EQ(quote->ActualAmount, Decimal(24));
}

// Each refusal answers the form's text and changes nothing: no balance change, no record.
TEST(ServerWithdraw, RefusalsChangeNothing) {
    TestServer server;
    TestClient client(server.Port());
    ASSERT_TRUE(client.Register("wd-refused@example.com", "secret-1", "GB").ok());
    // Makes a balance of exactly 100, so that 100.01 is the smallest amount in whole cents that is
    // too much.
    Fund(server, UserId(server, "wd-refused@example.com"), "99.00");
    const Decimal before = Money(client);
    ASSERT_EQ(before, Decimal(100));

    // Starts from a form that would be accepted and lets the caller spoil one field, so a refusal
    // can come only from that field.
    auto bank = [](const char* amount, auto change) {
        WithdrawMoneyReq req = BankWithdrawal(amount);
        change(req);
        return JsonHelper::ToJson(req);
    };
    // For the cases in which the amount alone is wrong, and for the valid forms sent at the end.
    auto same = [](WithdrawMoneyReq&) {};
    const std::string trx = SomeAddress("TRX", 7);
    struct Case {
        std::string_view path;
        std::string body;
        const char* msg;
    };
    // The texts also fix which check speaks first. 5000.01 is over both the limit and the balance
    // of 100, and the answer names the limit. The coin minimum is 10.00 against 1.00 for a bank,
    // so 9.99 fails only for coins. TRC20 is refused because the network's name here is TRX, and
    // the ETH case carries a TRX address.
    const Case cases[] = {
        {Api::WithdrawMoney, bank("0", same), "Please enter an amount greater than 0"},
        {Api::WithdrawMoney, bank("-3", same), "Please enter an amount greater than 0"},
        {Api::WithdrawMoney, bank("10.001", same), "The amount may have at most 2 decimal places."},
        {Api::WithdrawMoney, bank("0.99", same), "The smallest amount is $1.00."},
        {Api::WithdrawMoney, bank("5000.01", same), "The largest amount is $5000.00."},
        {Api::WithdrawMoney, bank("100.01", same), "The amount is more than you can withdraw"},
        {Api::WithdrawMoney, bank("10", [](auto& r) { r.WithdrawTypeId = 9; }),
         "This kind of withdrawal is not offered. Please choose another."},
        {Api::WithdrawMoney, bank("10", [](auto& r) { r.BankID = 3; }), "Please choose a bank"},
        {Api::WithdrawMoney, bank("10", [](auto& r) { r.BankID = 0; }), "Please choose a bank"},
        {Api::WithdrawMoney, bank("10", [](auto& r) { r.AccountName = "  "; }),
         "Enter the account holder's name (at most 64 characters)."},
        {Api::WithdrawMoney, bank("10", [](auto& r) { r.AccountNumber = "12;DROP"; }),
         "Enter the account number: 4 to 34 letters and digits."},
        {Api::WithdrawCoin, JsonHelper::ToJson(CoinWithdrawal("0", "TRX", trx)),
         "Please enter an amount greater than 0"},
        {Api::WithdrawCoin, JsonHelper::ToJson(CoinWithdrawal("20.005", "TRX", trx)),
         "The amount may have at most 2 decimal places."},
        {Api::WithdrawCoin, JsonHelper::ToJson(CoinWithdrawal("20", "TRC20", trx)),
         "Please choose a network"},
        {Api::WithdrawCoin, JsonHelper::ToJson(CoinWithdrawal("20", "TRX", "")),
         "Please enter the wallet address"},
        // The form check passes a longer text that begins with an address; a payout does not.
        {Api::WithdrawCoin, JsonHelper::ToJson(CoinWithdrawal("20", "TRX", trx + "x")),
         "This address isn't valid for the chosen network"},
        {Api::WithdrawCoin, JsonHelper::ToJson(CoinWithdrawal("20", "TRX", "T" + std::string(33, 'a'))),
         "This address isn't valid for the chosen network"},
        {Api::WithdrawCoin, JsonHelper::ToJson(CoinWithdrawal("20", "ETH", SomeAddress("TRX", 7))),
         "This address isn't valid for the chosen network"},
        {Api::WithdrawCoin,
         JsonHelper::ToJson(CoinWithdrawal("20", "BTC", "bc1qar0srrr7xfkvy5l643lydnw9re59gtzzwf5mdq")),
         "This address isn't valid for the chosen network"},
        {Api::WithdrawCoin, JsonHelper::ToJson(CoinWithdrawal("9.99", "TRX", trx)),
         "The smallest amount is $10.00."},
        {Api::WithdrawCoin, JsonHelper::ToJson(CoinWithdrawal("100.01", "TRX", trx)),
         "The amount is more than you can withdraw"},
    };
    for (const Case& c : cases) {
        const Answer answer = client.Post(c.path, c.body);
        // Only success is ruled out here; the exact text on the next line is what tells one
        // refusal from another. EXPECT lets the remaining cases run after a mismatch.
        EXPECT_NE(answer.code, 200) << c.msg;
        EXPECT_EQ(answer.msg, c.msg) << c.body;
    }
    // Compared once after all the cases: had any refused form taken money or left a record, it
    // would show here or in the two lists.
    EXPECT_EQ(Money(client), before);
    EXPECT_TRUE(Records(client, kWithdrawalsBank).empty());
    EXPECT_TRUE(Records(client, kWithdrawalsCoin).empty());

    // The same forms filled in right go through, up to the pending bound.
    ASSERT_EQ(client.Post(Api::WithdrawMoney, bank("10", same)).code, 200);
    // The chain name is accepted in lower case too.
    ASSERT_EQ(client.Post(Api::WithdrawCoin, JsonHelper::ToJson(CoinWithdrawal("20", "trx", trx))).code, 200);
    // In a mixed-case ETH address the capitals are a checksum, which the first one satisfies. The
    // second is all lower case and carries none, so there is nothing to compare.
    for (const char* eth :
         {"0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed", "0xfb6916095ca1df60bb79ce92ce3ea74c37c5d359"}) {
        EXPECT_EQ(client.Post(Api::WithdrawCoin, JsonHelper::ToJson(CoinWithdrawal("20", "ETH", eth))).code,
                  200)
            << eth;
    }
    // The first address above with its last letter turned into a capital. A refusal does not count
    // towards the pending bound, so one more withdrawal still fits after it.
    EXPECT_EQ(client
                  .Post(Api::WithdrawCoin, JsonHelper::ToJson(CoinWithdrawal(
                                               "20", "ETH", "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAeD")))
                  .msg,
              "This address isn't valid for the chosen network")
        << "a mixed-case address with a wrong checksum";
    ASSERT_EQ(client.Post(Api::WithdrawMoney, bank("1", same)).code, 200);
    // The sixth one. The remaining 29 would cover it, so the number waiting is the only reason to
    // refuse.
    const Answer full = client.Post(Api::WithdrawMoney, bank("1", same));
    EXPECT_EQ(full.code, kTooMany);
    EXPECT_EQ(full.msg, "You have 5 withdrawals waiting. Wait until one is paid, or cancel one.");
    EXPECT_EQ(Money(client), Decimal(29));
    ExpectCleanAudit(server);
}

// A withdrawal reserves its money, shows as pending, and a cancel sent twice returns it once;
// the operator's settle and reject end the others once.
TEST(ServerWithdraw, EndsOnceAndReturnsTheMoneyOnce) {
    TestServer server;
    TestClient client(server.Port());
    TestClient other(server.Port(), "other-device");
    ASSERT_TRUE(client.Register("wd-ends@example.com", "secret-1", "IN").ok());
    ASSERT_TRUE(other.Register("wd-other@example.com", "secret-1", "IN").ok());
    Fund(server, UserId(server, "wd-ends@example.com"), "49.00");

    WithdrawMoneyReq req = BankWithdrawal("20.00", 0);
    // Spaces around the code and lower case are accepted, and the stored form is trimmed and in
    // capitals, as the bank details read back below show.
    req.DocumenCode = " sbin0001234 ";
    ASSERT_EQ(client.Post(Api::WithdrawMoney, JsonHelper::ToJson(req)).code, 200);
    EXPECT_EQ(Money(client), Decimal(30));
    // The bank details of the last withdrawal are kept and returned to fill in the next form.
    auto stored = client.Call<MyBankInfoResp>(Api::MyBankInfo, MyBankInfoReq{{}, kWithdrawBank});
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored->IsBindBankCard, 1);
    EXPECT_EQ(stored->DocumenCode, "SBIN0001234");
    EXPECT_EQ(stored->AccountNumber, "12345678");
    // An IFSC code is four letters, a zero and six more characters. Here the fifth character is 1,
    // so the length is right and the form is not.
    req.DocumenCode = "SBIN1001234";
    EXPECT_EQ(client.Post(Api::WithdrawMoney, JsonHelper::ToJson(req)).msg,
              "Enter a valid IFSC code: 11 characters, such as ABCD0123456.");

    std::vector<WithdrawRecordResp> records = Records(client, kWithdrawalsBank);
    ASSERT_EQ(records.size(), 1u);
    const int id = records[0].Id;
    EXPECT_EQ(records[0].State, kBankWithdrawPending);
    EXPECT_EQ(records[0].StateDesc, "Pending");
    EXPECT_EQ(records[0].Money, Decimal(20));
    // The fee is 5 % of 20, which is 1.00, and the remaining 19 at 83 to the dollar make 1577.00.
    EXPECT_EQ(records[0].CurrencyAmount, *Decimal::Parse("1577.00")) << "(20 - 1.00 fee) x 83";

    // Another account gets the same answer as for an id that does not exist, so it does not learn
    // that the withdrawal is there.
    EXPECT_EQ(Cancel(other, id).code, kNotFound) << "another user's withdrawal";
    const Answer first = Cancel(client, id);
    EXPECT_EQ(first.code, 200);
    EXPECT_EQ(first.msg, "The withdrawal is cancelled and the money is back in your balance.");
    const Answer second = Cancel(client, id);
    EXPECT_EQ(second.code, kRefused);
    EXPECT_EQ(second.msg, "This withdrawal can no longer be cancelled.");
    // The full 20 came back, with no fee kept. A second return would show 70.
    EXPECT_EQ(Money(client), Decimal(50));
    EXPECT_EQ(Records(client, kWithdrawalsBank)[0].State, kBankWithdrawCancelled);

    // The operator pays one and rejects another; neither ends twice.
    ASSERT_EQ(client.Post(Api::WithdrawMoney, JsonHelper::ToJson(BankWithdrawal("10", 0))).code, kRefused);
    // Puts the valid code back, because the refused form above left the broken one in this
    // request.
    req.DocumenCode = "SBIN0001234";
    req.money = Decimal(10);
    ASSERT_EQ(client.Post(Api::WithdrawMoney, JsonHelper::ToJson(req)).code, 200);
    ASSERT_EQ(client.Post(Api::WithdrawMoney, JsonHelper::ToJson(req)).code, 200);
    auto db = server.OpenStore();
    std::vector<PendingWithdrawal> pending;
    // The list is copied out because it goes out of scope with the body, whose answer tells the
    // transaction whether the read worked.
    ASSERT_TRUE(WithWriteTransaction(*db, [&] {
                    auto list = PendingWithdrawals(*db, 10);
                    if (list) pending = *list;
                    return list.ok();
                }).ok());
    // The cancelled withdrawal is no longer listed. The two come oldest first, the reverse of the
    // player's records.
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_NE(pending[0].destination.find("SBIN0001234"), std::string::npos);
    struct End {
        std::int64_t id;
        WithdrawalEnd end;
        CloseResult expected;
    };
    // The rows run in order and build on each other: each withdrawal is ended once and then tried
    // again with the same or another end. The id from the records is the one the player cancelled,
    // and 9999 was never made.
    for (const End& e : {End{pending[0].id, WithdrawalEnd::Paid, CloseResult::Closed},
                         End{pending[0].id, WithdrawalEnd::Rejected, CloseResult::AlreadyClosed},
                         End{pending[1].id, WithdrawalEnd::Rejected, CloseResult::Closed},
                         End{pending[1].id, WithdrawalEnd::Rejected, CloseResult::AlreadyClosed},
                         End{id, WithdrawalEnd::Paid, CloseResult::AlreadyClosed},
                         End{9999, WithdrawalEnd::Paid, CloseResult::Unknown}}) {
        CloseResult result{};
        ASSERT_TRUE(WithWriteTransaction(*db, [&] {
                        // AlreadyClosed and Unknown are results, not errors, so the transaction
                        // succeeds for every row and the value alone tells what happened.
                        auto closed = CloseWithdrawal(*db, e.id, e.end, 0, NowMs());
                        if (closed) result = *closed;
                        return closed.ok();
                    }).ok());
        EXPECT_EQ(result, e.expected) << e.id;
    }
    // The two withdrawals took the balance from 50 to 30. The rejected one gave 10 back, and the
    // paid one gave nothing.
    EXPECT_EQ(Money(client), Decimal(40)) << "one paid, one returned";
    records = Records(client, kWithdrawalsBank);
    ASSERT_EQ(records.size(), 3u);
    // Newest first, so element 0 is the second withdrawal, which was rejected, and element 1 the
    // one that was paid.
    EXPECT_EQ(records[0].State, kBankWithdrawRejected);
    EXPECT_EQ(records[1].State, kBankWithdrawPaid);
    ExpectCleanAudit(server);
}

// Eight withdrawals at once, each of 60 % of the balance: one goes through.
TEST(ServerWithdraw, ConcurrentWithdrawalsNeverOverdraw) {
    TestServer server;
    constexpr int kThreads = 8;
    TestClient owner(server.Port());
    ASSERT_TRUE(owner.Register("wd-race@example.com", "secret-1", "GB").ok());
    Fund(server, UserId(server, "wd-race@example.com"), "99.00");
    std::atomic<int> ready{0}, accepted{0}, refused{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            // Each thread has a client and a device name of its own but uses the owner's token, so
            // all eight requests draw on the same balance.
            TestClient client(server.Port(), "race-device-" + std::to_string(i));
            client.token = owner.token;
            // Every thread counts itself in and then spins until all eight are here, so the
            // requests reach the server close together.
            ++ready;
            while (ready.load() < kThreads) std::this_thread::yield();
            const Answer answer = client.Post(Api::WithdrawMoney, JsonHelper::ToJson(BankWithdrawal("60")));
            if (answer.code == 200) ++accepted;
            // Counts only this one text. A request that failed for another reason would be in
            // neither count, and the sum below would not reach eight.
            if (answer.msg == "The amount is more than you can withdraw") ++refused;
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(accepted.load(), 1);
    EXPECT_EQ(refused.load(), kThreads - 1);
    // One withdrawal of 60 from 100. A second would have brought the balance to -20.
    EXPECT_EQ(Money(owner), Decimal(40));
    ExpectCleanAudit(server);
}

// A player's cancel and the operator's settle of the same withdrawal at once: one wins, and the
// money is either paid out or back, never both.
TEST(ServerWithdraw, CancelRacingSettleHasOneWinner) {
    TestServer server;
    TestClient client(server.Port());
    ASSERT_TRUE(client.Register("wd-cancel-race@example.com", "secret-1", "GB").ok());
    Fund(server, UserId(server, "wd-cancel-race@example.com"), "99.00");
    // Which side wins depends on timing, so the race is run several times. Even if the settle wins
    // all five rounds, the balance only falls from 100 to 50, so each round can be paid for.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(client.Post(Api::WithdrawMoney, JsonHelper::ToJson(BankWithdrawal("10"))).code, 200);
        const int id = Records(client, kWithdrawalsBank)[0].Id;
        // Read after the withdrawal has taken its 10: a won cancel adds 10 to this figure, and a
        // won settle leaves it as it is.
        const Decimal before = Money(client);
        std::atomic<bool> go{false};
        // Each of these two is written by one thread and read only after both joins, so neither
        // needs a lock.
        Answer cancelled;
        CloseResult settled{};
        std::thread player([&] {
            while (!go) std::this_thread::yield();
            cancelled = Cancel(client, id);
        });
        std::thread operatorThread([&] {
            // This thread uses a connection of its own and opens it before waiting, so that
            // opening does not give the player a head start.
            auto db = server.OpenStore();
            while (!go) std::this_thread::yield();
            ASSERT_TRUE(WithWriteTransaction(*db, [&] {
                            auto closed = CloseWithdrawal(*db, id, WithdrawalEnd::Paid, 0, NowMs());
                            if (closed) settled = *closed;
                            return closed.ok();
                        }).ok());
        });
        go = true;
        player.join();
        operatorThread.join();
        const bool cancelWon = cancelled.code == 200;
        // The two values must differ, which fails both when each side believes it has won and when
        // neither does.
        EXPECT_NE(cancelWon, settled == CloseResult::Closed);
        EXPECT_EQ(Money(client), cancelWon ? *(before + Decimal(10)) : before);
        EXPECT_EQ(Records(client, kWithdrawalsBank)[0].State,
                  cancelWon ? kBankWithdrawCancelled : kBankWithdrawPaid);
    }
    ExpectCleanAudit(server);
}

// A game record's reward is withdrawn once, also when asked for twice at the same moment; a
// cancel makes it withdrawable again.
TEST(ServerWithdraw, RecordRewardIsWithdrawnOnce) {
    TestServer server;
    TestClient client(server.Port());
    ASSERT_TRUE(client.Register("wd-record@example.com", "secret-1", "GB").ok());
    Fund(server, UserId(server, "wd-record@example.com"), "9.00");
    ASSERT_TRUE(client.PassLevel(server.Game(), 1).ok());
    ASSERT_TRUE(client.PassLevel(server.Game(), 2).ok());
    PageReq page;
    page.PageIndex = 1;
    auto passes = client.Call<BasePageBean<PassLevelRecordResp>>(Api::GetUserPassLevelRecordByPage, page);
    ASSERT_TRUE(passes.ok());
    ASSERT_EQ(passes->Items.size(), 2u);
    // The records come newest first, so element 0 is the pass of level 2.
    const int record = passes->Items[0].UserGameRecordId;  // level 2, reward 0.80

    WithdrawInfoReq infoReq;
    infoReq.UserGameRecordId = record;
    auto info = client.Call<WithdrawInfoResp>(Api::WithdrawInfo, infoReq);
    ASSERT_TRUE(info.ok()) << info.error();
    EXPECT_EQ(info->UsdAmount.ToString(), "0.80");
    // 0.80 x 0.79 is 0.632, and the part below a cent is dropped. This is the reward in the user's
    // own currency, while UsdAmount stays in dollars.
    EXPECT_EQ(info->RewardAmount.ToString(), "0.63") << "0.80 x 0.79, cut";
    WithdrawFeeReq feeReq;
    feeReq.money = info->UsdAmount;
    feeReq.UserGameRecordId = record;
    auto fee = client.Call<WithdrawFeeResp>(Api::WithdrawFee, feeReq);
    ASSERT_TRUE(fee.ok()) << fee.error();
    // An ordinary withdrawal of 0.80 would cost the minimum fee of 0.10.
    EXPECT_TRUE(fee->fee.IsZero()) << "a record's reward goes out without a fee";

    // 0.80 is below the smallest ordinary amount of 1.00 and is accepted all the same, because the
    // request names a game record.
    WithdrawMoneyReq req = BankWithdrawal("0.80");
    req.UserGameRecordId = record;
    // A copy, so that the changed amount does not reach the request that the threads and the later
    // calls send.
    WithdrawMoneyReq part = req;
    part.money = *Decimal::Parse("0.50");
    EXPECT_EQ(client.Post(Api::WithdrawMoney, JsonHelper::ToJson(part)).msg,
              "A game record's reward is withdrawn whole: $0.80.");
    const Decimal before = Money(client);
    std::atomic<int> ready{0}, accepted{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&, i] {
            TestClient racer(server.Port(), "record-device-" + std::to_string(i));
            racer.token = client.token;
            ++ready;
            while (ready.load() < 4) std::this_thread::yield();
            if (racer.Post(Api::WithdrawMoney, JsonHelper::ToJson(req)).code == 200) ++accepted;
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(accepted.load(), 1);
    // Asked again after the race, the request is refused for the record and not for the balance,
    // which would still cover it.
    EXPECT_EQ(client.Post(Api::WithdrawMoney, JsonHelper::ToJson(req)).msg,
              "The reward of this game record has already been withdrawn.");
    // The reward was added to the balance when the level was passed, so withdrawing it takes it
    // out there, once.
    EXPECT_EQ(Money(client), *(before - *Decimal::Parse("0.80")));
    passes = client.Call<BasePageBean<PassLevelRecordResp>>(Api::GetUserPassLevelRecordByPage, page);
    EXPECT_EQ(passes->Items[0].WithdrawStatus, 1);

    // Element 0 is the race's single winner. Cancelling it frees the record, so the same request
    // is accepted again.
    ASSERT_EQ(Cancel(client, Records(client, kWithdrawalsBank)[0].Id).code, 200);
    EXPECT_EQ(client.Post(Api::WithdrawMoney, JsonHelper::ToJson(req)).code, 200) << "withdrawable again";
    ExpectCleanAudit(server);
}

// Deposit addresses are stable per user and chain, in the chains' forms; a simulated transfer is
// credited once per transfer id, and shows in the records.
TEST(ServerWithdraw, DepositIsCreditedOncePerTransfer) {
    TestServer server(WithCoinKey());
    TestClient client(server.Port());
    ASSERT_TRUE(client.Register("wd-deposit@example.com", "secret-1", "GB").ok());
    const std::int64_t userId = UserId(server, "wd-deposit@example.com");
    std::map<std::string, std::string> addresses;
    for (const char* chain : {"TRX", "ETH", "BTC"}) {
        UserCoinAddressReq req;
        req.CoinName = "USDT";
        req.ChainName = chain;
        auto first = client.Call<UserCoinAddressResp>(Api::GetTandleUserCoinAddress, req);
        ASSERT_TRUE(first.ok()) << first.error();
        auto again = client.Call<UserCoinAddressResp>(Api::GetTandleUserCoinAddress, req);
        ASSERT_TRUE(again.ok());
        EXPECT_EQ(first->Status, 0);
        EXPECT_EQ(first->WalletAddress, again->WalletAddress);
        EXPECT_TRUE(AppUtil::IsTrueWalletAddress(chain, first->WalletAddress)) << first->WalletAddress;
        // IsPayableAddress is the stricter of the two checks. The one before it also passes a
        // longer text that merely starts with an address.
        EXPECT_TRUE(IsPayableAddress(chain, first->WalletAddress)) << first->WalletAddress;
        // The address follows from the coin key, the user id and the chain alone, so it can be
        // worked out again at any time. That is also why the repeated request gives the same one.
        EXPECT_EQ(first->WalletAddress, DeriveDepositKey(kCoinKey, userId, chain)->address);
        addresses[chain] = first->WalletAddress;
    }

    const Decimal before = Money(client);
    auto db = server.OpenStore();
    // Coin and chain are fixed to USDT on TRX, so a call varies only the address, the amount and
    // the transfer id. A repeated transfer and an unknown address come back as results while the
    // transaction itself succeeds.
    auto credit = [&](const std::string& address, const char* coins, const char* transfer) {
        DepositOutcome outcome;
        EXPECT_TRUE(WithWriteTransaction(*db, [&] {
                        auto done = CreditDeposit(*db, server.Game().economy().withdraw, "USDT", "TRX",
                                                  address, *Decimal::Parse(coins), transfer, NowMs());
                        if (done) outcome = *done;
                        return done.ok();
                    }).ok());
        return outcome.result;
    };
    EXPECT_EQ(credit(addresses["TRX"], "25.5", "tx-1"), DepositResult::Credited);
    EXPECT_EQ(credit(addresses["TRX"], "25.5", "tx-1"), DepositResult::AlreadyCredited);
    // The transfer id alone decides: another amount under a known id is still a repeat, and the 99
    // is not credited.
    EXPECT_EQ(credit(addresses["TRX"], "99", "tx-1"), DepositResult::AlreadyCredited);
    EXPECT_EQ(credit(SomeAddress("TRX", 9), "5", "tx-2"), DepositResult::UnknownAddress);
    EXPECT_EQ(credit(addresses["TRX"], "4.5", "tx-3"), DepositResult::Credited);
    // 25.5 from tx-1 and 4.5 from tx-3. The repeats and the unknown address added nothing.
    EXPECT_EQ(Money(client), *(before + Decimal(30)));

    WithdrawRecordReq req;
    req.PageIndex = 1;
    req.Widthtype = kTopUpCoin;
    auto page = client.Call<BasePageBean<TopUpRecordResp>>(Api::GetTopUpRecord, req);
    ASSERT_TRUE(page.ok()) << page.error();
    ASSERT_EQ(page->TotalCount, 2);
    // The records come newest first, so element 1 is the earlier deposit of 25.5.
    EXPECT_EQ(page->Items[1].Money.ToString(), "25.5");
    EXPECT_EQ(page->Items[1].CoinName, "USDT");
    InfoCoinPageReq details;
    details.id = page->Items[1].ID;
    auto info = client.Call<InfoCoinPageResp>(Api::GetVCTransferRecords, details);
    ASSERT_TRUE(info.ok()) << info.error();
    EXPECT_EQ(info->WalletAddress, addresses["TRX"]);
    EXPECT_EQ(info->StateMsg, "Credited");
    ExpectCleanAudit(server);
}

// The local server settles what waited long enough, in its pruning round, and nothing younger.
TEST(ServerWithdraw, LocalServerSettlesAfterItsDelay) {
    // Settlement is due after 60 seconds. With the server's own pruning round switched off, only
    // the calls below settle anything, so their counts are exact.
    TestServerOptions options;
    options.adjust = [](GameServerSettings& s) {
        s.autoSettleSeconds = 60;
        s.pruneIntervalSeconds = 0;  // the test runs the round itself
    };
    TestServer server(options);
    TestClient client(server.Port());
    ASSERT_TRUE(client.Register("wd-auto@example.com", "secret-1", "GB").ok());
    Fund(server, UserId(server, "wd-auto@example.com"), "49.00");
    ASSERT_EQ(client.Post(Api::WithdrawMoney, JsonHelper::ToJson(BankWithdrawal("10"))).code, 200);
    EXPECT_EQ(*server.Game().SettleDueWithdrawals(NowMs()), 0);
    // The clock is passed in, so 61 seconds of waiting are only pretended: one second past the
    // delay, the withdrawal is due.
    EXPECT_EQ(*server.Game().SettleDueWithdrawals(NowMs() + 61'000), 1);
    // The same moment again settles nothing, because the withdrawal is no longer pending.
    EXPECT_EQ(*server.Game().SettleDueWithdrawals(NowMs() + 61'000), 0);
    EXPECT_EQ(Records(client, kWithdrawalsBank)[0].State, kBankWithdrawPaid);
    EXPECT_EQ(Money(client), Decimal(40));
    ExpectCleanAudit(server);
}

// The operator's commands, as tilestack-server runs them on the store.
TEST(ServerWithdraw, OperatorCommandsEndWithdrawalsAndSimulateDeposits) {
    TestServer server(WithCoinKey());
    TestClient client(server.Port());
    ASSERT_TRUE(client.Register("wd-operator@example.com", "secret-1", "GB").ok());
    Fund(server, UserId(server, "wd-operator@example.com"), "49.00");
    ASSERT_EQ(client.Post(Api::WithdrawMoney, JsonHelper::ToJson(BankWithdrawal("10"))).code, 200);
    ASSERT_EQ(client.Post(Api::WithdrawMoney, JsonHelper::ToJson(BankWithdrawal("15"))).code, 200);
    const std::vector<WithdrawRecordResp> records = Records(client, kWithdrawalsBank);
    UserCoinAddressReq addressReq;
    addressReq.CoinName = "USDT";
    addressReq.ChainName = "ETH";
    const std::string address =
        client.Call<UserCoinAddressResp>(Api::GetTandleUserCoinAddress, addressReq)->WalletAddress;

    const std::string store = server.Store().target;
    // Runs one command as the command line would: the store flag that fits the kind of store goes
    // in front, the arguments are parsed, and both output streams are joined for the text checks.
    // -1 means that parsing already refused, which keeps it apart from the command's own codes 0,
    // 1 and 2.
    auto run = [&](std::vector<std::string> args, std::string* printed = nullptr) {
        args.insert(args.begin(), {server.Store().kind == StoreKind::Postgres ? "--store" : "--db", store});
        auto options = ParseServerOptions(args);
        if (!options) return -1;
        std::ostringstream out, err;
        const int code = RunOperatorCommand(*options, server.Game().economy(), out, err);
        if (printed) *printed = out.str() + err.str();
        return code;
    };
    std::string listed;
    ASSERT_EQ(run({"--list-withdrawals"}, &listed), 0);
    EXPECT_NE(listed.find("Harbour Street Bank"), std::string::npos) << listed;
    EXPECT_NE(listed.find("2 pending withdrawals"), std::string::npos) << listed;

    // The records are newest first, so the 10 is to be settled and the 15 rejected.
    const std::string settle = std::to_string(records[1].Id), reject = std::to_string(records[0].Id);
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* printed;
    };
    // The order matters, since later rows repeat what earlier ones did. Code 0 means done, 1 that
    // the withdrawal, transfer or address does not allow it, and 2 that the amount is malformed:
    // 0.0000001 has seven decimal places.
    const Case cases[] = {
        {{"--settle-withdrawal", settle}, 0, "settled as paid"},
        {{"--settle-withdrawal", settle}, 1, "has ended before"},
        {{"--reject-withdrawal", settle}, 1, "has ended before"},
        {{"--reject-withdrawal", reject}, 0, "rejected, its money returned"},
        {{"--settle-withdrawal", "4242"}, 1, "does not exist"},
        {{"--simulate-deposit", address, "--deposit-amount", "12.5", "--transfer-id", "0xabc"},
         0,
         "$12.5 credited"},
        {{"--simulate-deposit", address, "--deposit-amount", "12.5", "--transfer-id", "0xabc"},
         1,
         "credited before"},
        {{"--simulate-deposit", "0x7E5F4552091A69125d5DfCb7b8C2659029395Bdf", "--deposit-amount", "1",
          "--transfer-id", "0xdef"},
         1,
         "is no deposit address"},
        {{"--simulate-deposit", address, "--deposit-amount", "0.0000001", "--transfer-id", "0x1"},
         2,
         "decimals"},
    };
    for (const Case& c : cases) {
        std::string printed;
        EXPECT_EQ(run(c.args, &printed), c.code) << c.args[0] << ": " << printed;
        EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
    }
    EXPECT_EQ(Money(client), *Decimal::Parse("52.5")) << "50 - 10 - 15, 15 returned, 12.5 deposited";
    // The added listen address is not a loopback one, so the options are refused before the
    // command can touch the store.
    EXPECT_EQ(run({"--simulate-deposit", address, "--deposit-amount", "1", "--transfer-id", "0x2", "--listen",
                   "192.0.2.7:8443"}),
              -1)
        << "no simulated deposits on a server that does not listen on loopback";
    // Two commands on one line are refused while parsing, so it never has to be decided which of
    // them runs.
    EXPECT_FALSE(ParseServerOptions({"--db", store, "--list-withdrawals", "--audit"}).ok());
    ExpectCleanAudit(server);
}

// The audit finds withdrawal and deposit movements that break the rules.
TEST(ServerWithdraw, AuditFindsBrokenWithdrawalsAndDeposits) {
    TestServer server(WithCoinKey());
    TestClient client(server.Port());
    ASSERT_TRUE(client.Register("wd-audit@example.com", "secret-1", "GB").ok());
    const std::int64_t userId = UserId(server, "wd-audit@example.com");
    Fund(server, userId, "49.00");
    // Makes a cancelled withdrawal and, further down, a credited deposit, so that the ledger holds
    // a return and a deposit entry for the edits to break.
    ASSERT_EQ(client.Post(Api::WithdrawMoney, JsonHelper::ToJson(BankWithdrawal("10"))).code, 200);
    ASSERT_EQ(Cancel(client, Records(client, kWithdrawalsBank)[0].Id).code, 200);
    UserCoinAddressReq addressReq;
    addressReq.CoinName = "USDT";
    addressReq.ChainName = "TRX";
    const std::string address =
        client.Call<UserCoinAddressResp>(Api::GetTandleUserCoinAddress, addressReq)->WalletAddress;
    auto db = server.OpenStore();
    ASSERT_TRUE(WithWriteTransaction(*db, [&] {
                    return CreditDeposit(*db, server.Game().economy().withdraw, "USDT", "TRX", address,
                                         Decimal(5), "tx", NowMs())
                        .ok();
                }).ok());
    // The store has to be in order before the edits, or the breaks found later could not be put
    // down to them.
    ExpectCleanAudit(server);

    // The return goes missing, and the deposit's credit is moved to another reference.
    for (const char* sql : {"DELETE FROM ledger WHERE reason = 'withdraw_return'",
                            "UPDATE ledger SET reference = 'deposit:999' WHERE reason = 'deposit'",
                            "UPDATE withdrawals SET state = 'pending'"}) {
        auto stmt = db->Prepare(sql);
        ASSERT_TRUE(stmt.ok());
        ASSERT_TRUE(stmt->Run().ok()) << sql;
    }
    // Deleting the return leaves a balance with 10 more than its entries add up to. Moving the
    // deposit's reference causes two breaks, a deposit without its credit and a credit without a
    // deposit. While the withdrawal reads pending, its missing return is not yet one.
    auto audit = AuditStore(*db);
    ASSERT_TRUE(audit.ok()) << audit.error();
    std::set<std::string> found;
    for (const auto& item : audit->breaks) found.insert(item.invariant);
    EXPECT_TRUE(found.contains("deposit not credited"));
    EXPECT_TRUE(found.contains("deposit credit without deposit"));
    EXPECT_TRUE(found.contains("money balance"));
    // Back to cancelled without its return: the return is missing.
    auto cancelled = db->Prepare("UPDATE withdrawals SET state = 'cancelled'");
    ASSERT_TRUE(cancelled->Run().ok());
    audit = AuditStore(*db);
    // Emptied so that the last check can be met only by what the second audit found.
    found.clear();
    for (const auto& item : audit->breaks) found.insert(item.invariant);
    EXPECT_TRUE(found.contains("withdrawal not returned"));
}

// The withdrawal tables of a settings file are checked when the economy loads.
TEST(Economy, WithdrawTablesAreCheckedWhenLoaded) {
    // Opens a coin and its first network, so the fields passed in belong to that network. The case
    // that adds another [[coins]] header starts a second coin with no name.
    const auto chain = [](const char* fields) {
        return std::string("[[coins]]\nname = \"USDT\"\nusd_price = \"1\"\n[[coins.chains]]\n") + fields;
    };
    struct Case {
        std::string toml;
        const char* error;  // empty: loads
    };
    // Most refused texts break one rule, several right at its edge. A fee ratio of exactly 1 would
    // leave nothing to pay out, a network minimum equal to its fee of 1 is not above it, and 1.005
    // has three decimals. The two accepted texts show that the fields around them are right.
    const Case cases[] = {
        {"[withdraw]\nmin_usd = \"5\"\nmax_usd = \"100\"\npending_per_user = 3\n", ""},
        {"[withdraw]\nmin_usd = \"5\"\nmax_usd = \"1\"\npending_per_user = 3\n", "at most max_usd"},
        {"[withdraw]\nmin_usd = \"1\"\nmax_usd = \"9\"\nfee_ratio = \"1\"\npending_per_user = 3\n",
         "below 1"},
        {"[withdraw]\nmin_usd = \"1.005\"\nmax_usd = \"9\"\npending_per_user = 3\n", "2 decimals"},
        {"[withdraw]\nmin_usd = \"1\"\nmax_usd = \"9\"\npending_per_user = 0\n", "pending_per_user"},
        {"[[withdraw_types]]\nid = 1\nbase_type = 1\nname = \"A\"\n[[withdraw_types]]\nid = 2\nbase_type = "
         "1\n"
         "name = \"B\"\n",
         "listed twice"},
        {"[[banks]]\nid = 1\ncountry = \"GB\"\nname = \"Bank\"\n", "a code"},
        {chain("chain = \"TRX\"\ncoin_type = \"T\"\nmin_usd = \"10\"\nmax_usd = \"100\"\nfee_usd = \"1\"\n"),
         ""},
        {chain("chain = \"SOL\"\ncoin_type = \"S\"\nmin_usd = \"10\"\nmax_usd = \"100\"\n"),
         "no address form"},
        {chain("chain = \"TRX\"\ncoin_type = \"T\"\nmin_usd = \"1\"\nmax_usd = \"100\"\nfee_usd = \"1\"\n"),
         "above fee_usd"},
        {chain("chain = \"TRX\"\ncoin_type = \"T\"\nmin_usd = \"10\"\nmax_usd = \"100\"\n") + "[[coins]]\n",
         "a name is needed"},
        {"[[coins]]\nname = \"USDT\"\nusd_price = \"1\"\nicon = \"javascript:x\"\n[[coins.chains]]\nchain = "
         "\"ETH\"\n"
         "coin_type = \"E\"\nmin_usd = \"10\"\nmax_usd = \"100\"\n",
         "icon"},
    };
    for (const Case& c : cases) {
        auto economy = LoadEconomy(c.toml, "test");
        if (*c.error == '\0') {
            EXPECT_TRUE(economy.ok()) << c.toml << economy.error();
        } else {
            // Has to be ASSERT, because error() is read next.
            ASSERT_FALSE(economy.ok()) << c.toml;
            EXPECT_NE(economy.error().find(c.error), std::string::npos) << economy.error();
        }
    }
}

// A server without a coin key answers the request normally and puts the refusal into Status and
// Message, with an empty address, so the page has a text to show instead of a failed call.
TEST(ServerWithdraw, DepositAddressNeedsTheCoinKey) {
    TestServer server;
    TestClient client(server.Port());
    ASSERT_TRUE(client.Register("wd-nokey@example.com").ok());
    UserCoinAddressReq req;
    req.CoinName = "USDT";
    req.ChainName = "TRX";
    auto answer = client.Call<UserCoinAddressResp>(Api::GetTandleUserCoinAddress, req);
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(answer->Status, -1);
    EXPECT_EQ(answer->Message, "Coin deposits are not available on this server.");
    EXPECT_TRUE(answer->WalletAddress.empty());
}

}  // namespace
}  // namespace ts::server

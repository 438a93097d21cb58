// Orders and the local checkout: an order is made by the recharge endpoint, paid or cancelled on
// the checkout page by a browser (played here by an HTTP client), and credited exactly once,
// whatever is replayed; cancelled and expired orders credit nothing.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <set>
#include <thread>

#include "records/Api.h"
#include "records/account.h"
#include "records/home.h"
#include "records/wallet.h"
#include "server/Database.h"
#include "server/StoreAudit.h"
#include "tests/server/TestServer.h"

namespace ts::server {
namespace {

using testing::Answer;
using testing::LocalSecrets;
using testing::TestClient;
using testing::TestServer;

// A browser on the checkout pages: no game session, only the page's address.
class Browser {
public:
    explicit Browser(int port) : http_("localhost", port) {
        http_.set_ca_cert_path(LocalSecrets::Get().Ca().c_str());
        // The certificate is checked against the local test authority set above, so the pages are
        // reached over verified TLS as in a real browser.
        http_.enable_server_certificate_verification(true);
        // The name localhost may also resolve to an IPv6 address; this keeps the connection on
        // IPv4.
        http_.set_address_family(AF_INET);
        http_.set_connection_timeout(5, 0);
        http_.set_read_timeout(30, 0);
        // A submitted form is answered with a redirect to the order's page. Following it means
        // Submit returns that page, so tests can read the order's state from the answer to a post.
        http_.set_follow_location(true);
    }
    // The result is empty when the connection fails, so callers test it before they read the
    // status or body.
    httplib::Result Get(const std::string& path) { return http_.Get(path); }
    // A form's submit button.
    httplib::Result Submit(const std::string& action) {
        return http_.Post(action, "confirm=1", "application/x-www-form-urlencoded");
    }

private:
    httplib::SSLClient http_;
};

// The path of a checkout address ("https://localhost:PORT/pay/REF" -> "/pay/REF").
std::string PathOf(const std::string& address) {
    // Empty when the address has no checkout part, as after a failed MakeOrder, whose Service is
    // empty.
    const auto at = address.find("/pay/");
    return at == std::string::npos ? std::string() : address.substr(at);
}

// An order for a shop package. The price goes along with the id and must equal the server's own:
// package 2 at 3.98 instead of 3.99 is refused.
TandleRechargeParam Package(int id, const char* price, const char* country = "GB", int payType = 1) {
    TandleRechargeParam req;
    req.Money = *Decimal::Parse(price);
    req.CountryCode = country;
    req.PayType = payType;
    req.PayMode = kPayModeShop;
    req.DiamondSaleId = id;
    return req;
}

// An order for a free amount, in the currency of the country and not in dollars: 79.00 for GB is
// 100 dollars.
TandleRechargeParam Amount(const char* amount, const char* country = "GB", int payType = 1) {
    TandleRechargeParam req;
    req.Money = *Decimal::Parse(amount);
    req.CountryCode = country;
    req.PayType = payType;
    req.PayMode = kPayModeAmount;
    return req;
}

// For orders that should be accepted. Tests that expect a refusal post the request themselves to
// read the code and message.
TandleRetRechargeBean MakeOrder(TestClient& client, const TandleRechargeParam& req) {
    auto bean = client.Call<TandleRetRechargeBean>(Api::TandleRecharge, req);
    EXPECT_TRUE(bean.ok()) << bean.error();
    return bean.ok() ? *bean : TandleRetRechargeBean{};
}

DiamondBalanceResultBean Balance(TestClient& client) {
    auto bean = client.Call<DiamondBalanceResultBean>(Api::GetDiamondBalance, DiamondBalanceReq{});
    EXPECT_TRUE(bean.ok()) << bean.error();
    return bean.ok() ? *bean : DiamondBalanceResultBean{};
}

// Asks as the given client, which must own the order. -1 stands for a failed lookup.
int StatusOf(TestClient& client, int id) {
    RechargeOrderReq req;
    req.ID = id;
    auto bean = client.Call<TandleRetRechargeBean>(Api::GetRechargeOrder, req);
    EXPECT_TRUE(bean.ok()) << bean.error();
    return bean.ok() ? bean->Status : -1;
}

// Opens the store apart from the server and turns each broken rule into a failure of its own, so
// one run shows them all. The ASSERT leaves this helper only; the calling test goes on.
void ExpectCleanAudit(const TestServer& server) {
    auto audit = AuditStore(*server.OpenStore());
    ASSERT_TRUE(audit.ok()) << audit.error();
    for (const auto& found : audit->breaks) ADD_FAILURE() << found.invariant << ": " << found.detail;
}

// Writes to the store behind the server's back, to set up what the endpoints would not give on
// demand: an order whose time is over, or a credit booked to the wrong order.
void Exec(const TestServer& server, const std::string& sql, const std::vector<SqlValue>& values = {}) {
    auto db = server.OpenStore();
    auto stmt = db->Prepare(sql);
    ASSERT_TRUE(stmt.ok()) << stmt.error();
    // SQL parameters are numbered from 1, the vector from 0.
    for (std::size_t i = 0; i < values.size(); ++i) stmt->Bind(static_cast<int>(i + 1), values[i]);
    ASSERT_TRUE(stmt->Run().ok()) << sql;
}

// Reads the lists a player sees before paying. The other tests build on the same figures, such as
// package 2 at £3.99 for 500 + 50 diamonds.
TEST(ServerPay, ListsComeFromTheEconomy) {
    TestServer server;
    TestClient client(server.Port());
    ASSERT_TRUE(client.Register("pay-lists@example.com").ok());

    auto countries = client.Call<std::vector<RegisterCountryBean>>(Api::GetPayCountryList, BaseReq{});
    ASSERT_TRUE(countries.ok()) << countries.error();
    ASSERT_EQ(countries->size(), 6u);
    EXPECT_EQ((*countries)[0].CountryCode, "GB");
    EXPECT_EQ((*countries)[0].CurrencySymbol, "£");

    ShopNewReq gb;
    gb.CountryCode = "GB";
    auto goods = client.Call<ShopDiamondData>(Api::GetDiamondSaleList, gb);
    ASSERT_TRUE(goods.ok()) << goods.error();
    ASSERT_EQ(goods->list.size(), 3u);
    EXPECT_EQ(goods->list[1].Id, 2);
    // Compared as text, so the price must also print with its two decimals.
    EXPECT_EQ(goods->list[1].Amount.ToString(), "3.99");
    EXPECT_EQ(goods->list[1].DiamondAmount, Decimal(500));
    EXPECT_EQ(goods->list[1].GiftDiamondAmount, Decimal(50));
    // The ratio agrees with the amounts: 50 gift diamonds on 500 are 0.1.
    EXPECT_EQ(goods->list[1].GiftRatio, *Decimal::Parse("0.1"));
    EXPECT_TRUE(goods->list[1].IsHotSeller);
    // The shop sends the diamond balance along with the goods, and it must agree with the balance
    // endpoint.
    EXPECT_EQ(goods->DiamondBalance, Balance(client).DiamondBalance);

    auto types = client.Call<std::vector<GetPayTypeBean>>(Api::GetPayTypeList, gb);
    ASSERT_TRUE(types.ok()) << types.error();
    ASSERT_EQ(types->size(), 2u);
    EXPECT_EQ((*types)[0].PayTypeID, 1);

    GetProptMsgReq prompt;
    prompt.CountryCode = "IN";
    auto rate = client.Call<GetProptMsgResp>(Api::GetPromptMsg, prompt);
    ASSERT_TRUE(rate.ok()) << rate.error();
    // The rate counts local currency per US dollar, here 83 for India.
    EXPECT_EQ(rate->UsdRate, Decimal(83));
    EXPECT_FALSE(rate->PromptMsg.empty());

    auto tiers = client.Call<std::vector<RechargeGiveAwayResp>>(Api::GetRechargeGiveAwayList, BaseReq{});
    ASSERT_TRUE(tiers.ok()) << tiers.error();
    EXPECT_EQ(tiers->size(), 3u);

    ShopNewReq nowhere;
    nowhere.CountryCode = "XX";
    // An unknown country is refused, not answered with an empty list.
    EXPECT_EQ(client.Post(Api::GetDiamondSaleList, JsonHelper::ToJson(nowhere)).code, kRefused);
}

// The browser's side: the page shows the order and its two forms; paying twice, reloading,
// cancelling after paying and a second tab credit once, and the page then says paid.
TEST(ServerPay, ShopOrderIsPaidOnThePageAndCreditedOnce) {
    TestServer server;
    TestClient client(server.Port());
    ASSERT_TRUE(client.Register("pay-shop@example.com").ok());
    // Credits are checked as a difference from this figure, so the test does not depend on what a
    // new account starts with.
    const std::int64_t before = Balance(client).DiamondBalance;

    const TandleRetRechargeBean order = MakeOrder(client, Package(2, "3.99"));
    const std::string page = PathOf(order.Service);
    // The path is "/pay/", 5 characters, and a reference of 64.
    ASSERT_EQ(page.size(), 5u + 64u) << order.Service;
    EXPECT_TRUE(order.Service.starts_with("https://localhost:")) << order.Service;
    EXPECT_EQ(StatusOf(client, order.ID), kOrderOpen);

    Browser browser(server.Port());
    auto shown = browser.Get(page);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->status, 200);
    // The 500 diamonds of the package and its gift of 50 are shown as one sum.
    EXPECT_NE(shown->body.find("550 diamonds"), std::string::npos);
    EXPECT_NE(shown->body.find("£3.99"), std::string::npos);
    EXPECT_NE(shown->body.find("Bank card"), std::string::npos);
    // Both forms post to addresses below the order's own page, the same ones the test submits to
    // further down.
    EXPECT_NE(shown->body.find("action=\"" + page + "/pay\""), std::string::npos);
    EXPECT_NE(shown->body.find("action=\"" + page + "/cancel\""), std::string::npos);
    const std::string policy = shown->get_header_value("Content-Security-Policy");
    // Nothing may be loaded by default, and forms may post to the same origin. The second rule has
    // to be named because form-action does not fall back to default-src.
    EXPECT_NE(policy.find("default-src 'none'"), std::string::npos);
    EXPECT_NE(policy.find("form-action 'self'"), std::string::npos);
    // The address alone is enough to pay the order, since the browser has no session; the header
    // keeps it from being passed on to other pages as a referrer.
    EXPECT_EQ(shown->get_header_value("Referrer-Policy"), "no-referrer");
    EXPECT_EQ(Balance(client).DiamondBalance, before) << "a GET changes nothing";

    // The second payment and the late cancel change nothing: each leads back to a page that still
    // says paid.
    for (const char* action : {"/pay", "/pay", "/cancel"}) {
        auto posted = browser.Submit(page + action);  // the redirect back to the page is followed
        ASSERT_TRUE(posted);
        EXPECT_EQ(posted->status, 200);
        EXPECT_NE(posted->body.find("Paid."), std::string::npos) << action;
    }
    Browser secondTab(server.Port());
    ASSERT_TRUE(secondTab.Submit(page + "/pay"));
    // Three payments and one cancel were submitted, and 550 diamonds arrived once.
    EXPECT_EQ(Balance(client).DiamondBalance, before + 550);
    EXPECT_EQ(StatusOf(client, order.ID), kOrderPaid);
    ExpectCleanAudit(server);
}

// The checkout page speaks the language the order was made in, also once it is paid.
TEST(ServerPay, CheckoutPageSpeaksTheOrdersLanguage) {
    TestServer server;
    TestClient client(server.Port());
    ASSERT_TRUE(client.Register("pay-language@example.com").ok());
    // For each language sent with the order: the language mark of the page, then the item, the
    // button and the paid notice as they must read.
    struct Case {
        const char* language;
        const char* lang;
        const char* item;
        const char* pay;
        const char* paid;
    };
    for (const Case& c : {Case{"en-GB", "lang=\"en\"", "550 diamonds", "Pay £3.99", "Paid."},
                          Case{"zh-CN", "lang=\"zh\"", "550 钻石", "支付 £3.99", "已支付。"}}) {
        SCOPED_TRACE(c.language);
        // Set before the order is made. The browser sets no language of its own, so the text of
        // the page must come from the order.
        client.language = c.language;
        const std::string page = PathOf(MakeOrder(client, Package(2, "3.99")).Service);
        Browser browser(server.Port());
        auto shown = browser.Get(page);
        ASSERT_TRUE(shown);
        EXPECT_NE(shown->body.find(c.lang), std::string::npos);
        EXPECT_NE(shown->body.find(c.item), std::string::npos);
        EXPECT_NE(shown->body.find(c.pay), std::string::npos);
        // The redirect after paying leads to the paid page, which must keep the language too.
        auto paid = browser.Submit(page + "/pay");
        ASSERT_TRUE(paid);
        EXPECT_NE(paid->body.find(c.paid), std::string::npos);
    }
}

// Many confirmations of one order at the same moment, each on its own connection: one credit.
TEST(ServerPay, OrderPaidFromManyThreadsAtOnceIsCreditedOnce) {
    TestServer server;
    TestClient client(server.Port());
    ASSERT_TRUE(client.Register("pay-race@example.com").ok());
    const DiamondBalanceResultBean before = Balance(client);

    // 79.00 pounds at 0.79 are 100 US dollars, which reach the 100-dollar bonus tier.
    const TandleRetRechargeBean order = MakeOrder(client, Amount("79.00"));
    const std::string page = PathOf(order.Service);
    ASSERT_FALSE(page.empty());

    constexpr int kThreads = 8;
    // A starting gate: each thread counts itself in and waits until all eight are there, so that
    // the payments go out as close together as possible.
    std::atomic<int> ready{0};
    std::atomic<int> answered{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        // The threads use the test's variables by reference, which holds because all of them are
        // joined before the test ends.
        threads.emplace_back([&] {
            Browser browser(server.Port());
            browser.Get("/pages/help");  // connected before the start
            ++ready;
            while (ready.load() < kThreads) std::this_thread::yield();
            auto posted = browser.Submit(page + "/pay");
            // The threads only count, and the check follows after the join. All eight must get a
            // normal page, also the seven whose payment came too late to credit anything.
            if (posted && posted->status == 200) ++answered;
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(answered.load(), kThreads);

    const DiamondBalanceResultBean after = Balance(client);
    // 79.00 / 0.79 = 100 dollars go to the money balance and the tier adds 80 diamonds. A second
    // credit would show as 200 and 160.
    EXPECT_EQ(after.Balance, *(before.Balance + Decimal(100)));
    EXPECT_EQ(after.DiamondBalance, before.DiamondBalance + 80);
    EXPECT_EQ(StatusOf(client, order.ID), kOrderPaid);
    ExpectCleanAudit(server);
}

// Orders that end without a payment never credit, however they are confirmed afterwards.
TEST(ServerPay, CancelledExpiredAndUnknownOrdersCreditNothing) {
    TestServer server;
    TestClient client(server.Port());
    ASSERT_TRUE(client.Register("pay-never@example.com").ok());
    const DiamondBalanceResultBean before = Balance(client);
    Browser browser(server.Port());

    struct Case {
        const char* name;
        std::vector<const char*> actions;  // submitted in turn
        bool expire;                       // the order's time runs out before the actions
        int status;                        // the order's state afterwards
        const char* shown;                 // on the page afterwards
    };
    // The cases cover both ways an order ends unpaid. The last submits nothing: the order must
    // count as expired merely because its time is over.
    const Case cases[] = {
        {"cancelled, then paid", {"/cancel", "/pay", "/pay"}, false, kOrderCancelled, "Cancelled."},
        {"cancelled twice", {"/cancel", "/cancel"}, false, kOrderCancelled, "Cancelled."},
        {"expired, then paid", {"/pay"}, true, kOrderExpired, "has expired"},
        {"expired, only shown", {}, true, kOrderExpired, "has expired"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh order, which has ended by the time the next one is made, so the
        // cases do not add up towards the limit on unpaid orders.
        const TandleRetRechargeBean order = MakeOrder(client, Amount("20.00"));
        const std::string page = PathOf(order.Service);
        // An expiry time of 1 lies far in the past, so the order is over before the first action
        // without any waiting.
        if (c.expire)
            Exec(server, "UPDATE orders SET expires_at = ? WHERE id = ?",
                 {std::int64_t{1}, std::int64_t{order.ID}});
        for (const char* action : c.actions) {
            auto posted = browser.Submit(page + action);
            ASSERT_TRUE(posted);
            // Confirming an ended order is not an error for the browser: it is led back to the
            // page, which tells what became of the order.
            EXPECT_EQ(posted->status, 200);
        }
        auto shown = browser.Get(page);
        ASSERT_TRUE(shown);
        EXPECT_NE(shown->body.find(c.shown), std::string::npos) << shown->body;
        // An ended order offers neither payment nor cancelling any more.
        EXPECT_EQ(shown->body.find("<form"), std::string::npos);
        EXPECT_EQ(StatusOf(client, order.ID), c.status);
    }

    // A reference no order has, and addresses that are no reference at all.
    const std::string unknown = "/pay/" + std::string(64, 'a');
    // The flag chooses between a form post (true) and a plain read (false). The first two have the
    // right shape but belong to no order; the others are too short, in capitals, name an unknown
    // action or have no reference. All must give the same 404.
    const std::pair<bool, std::string> wrong[] = {
        {false, unknown},
        {true, unknown + "/pay"},
        {true, "/pay/1234/pay"},
        {true, "/pay/" + std::string(64, 'A') + "/pay"},
        {true, unknown + "/refund"},
        {true, "/pay/"},
    };
    for (const auto& [post, path] : wrong) {
        SCOPED_TRACE(path);
        auto answer = post ? browser.Submit(path) : browser.Get(path);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 404);
    }
    // One comparison covers all the cases above, as none of them may leave a credit behind.
    const DiamondBalanceResultBean after = Balance(client);
    EXPECT_EQ(after.DiamondBalance, before.DiamondBalance);
    EXPECT_EQ(after.Balance, before.Balance);
    ExpectCleanAudit(server);

    // Unpaid orders go with pruning once long ended; a paid one stays with its ledger rows.
    const TandleRetRechargeBean paid = MakeOrder(client, Package(1, "0.79"));
    ASSERT_TRUE(browser.Submit(PathOf(paid.Service) + "/pay"));
    // 31 days are 2,678,400,000 ms, more than a 32-bit int holds, hence the LL. Prune takes the
    // current time as an argument, so the test can move it ahead without waiting.
    const std::int64_t later = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count() +
                               31LL * 86'400'000;
    auto pruned = server.Game().Prune(later);
    ASSERT_TRUE(pruned.ok()) << pruned.error();
    // The four are the orders of the cases above, two cancelled and two expired. The paid order is
    // just as old at that time but is not among them.
    EXPECT_EQ(pruned->orders, 4);
    EXPECT_EQ(StatusOf(client, paid.ID), kOrderPaid);
    ExpectCleanAudit(server);
}

// Goes through the refusals with their exact messages, then the accepted limits and the bound on
// unpaid orders. The steps share one account, and the count of orders near the end relies on the
// earlier ones.
TEST(ServerPay, RechargesOutsideTheRulesAreRefused) {
    TestServer server;
    TestClient client(server.Port());
    ASSERT_TRUE(client.Register("pay-refused@example.com").ok());

    struct Case {
        TandleRechargeParam req;
        const char* msg;
    };
    // A valid amount, so that the unknown mode is the one thing wrong with the request.
    TandleRechargeParam badMode = Amount("10");
    badMode.PayMode = 7;
    // 0.99 and 4000.01 lie one penny outside the range for pounds. 15000.5 has a single decimal,
    // which is one too many for ID. Zero and negative amounts get a message of their own instead
    // of the one about the smallest amount.
    const Case cases[] = {
        {Amount("12.345"), "The amount may have at most 2 decimal places."},
        {Amount("15000.5", "ID", 2), "The amount may have at most 0 decimal places."},
        {Amount("0.99"), "The smallest amount is £1."},
        {Amount("4000.01"), "The largest amount is £4000."},
        {Amount("0"), "Please enter an amount above 0."},
        {Amount("-5"), "Please enter an amount above 0."},
        {Amount("10", "XX"), "Choose a country from the list."},
        {Amount("10", "GB", 3), "This payment method is not offered in this country. Please choose another."},
        {Package(2, "3.98"), "The price of this package has changed. Please open the shop again."},
        {Package(4, "6.00"), "This package is not on sale here."},
        {Package(999, "1"), "This package is not on sale here."},
        {badMode, "Unknown kind of payment."},
    };
    // A refused request must leave no order behind; otherwise the orders made further down would
    // reach the limit too early.
    for (const Case& c : cases) {
        const Answer answer = client.Post(Api::TandleRecharge, JsonHelper::ToJson(c.req));
        EXPECT_EQ(answer.code, kRefused) << c.msg;
        EXPECT_EQ(answer.msg, c.msg);
    }
    // Exactly at the limits is accepted.
    EXPECT_FALSE(MakeOrder(client, Amount("1")).Service.empty());
    EXPECT_FALSE(MakeOrder(client, Amount("4000.00")).Service.empty());

    // Open orders are bounded; one that ends makes room.
    std::vector<TandleRetRechargeBean> open;
    // With the two orders at the limits these three make five unpaid ones, so the next request
    // must be turned away.
    for (int i = 0; i < 3; ++i) open.push_back(MakeOrder(client, Package(1, "0.79")));
    const Answer full = client.Post(Api::TandleRecharge, JsonHelper::ToJson(Package(1, "0.79")));
    EXPECT_EQ(full.code, kTooMany);
    EXPECT_EQ(full.msg, "You have 5 unpaid orders. Pay or cancel one, or wait until it expires.");
    Browser browser(server.Port());
    // Cancelling one brings the count down to four, and the same request that was just refused
    // goes through.
    ASSERT_TRUE(browser.Submit(PathOf(open[0].Service) + "/cancel"));
    EXPECT_FALSE(MakeOrder(client, Package(1, "0.79")).Service.empty());
}

// Order ids are plain numbers that a player can send at will, so the lookup must also check whose
// order it is.
TEST(ServerPay, AnotherUsersOrderIsNotFound) {
    TestServer server;
    TestClient alice(server.Port(), "alice-device");
    TestClient bob(server.Port(), "bob-device");
    ASSERT_TRUE(alice.Register("pay-alice@example.com").ok());
    ASSERT_TRUE(bob.Register("pay-bob@example.com").ok());
    const TandleRetRechargeBean order = MakeOrder(alice, Package(1, "0.79"));

    RechargeOrderReq req;
    req.ID = order.ID;
    const Answer theirs = bob.Post(Api::GetRechargeOrder, JsonHelper::ToJson(req));
    // Somebody else's order gets the same message as one that does not exist, so the answer does
    // not tell whether the id is in use.
    EXPECT_EQ(theirs.code, kNotFound);
    EXPECT_EQ(theirs.msg, "No such order.");
    // This store holds a single order, so an id 1000 higher belongs to none.
    req.ID = order.ID + 1000;
    EXPECT_EQ(alice.Post(Api::GetRechargeOrder, JsonHelper::ToJson(req)).msg, "No such order.");
    EXPECT_EQ(StatusOf(alice, order.ID), kOrderOpen);
}

// The audit finds credits that break the orders' rules.
TEST(ServerPay, AuditFindsOrderCreditsThatBreakTheRules) {
    TestServer server;
    TestClient client(server.Port());
    ASSERT_TRUE(client.Register("pay-audit@example.com").ok());
    // Both orders are for the same package, so the credit fits either one by amount and just its
    // reference will be wrong.
    const TandleRetRechargeBean paid = MakeOrder(client, Package(1, "0.79"));
    const TandleRetRechargeBean cancelled = MakeOrder(client, Package(1, "0.79"));
    Browser browser(server.Port());
    ASSERT_TRUE(browser.Submit(PathOf(paid.Service) + "/pay"));
    ASSERT_TRUE(browser.Submit(PathOf(cancelled.Service) + "/cancel"));
    // The store is clean before the change, so whatever the second audit finds comes from the
    // moved credit.
    ExpectCleanAudit(server);

    // The paid order's credit moved onto the cancelled one.
    Exec(server, "UPDATE ledger SET reference = ? WHERE reason = 'order'",
         {"order:" + std::to_string(cancelled.ID)});
    auto audit = AuditStore(*server.OpenStore());
    ASSERT_TRUE(audit.ok()) << audit.error();
    // A set, because one rule may be broken by several rows and the test asks just which rules
    // were reported.
    std::set<std::string> found;
    for (const auto& item : audit->breaks) found.insert(item.invariant);
    // One moved credit breaks two rules: the cancelled order now has a credit without a payment,
    // and the paid order has lost its own. Further findings would not fail the test.
    EXPECT_TRUE(found.contains("order credit without paid order"));
    EXPECT_TRUE(found.contains("paid order not credited"));
}

}  // namespace
}  // namespace ts::server

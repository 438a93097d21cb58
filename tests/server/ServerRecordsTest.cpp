// The record endpoints against a real local server: every ledger movement of the caller listed
// once, newest first, across pages; the purchases with their states; pages out of bounds refused.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/Api.h"
#include "records/transactions.h"
#include "server/Database.h"
#include "server/Ledger.h"
#include "tests/server/TestServer.h"

namespace ts::server {
namespace {

using testing::TestClient;
using testing::TestServer;

// Looks the account up through a store handle of its own, apart from the server's API. It uses
// EXPECT because a gtest ASSERT returns without a value and so cannot stand in a function that
// returns one. The account must be registered first, as the id is read from the row that Step
// reaches.
std::int64_t UserId(const TestServer& server, const std::string& account) {
    auto db = server.OpenStore();
    auto stmt = db->Prepare("SELECT id FROM users WHERE account = ?");
    EXPECT_TRUE(stmt.ok()) << stmt.error();
    stmt->BindAll(account);
    EXPECT_TRUE(stmt->Step());
    return stmt->Int(0);
}

// One ledger row as the store keeps it. The amount stays text, so a test parses it with Decimal
// just before comparing; `at` is the row's created_at in milliseconds.
struct Movement {
    std::string currency;
    std::string amount;
    std::int64_t at = 0;
};

// The user's ledger rows of one currency, newest first, as the store has them.
std::vector<Movement> Ledger(const TestServer& server, std::int64_t userId, const char* currency) {
    auto db = server.OpenStore();
    auto stmt = db->Prepare(
        "SELECT currency, amount, created_at FROM ledger WHERE user_id = ? AND currency = ? ORDER BY id "
        "DESC");
    EXPECT_TRUE(stmt.ok()) << stmt.error();
    stmt->BindAll(userId, currency);
    std::vector<Movement> rows;
    while (stmt->Step()) rows.push_back({stmt->Text(0), stmt->Text(1), stmt->Int(2)});
    return rows;
}

// Books `count` movements alternating between credit and debit, one millisecond apart.
void Book(const TestServer& server, std::int64_t userId, int count) {
    auto db = server.OpenStore();
    // Both currencies of all the movements go into one transaction, which counts only once Commit
    // succeeds. An ASSERT that fails in here leaves only Book, not the test that called it.
    Transaction tx(*db);
    ASSERT_TRUE(tx.Began());
    for (int i = 0; i < count; ++i) {
        const std::string ref = "test:" + std::to_string(i);
        // Times rise with i, as do the ids, so ordering by id and ordering by time give the same
        // list.
        const std::int64_t at = 1'800'000'000'000 + i;
        // Even i credits and odd i debits, so the first row is a credit and the balance never
        // falls below where it began. With count 22 the last i is 21: the newest rows are -0.25
        // money and -3 diamonds, which the tests rely on.
        auto money = BookMoney(*db, userId, *Decimal::Parse(i % 2 ? "-0.25" : "1.5"), "reward", ref, at);
        ASSERT_TRUE(money.ok() && *money == Booking::Booked) << (money.ok() ? "not booked" : money.error());
        auto diamonds = BookDiamonds(*db, userId, i % 2 ? -3 : 7, "prop", ref, at);
        ASSERT_TRUE(diamonds.ok() && *diamonds == Booking::Booked);
    }
    ASSERT_TRUE(tx.Commit().ok());
}

PageReq Page(int index, int size = 10) {
    PageReq req;
    req.PageIndex = index;
    req.PageSize = size;
    return req;
}

TEST(ServerRecords, TransactionPagesMatchTheLedger) {
    TestServer server;
    TestClient client(server.Port());
    ASSERT_TRUE(client.Register("records@example.com").ok());
    TestClient other(server.Port(), "other-device");
    ASSERT_TRUE(other.Register("records-other@example.com").ok());
    const std::int64_t user = UserId(server, "records@example.com");
    // 22 rows at ten a page need at least three pages, so the loop below crosses page borders and
    // ends on a page that is not the first.
    Book(server, user, 22);
    Book(server, UserId(server, "records-other@example.com"), 3);  // never listed to the first user

    const auto money = Ledger(server, user, "money");
    const auto diamonds = Ledger(server, user, "diamond");
    // Only a lower bound: the rows booked here are certain, and the exact number for the later
    // checks comes from the store itself.
    ASSERT_GE(money.size(), 22u);

    std::vector<WalletPageItemsBean> listed;
    std::string balance;
    // The loop has no condition of its own. It ends when the page says that no other follows, and
    // the ASSERT at its foot stops a server that would announce pages without end.
    for (int index = 1;; ++index) {
        auto page = client.Call<WalletPageData>(Api::TandleUserTransactionInfo, Page(index));
        ASSERT_TRUE(page.ok()) << page.error();
        balance = page->Balance.ToString();
        const auto& dto = page->TandleTransactionDto;
        EXPECT_EQ(dto.PageIndex, index);
        EXPECT_EQ(dto.TotalCount, static_cast<int>(money.size()));
        // Adding 9 before dividing rounds up: 22 rows give 31 / 10 = 3 pages, while 20 rows give
        // 29 / 10 = 2.
        EXPECT_EQ(dto.TotalPage, static_cast<int>((money.size() + 9) / 10));
        EXPECT_LE(dto.Items.size(), 10u);
        listed.insert(listed.end(), dto.Items.begin(), dto.Items.end());
        if (!dto.hasNextPage(index)) break;
        ASSERT_LT(index, 10);
    }
    // Must hold before the loop, which uses one index for both lists. Together with the comparison
    // row by row it shows that no movement is lost or doubled where two pages meet.
    ASSERT_EQ(listed.size(), money.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        EXPECT_FLOAT_EQ(listed[i].ChangeMoney, Decimal::Parse(money[i].amount)->ToFloat()) << i;
        EXPECT_EQ(listed[i].CreateTimestamp, money[i].at) << i;
        EXPECT_FALSE(listed[i].ActionMessage.empty());
    }
    EXPECT_EQ(listed[0].ChangeMoney, -0.25f);  // the newest first
    EXPECT_EQ(listed[0].ActionMessage, "Level reward");
    auto stored = ReadBalances(*server.OpenStore(), user);
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(balance, stored->money.ToString());

    // A page size of 100 is the largest that the bounds test below does not list as refused, and
    // it brings every diamond row in one answer.
    auto first = client.Call<BasePageBean<DiamondRecordData>>(Api::GetPageList, Page(1, 100));
    ASSERT_TRUE(first.ok()) << first.error();
    ASSERT_EQ(first->Items.size(), diamonds.size());
    EXPECT_EQ(first->TotalPage, 1);
    for (std::size_t i = 0; i < diamonds.size(); ++i) {
        const float amount = Decimal::Parse(diamonds[i].amount)->ToFloat();
        const DiamondRecordData& item = first->Items[i];
        // The sign moves into Action and ChangeAmount is the bare size: a row of -3 reads as
        // spent, 3, with the balance after it three lower than the one before.
        EXPECT_EQ(item.Action, amount < 0 ? kDiamondsSpent : kDiamondsReceived) << i;
        EXPECT_EQ(item.ChangeAmount, std::abs(amount)) << i;
        EXPECT_EQ(item.ChangeLastBalance - item.ChangeFrontBalance, amount) << i;
        EXPECT_EQ(item.CreateTimeSpan, diamonds[i].at) << i;
    }
    // Items 0 and 1 are i = 21 and i = 20 of Book, hence a debit of 3 and a credit of 7.
    EXPECT_EQ(first->Items[0].GetShowAmountText(), "-3");
    EXPECT_EQ(first->Items[1].GetShowAmountText(), "+7");
    EXPECT_EQ(first->Items[0].Title, "Prop used");

    // Past the last page: an empty page that still tells the totals.
    auto beyond = client.Call<BasePageBean<DiamondRecordData>>(Api::GetPageList, Page(9));
    ASSERT_TRUE(beyond.ok()) << beyond.error();
    EXPECT_TRUE(beyond->Items.empty());
    EXPECT_EQ(beyond->TotalCount, static_cast<int>(diamonds.size()));
}

TEST(ServerRecords, PagesOutOfBoundsAreRefused) {
    TestServer server;
    TestClient client(server.Port());
    ASSERT_TRUE(client.Register("records-bounds@example.com").ok());
    const std::string_view paths[] = {Api::TandleUserTransactionInfo, Api::GetPageList,
                                      Api::GetUserDiamondOrderByPage};
    // One value outside each end: index -1 and 100001 with a good size, then size 0 and 101 with a
    // good index, so each refusal has a single cause.
    const PageReq bad[] = {Page(-1), Page(100001), Page(1, 0), Page(1, 101)};
    for (std::string_view path : paths)
        for (const PageReq& req : bad) {
            auto answer = client.Post(path, JsonHelper::ToJson(req));
            EXPECT_NE(answer.code, 200) << path << " page " << req.PageIndex << " size " << req.PageSize;
        }
    auto page0 = client.Call<BasePageBean<UserDiamondOrderByData>>(Api::GetUserDiamondOrderByPage, Page(0));
    ASSERT_TRUE(page0.ok()) << page0.error();
    EXPECT_EQ(page0->PageIndex, 1);  // page 0 reads as the first
    EXPECT_EQ(page0->TotalPage, 0);
}

TEST(ServerRecords, PurchasesShowTheirOrderStates) {
    TestServer server;
    TestClient client(server.Port());
    ASSERT_TRUE(client.Register("records-orders@example.com").ok());
    const std::int64_t user = UserId(server, "records-orders@example.com");
    // The server judges "open" orders by its own clock, so an expiry this far ahead stays in the
    // future, while the expiry of 1 used below is long past.
    const std::int64_t now = 4'000'000'000'000;  // far ahead of the server's clock
    struct Order {
        const char* state;
        std::int64_t expires;
        int mode;
        int expected;  // -1: not a purchase, never listed
    };
    const Order orders[] = {
        {"paid", now, 0, kPurchasePaid},
        {"cancelled", now, 0, kPurchaseFailed},
        {"expired", now, 0, kPurchaseFailed},
        {"open", now, 0, kPurchasePending},
        {"open", 1, 0, kPurchaseFailed},  // open but past its time
        {"paid", now, 1, -1},             // a money recharge
    };
    {
        // The block closes this store handle before the server is asked for the page.
        auto db = server.OpenStore();
        int n = 0;
        for (const Order& order : orders) {
            auto stmt = db->Prepare(
                "INSERT INTO orders (user_id, ref_hash, provider, mode, country, currency, amount, pay_type, "
                "goods_id, diamonds, money, state, created_at, expires_at) VALUES (?, ?, 'local', ?, 'IN', "
                "'₹', "
                "'499.5', 1, 1, ?, '6', ?, ?, ?)");
            ASSERT_TRUE(stmt.ok()) << stmt.error();
            ++n;
            // n starts at 1, so the first order gets "hash-1", 100 diamonds and creation time
            // 1001. The distinct values let the checks below tell which order an item came from.
            stmt->BindAll(user, "hash-" + std::to_string(n), order.mode, 100 * n, order.state, 1000 + n,
                          order.expires);
            ASSERT_TRUE(stmt->Run().ok());
        }
    }
    auto page = client.Call<BasePageBean<UserDiamondOrderByData>>(Api::GetUserDiamondOrderByPage, Page(1));
    ASSERT_TRUE(page.ok()) << page.error();
    ASSERT_EQ(page->Items.size(), 5u);
    EXPECT_EQ(page->TotalCount, 5);
    for (std::size_t i = 0; i < page->Items.size(); ++i) {
        const auto& item = page->Items[i];
        // Turns a place in the list back into an index of `orders`: item 0 is n = 4, the open
        // order past its time, with 500 diamonds and time 1005. This works because the order that
        // is not listed stands last in the array; placed earlier, it would shift the indexes.
        const std::size_t n = page->Items.size() - 1 - i;  // newest first
        EXPECT_EQ(item.Status, orders[n].expected) << orders[n].state;
        EXPECT_EQ(item.DiamondAmount, 100 * static_cast<int>(n + 1));
        EXPECT_EQ(item.CreateTimestamp, 1001 + static_cast<std::int64_t>(n));
        EXPECT_EQ(item.OrdeCurrencyAmount, 499.5f);
        EXPECT_EQ(item.CurrencySymbol, "₹");
    }
}

}  // namespace
}  // namespace ts::server

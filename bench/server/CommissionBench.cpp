// What team commissions add to a spend: one write transaction booking a stake, alone and with the
// commissions of a spender three levels deep in a team (three commission rows and three ledger
// rows of the receivers), on an SQLite store of its own with full durability, as the server
// writes.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "server/Database.h"
#include "server/Economy.h"
#include "server/Ledger.h"
#include "server/Referrals.h"
#include "server/Schema.h"

namespace ts::server {
namespace {

namespace fs = std::filesystem;

class Store {
public:
    Store() {
        std::random_device random;
        dir_ = fs::temp_directory_path() / ("tilestack-commission-bench-" + std::to_string(random()));
        fs::create_directories(dir_);
        auto opened = Database::Open((dir_ / "store.db").string());
        db = std::move(opened.value());
        (void)Migrate(*db);
        // Account 4 was invited by 3, 3 by 2, 2 by 1.
        (void)db->ExecScript(
            "INSERT INTO users (id, account, password_hash, nickname, invite_code, inviter_id, created_at) "
            "VALUES "
            "(1, 'a', '', 'a', 'A', NULL, 0), (2, 'b', '', 'b', 'B', 1, 0), (3, 'c', '', 'c', 'C', 2, 0),"
            "(4, 'd', '', 'd', 'D', 3, 0);"
            "INSERT INTO balances (user_id, diamonds, money) VALUES (1, 0, '0'), (2, 0, '0'), (3, 0, '0'),"
            "(4, 0, '1000000');");
        team.rates[0] = *Decimal::Parse("0.1");
        team.rates[1] = *Decimal::Parse("0.05");
        team.rates[2] = *Decimal::Parse("0.02");
        team.diamondValue = *Decimal::Parse("0.01");
    }
    ~Store() {
        db.reset();
        fs::remove_all(dir_);
    }

    std::unique_ptr<Database> db;
    TeamConfig team;

private:
    fs::path dir_;
};

void Spend(benchmark::State& state, bool commissions) {
    Store store;
    const Decimal stake = *Decimal::Parse("0.50");
    std::int64_t play = 0;
    for (auto _ : state) {
        const std::string reference = "play:" + std::to_string(++play);
        Transaction tx(*store.db);
        (void)BookMoney(*store.db, 4, -stake, "stake", reference, 0);
        if (commissions) (void)BookCommissions(*store.db, store.team, {4, "stake", reference, stake}, 0);
        (void)tx.Commit();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_StakeAlone(benchmark::State& state) {
    Spend(state, false);
}
void BM_StakeWithThreeCommissions(benchmark::State& state) {
    Spend(state, true);
}

BENCHMARK(BM_StakeAlone)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_StakeWithThreeCommissions)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
}  // namespace ts::server

BENCHMARK_MAIN();

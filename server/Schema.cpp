#include "server/Schema.h"

#include <optional>
#include <string>

namespace ts::server {
namespace {

// Written once for both stores, in SQLite's column types; each store maps them to its own
// (Database::SchemaScript). DECIMAL is an exact decimal: its text on SQLite, NUMERIC on PostgreSQL,
// never a float. Money amounts are exact decimals; diamonds are whole numbers. Every change of a
// balance has one ledger row written in the same transaction, and the uniqueness of (account,
// reason, reference) keeps a movement from being booked twice, whatever the callers race.
constexpr const char* kMigrations[] = {
    // 1: accounts, balances, plays and their records.
    R"sql(
CREATE TABLE users (
  id             INTEGER PRIMARY KEY,
  account        TEXT NOT NULL UNIQUE,          -- phone number or e-mail, as registered
  password_hash  TEXT NOT NULL,                 -- argon2id
  nickname       TEXT NOT NULL,
  country_code   TEXT NOT NULL DEFAULT '',
  area_code      TEXT NOT NULL DEFAULT '',
  invite_code    TEXT NOT NULL UNIQUE,
  inviter_id     INTEGER REFERENCES users(id),
  created_at     INTEGER NOT NULL
);
CREATE TABLE social_logins (
  platform       TEXT NOT NULL,
  subject        TEXT NOT NULL,
  user_id        INTEGER NOT NULL REFERENCES users(id),
  PRIMARY KEY (platform, subject)
);
CREATE TABLE sessions (
  token_hash     TEXT PRIMARY KEY,              -- SHA-256 of the token; the token itself is never stored
  user_id        INTEGER NOT NULL REFERENCES users(id),
  created_at     INTEGER NOT NULL,
  expires_at     INTEGER NOT NULL,
  revoked        INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX sessions_user ON sessions(user_id);
CREATE TABLE balances (
  user_id        INTEGER PRIMARY KEY REFERENCES users(id),
  diamonds       INTEGER NOT NULL DEFAULT 0 CHECK (diamonds >= 0),
  money          DECIMAL NOT NULL DEFAULT '0'
);
CREATE TABLE ledger (
  id             INTEGER PRIMARY KEY,
  user_id        INTEGER NOT NULL REFERENCES users(id),
  currency       TEXT NOT NULL CHECK (currency IN ('diamond', 'money')),
  amount         DECIMAL NOT NULL,              -- signed: a credit is positive
  balance_after  DECIMAL NOT NULL,
  reason         TEXT NOT NULL,                 -- 'gift', 'stake', 'prop', 'reward', 'daily', ...
  reference      TEXT NOT NULL DEFAULT '',      -- the play, order or gift the movement belongs to
  created_at     INTEGER NOT NULL,
  UNIQUE (user_id, reason, reference)           -- the same movement is never booked twice
);
CREATE INDEX ledger_user ON ledger(user_id, id);
CREATE TABLE plays (
  id             INTEGER PRIMARY KEY,           -- the game record id the client sends back
  user_id        INTEGER NOT NULL REFERENCES users(id),
  level_num      INTEGER NOT NULL,
  day            TEXT NOT NULL,                 -- YYYY-MM-DD of the level's day
  stake          DECIMAL NOT NULL,              -- money charged at the start
  state          TEXT NOT NULL CHECK (state IN ('open', 'passed', 'failed')),
  layout         TEXT NOT NULL,                 -- the layout JSON handed out (before version 2; now '')
  revives        INTEGER NOT NULL DEFAULT 0,
  created_at     INTEGER NOT NULL,
  closed_at      INTEGER
);
CREATE INDEX plays_user ON plays(user_id, state);
CREATE TABLE prop_uses (
  id             INTEGER PRIMARY KEY,
  play_id        INTEGER NOT NULL REFERENCES plays(id),
  props_type     INTEGER NOT NULL,
  price          INTEGER NOT NULL,
  created_at     INTEGER NOT NULL
);
CREATE INDEX prop_uses_play ON prop_uses(play_id, props_type);
CREATE TABLE passes (
  play_id        INTEGER PRIMARY KEY REFERENCES plays(id),  -- one pass per play, paid once
  user_id        INTEGER NOT NULL REFERENCES users(id),
  level_num      INTEGER NOT NULL,
  day            TEXT NOT NULL,
  reward         DECIMAL NOT NULL,
  withdrawn      INTEGER NOT NULL DEFAULT 0,
  shown          INTEGER NOT NULL DEFAULT 0,     -- the player has seen the pass record
  created_at     INTEGER NOT NULL
);
CREATE INDEX passes_user ON passes(user_id, created_at);
CREATE INDEX passes_day ON passes(day, level_num);
CREATE TABLE picture_codes (
  id             INTEGER PRIMARY KEY,
  device         TEXT NOT NULL,
  code_hash      TEXT NOT NULL,
  expires_at     INTEGER NOT NULL,
  used           INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX picture_codes_device ON picture_codes(device, id);
CREATE TABLE daily_gifts (
  user_id        INTEGER NOT NULL REFERENCES users(id),
  day            TEXT NOT NULL,
  diamonds       INTEGER NOT NULL,
  PRIMARY KEY (user_id, day)
);
CREATE TABLE installs (
  device         TEXT PRIMARY KEY,
  first_seen     INTEGER NOT NULL,
  last_seen      INTEGER NOT NULL,
  details        TEXT NOT NULL DEFAULT '{}'
);
)sql",
    // 2: the server's own rules under load and attack. A play keeps the inputs of its layout
    // instead of a copy (level and day are there already), counts its refused pass reports and
    // closes after the allowed number; the store keeps the seen request signatures and the rate
    // limit counters, so several server instances share them.
    R"sql(
ALTER TABLE plays ADD COLUMN layout_seed TEXT NOT NULL DEFAULT '';     -- generator seed, decimal text
ALTER TABLE plays ADD COLUMN generator INTEGER NOT NULL DEFAULT 0;     -- generator version
ALTER TABLE plays ADD COLUMN layout_hash TEXT NOT NULL DEFAULT '';     -- SHA-256 of the layout JSON handed out
ALTER TABLE plays ADD COLUMN pass_attempts INTEGER NOT NULL DEFAULT 0; -- refused pass reports
UPDATE plays SET layout = '' WHERE state <> 'open';
CREATE INDEX plays_open ON plays(state, created_at);
CREATE TABLE pass_reports (
  play_id        INTEGER NOT NULL REFERENCES plays(id),
  report_hash    TEXT NOT NULL,                 -- SHA-256 of the reported triple list
  attempt        INTEGER NOT NULL,              -- which refused report of the play it was
  PRIMARY KEY (play_id, report_hash)
);
CREATE TABLE replay_marks (
  value_hash     TEXT PRIMARY KEY,              -- SHA-256 of a whole Authorization value
  expires_at     INTEGER NOT NULL               -- when its timestamp leaves the signature window
);
CREATE INDEX replay_marks_expiry ON replay_marks(expires_at);
CREATE TABLE rate_limits (
  scope          TEXT NOT NULL,                 -- what is counted: 'login-account', 'code-device', ...
  subject        TEXT NOT NULL,                 -- whose: the account, device or address
  window_start   INTEGER NOT NULL,
  hits           INTEGER NOT NULL,
  locked_until   INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (scope, subject)
);
CREATE INDEX rate_limits_expiry ON rate_limits(window_start);
CREATE INDEX picture_codes_expiry ON picture_codes(expires_at);
)sql",
    // 3: the home page's figures. Seeded demo players are marked, so that every figure about real
    // players can leave them out; each completion of an earning task is a row of its own, counted
    // per day (the shares paid before are carried over from the ledger). The ticker reads the
    // newest passes, the invite task the accounts a player invited.
    R"sql(
ALTER TABLE users ADD COLUMN seeded INTEGER NOT NULL DEFAULT 0;  -- 1: a demo player the server seeded
CREATE TABLE task_completions (
  user_id        INTEGER NOT NULL REFERENCES users(id),
  task_code      TEXT NOT NULL,
  day            TEXT NOT NULL,                 -- YYYY-MM-DD (UTC)
  seq            INTEGER NOT NULL,              -- 1, 2, ... within the day
  reward         INTEGER NOT NULL,              -- diamonds paid for it
  created_at     INTEGER NOT NULL,
  PRIMARY KEY (user_id, task_code, day, seq)
);
INSERT INTO task_completions (user_id, task_code, day, seq, reward, created_at)
  SELECT user_id, SUBSTR(reason, 6), SUBSTR(reference, 1, 10), CAST(SUBSTR(reference, 12) AS INTEGER),
         CAST(amount AS INTEGER), created_at
  FROM ledger WHERE currency = 'diamond' AND reason LIKE 'task:%' AND reference LIKE '____-__-__:%';
CREATE INDEX passes_recent ON passes(created_at);
CREATE INDEX users_inviter ON users(inviter_id, created_at);
)sql",
    // 4: the level cards' pass rates are measured over the plays that ended lately.
    R"sql(
CREATE INDEX plays_closed ON plays(closed_at);
)sql",
    // 5: orders of diamond packages and money recharges, paid through a checkout page.
    R"sql(
CREATE TABLE orders (
  id             INTEGER PRIMARY KEY,           -- the order id the client is told
  user_id        INTEGER NOT NULL REFERENCES users(id),
  ref_hash       TEXT NOT NULL UNIQUE,          -- SHA-256 of the checkout reference, never stored itself
  provider       TEXT NOT NULL,                 -- the payment provider that takes the payment
  mode           INTEGER NOT NULL,              -- 0 a diamond package, 1 a money recharge
  country        TEXT NOT NULL,
  currency       TEXT NOT NULL,                 -- the currency symbol of the amount
  amount         DECIMAL NOT NULL,              -- the price, in that currency
  pay_type       INTEGER NOT NULL,
  goods_id       INTEGER NOT NULL,              -- the package, 0 for a money recharge
  diamonds       INTEGER NOT NULL,              -- credited when paid
  money          DECIMAL NOT NULL,              -- credited when paid, in US dollars
  state          TEXT NOT NULL,                 -- open, paid, cancelled or expired
  created_at     INTEGER NOT NULL,
  expires_at     INTEGER NOT NULL,
  closed_at      INTEGER
);
CREATE INDEX orders_user ON orders(user_id, state);
)sql",
    // 6: levels fitted to the difficulty curve; a play keeps the reward it was promised.
    R"sql(
CREATE TABLE level_ratings (
  day            TEXT NOT NULL,                 -- YYYY-MM-DD
  level_num      INTEGER NOT NULL,
  layout_seed    TEXT NOT NULL,                 -- the fitted layout's inputs, decimal text
  tuning         INTEGER NOT NULL,
  target         TEXT NOT NULL,                 -- fractions, four decimals
  rate           TEXT NOT NULL,                 -- the simulated player's pass rate
  low            TEXT NOT NULL,                 -- its 95 % Wilson interval
  high           TEXT NOT NULL,
  plays          INTEGER NOT NULL,
  hard           INTEGER NOT NULL,
  created_at     INTEGER NOT NULL,
  PRIMARY KEY (day, level_num)
);
ALTER TABLE plays ADD COLUMN layout_tuning INTEGER NOT NULL DEFAULT 0;  -- generator 2's tuning
ALTER TABLE plays ADD COLUMN reward DECIMAL;    -- promised at the start; NULL before: the level's
)sql",
    // 7: team commissions. A member's spend (its ledger row: spender, reason, reference) earns each
    // account above it one commission per level, which the receiver's ledger row books; the
    // uniqueness of spend and level keeps a commission from being paid twice.
    R"sql(
CREATE TABLE commissions (
  id               INTEGER PRIMARY KEY,
  spender_id       INTEGER NOT NULL REFERENCES users(id),  -- the team member who spent
  spend_reason     TEXT NOT NULL,                          -- the spend's ledger reason and reference
  spend_reference  TEXT NOT NULL,
  level            INTEGER NOT NULL CHECK (level BETWEEN 1 AND 3),
  receiver_id      INTEGER NOT NULL REFERENCES users(id),  -- the account the commission is paid to
  currency         TEXT NOT NULL CHECK (currency IN ('diamond', 'money')),
  units            INTEGER NOT NULL CHECK (units > 0),     -- cents of money, or diamonds
  reference        TEXT NOT NULL,                          -- of the receiver's ledger row, reason 'commission'
  created_at       INTEGER NOT NULL,
  UNIQUE (spender_id, spend_reason, spend_reference, level)
);
CREATE INDEX commissions_receiver ON commissions(receiver_id, id);
CREATE INDEX commissions_member ON commissions(receiver_id, spender_id);
)sql",
    // 8: withdrawals to payout accounts and coin addresses, the stored payout accounts, the users'
    // coin deposit addresses and the deposits credited to them. A withdrawal's money leaves the
    // balance when it is made ('withdraw' ledger row) and comes back once if it is rejected or
    // cancelled ('withdraw_return'); a game record's reward has at most one withdrawal that is
    // pending or paid; a deposit is credited once per chain and transfer.
    R"sql(
CREATE TABLE withdrawals (
  id             INTEGER PRIMARY KEY,           -- the record id the client is told
  user_id        INTEGER NOT NULL REFERENCES users(id),
  kind           TEXT NOT NULL CHECK (kind IN ('bank', 'coin')),
  base_type      INTEGER NOT NULL,              -- the payout kind (WithdrawBaseTypeId)
  record_id      INTEGER NOT NULL DEFAULT 0,    -- the game record whose reward it is; 0 from the balance
  amount         DECIMAL NOT NULL,              -- US dollars taken from the balance
  fee            DECIMAL NOT NULL,              -- US dollars
  paid_out       DECIMAL NOT NULL,              -- what arrives: in the payout currency, or coins
  currency       TEXT NOT NULL,                 -- the currency symbol, or the coin
  usd_rate       DECIMAL NOT NULL,              -- units of that currency per US dollar
  account_name   TEXT NOT NULL DEFAULT '',
  account_number TEXT NOT NULL DEFAULT '',      -- the account, or the coin address
  bank_id        INTEGER NOT NULL DEFAULT 0,
  bank_name      TEXT NOT NULL DEFAULT '',
  document_code  TEXT NOT NULL DEFAULT '',      -- the IFSC code or the bank's code
  chain          TEXT NOT NULL DEFAULT '',
  coin_type      TEXT NOT NULL DEFAULT '',
  state          TEXT NOT NULL CHECK (state IN ('pending', 'paid', 'rejected', 'cancelled')),
  created_at     INTEGER NOT NULL,
  closed_at      INTEGER
);
CREATE INDEX withdrawals_user ON withdrawals(user_id, kind, id);
CREATE INDEX withdrawals_pending ON withdrawals(state, created_at);
CREATE UNIQUE INDEX withdrawals_record ON withdrawals(record_id)
  WHERE record_id > 0 AND state IN ('pending', 'paid');
CREATE TABLE payout_accounts (
  user_id        INTEGER NOT NULL REFERENCES users(id),
  base_type      INTEGER NOT NULL,
  account_name   TEXT NOT NULL,
  account_number TEXT NOT NULL,
  bank_id        INTEGER NOT NULL DEFAULT 0,
  bank_name      TEXT NOT NULL DEFAULT '',
  document_code  TEXT NOT NULL DEFAULT '',
  updated_at     INTEGER NOT NULL,
  PRIMARY KEY (user_id, base_type)
);
CREATE TABLE deposit_addresses (
  chain          TEXT NOT NULL,
  address        TEXT NOT NULL,
  user_id        INTEGER NOT NULL REFERENCES users(id),
  derivation     INTEGER NOT NULL,              -- the index its key was derived with from the coin key
  created_at     INTEGER NOT NULL,
  PRIMARY KEY (chain, address)
);
CREATE UNIQUE INDEX deposit_addresses_user ON deposit_addresses(user_id, chain);
CREATE TABLE coin_deposits (
  id             INTEGER PRIMARY KEY,
  user_id        INTEGER NOT NULL REFERENCES users(id),
  coin           TEXT NOT NULL,
  chain          TEXT NOT NULL,
  address        TEXT NOT NULL,
  transfer_id    TEXT NOT NULL,                 -- the chain's transaction id
  coins          DECIMAL NOT NULL,
  money          DECIMAL NOT NULL,              -- US dollars credited
  created_at     INTEGER NOT NULL,
  UNIQUE (chain, transfer_id)
);
CREATE INDEX coin_deposits_user ON coin_deposits(user_id, id);
)sql",
    // 9: the country ranking reads the day's passes with their players and rewards from one index.
    R"sql(
CREATE INDEX passes_day_user ON passes(day, user_id, reward);
)sql",
    // 10: the language an order was made in, which its checkout page speaks ('en' or 'zh').
    R"sql(
ALTER TABLE orders ADD COLUMN language TEXT NOT NULL DEFAULT 'en';
)sql",
};

constexpr int kVersion = static_cast<int>(sizeof kMigrations / sizeof kMigrations[0]);

}  // namespace

int SchemaVersion() {
    return kVersion;
}

Result<int> Migrate(Database& db) {
    if (auto status = db.LockSchema(); !status) return Fail("cannot lock the schema: " + status.error());
    struct Unlock {
        Database& db;
        ~Unlock() { db.UnlockSchema(); }
    } unlock{db};
    std::optional<int> before;
    for (;;) {
        // The version is read inside the step's transaction, so two processes migrating at once
        // never run the same step twice.
        Transaction tx(db);
        if (!tx.Began()) return Fail("cannot begin a migration");
        auto version = db.StoredSchemaVersion();
        if (!version) return Fail(version.error());
        if (!before) before = *version;
        if (*version > kVersion) {
            return Fail("the database has schema version " + std::to_string(*version) +
                        ", newer than this server's " + std::to_string(kVersion));
        }
        if (*version == kVersion) return *before;
        const std::string next = std::to_string(*version + 1);
        const std::string script = db.SchemaScript(kMigrations[*version]);
        if (auto status = db.ExecScript(script.c_str()); !status)
            return Fail("migration to version " + next + " failed: " + status.error());
        if (auto status = db.StoreSchemaVersion(*version + 1); !status) return Fail(status.error());
        if (auto status = tx.Commit(); !status)
            return Fail("migration to version " + next + ": " + status.error());
    }
}

}  // namespace ts::server

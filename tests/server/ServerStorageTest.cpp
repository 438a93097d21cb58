/*
 * Exercises the storage layer and the start-up code below the network: migration, transactions,
 * file modes, batched writes, password and token hashing, and option parsing. Calls return results
 * that are asserted before their value is read, since a failed assertion leaves the test at once.
 * Database tests use either an in-memory database or a file in the temp folder named after the
 * process id, so two runs side by side do not meet. Block scopes matter throughout: leaving one
 * closes a connection, rolls back an open transaction or precedes the next read of a file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

#include "server/Credentials.h"
#include "server/Database.h"
#include "server/Schema.h"
#include "server/ServerOptions.h"
#include "server/WriteLane.h"

namespace ts::server {
namespace {

// The database exists only in memory and only as long as the returned pointer, which the caller
// owns, so one test's tables never reach another.
std::unique_ptr<Database> OpenMemory() {
    auto db = Database::Open(":memory:");
    EXPECT_TRUE(db.ok()) << db.error();
    return std::move(db).value();
}

TEST(Schema, MigratesOnceAndRefusesNewerDatabases) {
    auto db = OpenMemory();
    auto first = Migrate(*db);
    ASSERT_TRUE(first.ok()) << first.error();
    // Migrate answers the version it found, not the one it left: a new SQLite database has
    // user_version 0, and the second call finds what the first one wrote.
    EXPECT_EQ(*first, 0);
    auto again = Migrate(*db);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, SchemaVersion());

    // Stands for a store written by a later program. Migrate has to fail here, because a version
    // above its own describes tables it does not know.
    ASSERT_TRUE(db->ExecScript("PRAGMA user_version = 999").ok());
    EXPECT_FALSE(Migrate(*db).ok());
}

TEST(Database, TransactionRollsBackUnlessCommitted) {
    auto db = OpenMemory();
    ASSERT_TRUE(db->ExecScript("CREATE TABLE t (v TEXT)").ok());
    {
        // The block ends without Commit, so the destructor undoes the insert. The count has to be
        // read after the closing brace to see that.
        Transaction tx(*db);
        auto insert = db->Prepare("INSERT INTO t (v) VALUES (?)");
        ASSERT_TRUE(insert.ok());
        // A quote in a bound value is data, never SQL.
        ASSERT_TRUE(insert->BindAll("x'); DROP TABLE t; --").Run().ok());
    }
    auto count = db->Prepare("SELECT COUNT(*) FROM t");
    // The && keeps Step from running on a statement that failed to prepare.
    ASSERT_TRUE(count.ok() && count->Step());
    EXPECT_EQ(count->Int(0), 0);

    {
        Transaction tx(*db);
        auto insert = db->Prepare("INSERT INTO t (v) VALUES (?)");
        ASSERT_TRUE(insert->BindAll("kept").Run().ok());
        ASSERT_TRUE(tx.Commit().ok());
    }
    auto read = db->Prepare("SELECT v FROM t");
    ASSERT_TRUE(read.ok() && read->Step());
    EXPECT_EQ(read->Text(0), "kept");
}

TEST(Database, TheFileItsJournalsAndANewFolderAreTheOwnersOnly) {
    const auto root =
        std::filesystem::temp_directory_path() / ("tilestack-perm-test-" + std::to_string(::getpid()));
    // Open has to create the folder itself for its mode to be tested, so anything left under this
    // name goes first.
    std::filesystem::remove_all(root);
    const auto path = root / "data" / "server.db";
    // With this mask a plain create gives folders 0755 and files 0644, so the 0700 and 0600
    // expected below can only come from Open. The mask belongs to the whole process, which is why
    // the old one is kept and put back at the end.
    const mode_t before = ::umask(022);  // as a shell would start the server
    {
        auto db = Database::Open(path.string());
        ASSERT_TRUE(db.ok()) << db.error();
        ASSERT_TRUE(Migrate(**db).ok());
        // A write makes SQLite create the -wal and -shm files. They are checked inside this block
        // because SQLite removes them when the last connection closes.
        ASSERT_TRUE(
            (*db)
                ->ExecScript("INSERT INTO installs (device, first_seen, last_seen) VALUES ('d', 1, 1)")
                .ok());
        // The mask keeps the nine read, write and execute bits, so a set-group-ID bit inherited
        // from the temp folder does not upset the comparisons.
        auto mode = [](const std::filesystem::path& p) {
            return std::filesystem::status(p).permissions() & std::filesystem::perms::all;
        };
        using std::filesystem::perms;
        EXPECT_EQ(mode(path.parent_path()), perms::owner_all);
        EXPECT_EQ(mode(path), perms::owner_read | perms::owner_write);
        EXPECT_EQ(mode(path.string() + "-wal"), perms::owner_read | perms::owner_write);
        EXPECT_EQ(mode(path.string() + "-shm"), perms::owner_read | perms::owner_write);
    }
    // A file made readable by others earlier is mended at the next open.
    std::filesystem::permissions(path, std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    // The mode is mended by Open alone, without a write. The result is a temporary, so the
    // database is closed again before the mode is read.
    ASSERT_TRUE(Database::Open(path.string()).ok());
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::none);
    ::umask(before);
    std::filesystem::remove_all(root);
}

// Requests writing at once share transactions: exactly the writes whose Run answered success and
// that were kept are in the database, whatever the batches were (a body that throws sinks its
// whole batch, and every member of it is told).
TEST(WriteLane, AcknowledgedWritesAndOnlyThoseAreCommitted) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("tilestack-lane-test-" + std::to_string(::getpid()) + ".db");
    // All three names go, because SQLite could take a leftover journal for part of the new
    // database. Removing a name that does not exist is no error.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
    {
        auto setup = Database::Open(path.string(), Durability::Normal);
        ASSERT_TRUE(setup.ok());
        ASSERT_TRUE((*setup)->ExecScript("CREATE TABLE t (thread INTEGER, i INTEGER)").ok());
    }
    // Declared before the lane, which takes it as an argument, so that it is destroyed after the
    // lane.
    WriterGate gate;
    WriteLane lane(std::move(Database::Open(path.string(), Durability::Normal)).value(), gate, 4);
    constexpr int kThreads = 8;
    constexpr int kRuns = 40;
    std::atomic<int> acknowledged{0}, failed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRuns; ++i) {
                // For i from 0 to 39 this turns down the 14 multiples of 3 and keeps 26, so eight
                // threads can have at most 208 writes acknowledged.
                const bool keep = i % 3 != 0;
                Status status = lane.Run([&](Database& db) {
                    auto insert = db.Prepare("INSERT INTO t (thread, i) VALUES (?, ?)");
                    // The row is already inserted when the body answers false for a write not
                    // kept, so the lane has to undo it without losing the other writes of the
                    // batch.
                    if (!insert || !insert->BindAll(t, i).Run()) return false;
                    // Happens once in the whole run. As 7 is not a multiple of 3, this write would
                    // have been kept, so only the exception loses it.
                    if (t == 0 && i == 7) throw std::runtime_error("a handler gave up");
                    return keep;
                });
                if (!status)
                    ++failed;
                else if (keep)
                    ++acknowledged;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // A new connection sees only what was committed to the file, not what the lane's own
    // connection may still hold.
    auto db = Database::Open(path.string());
    auto count = (*db)->Prepare("SELECT COUNT(*) FROM t");
    ASSERT_TRUE(count.ok() && count->Step());
    // Equality catches both mistakes: a lost acknowledged write makes the count too small, and a
    // surviving refused or failed one makes it too large.
    EXPECT_EQ(count->Int(0), acknowledged.load());
    // No exact number is possible, since how many writes share the batch of the throwing one
    // depends on timing.
    EXPECT_GE(failed.load(), 1);
    // Other connections' write transactions still take their turns through the gate.
    auto other = Database::Open(path.string(), Durability::Normal, &gate);
    // The lane is still alive and uses the same gate, so this begins only if the lane gives the
    // gate back between batches.
    Transaction tx(**other);
    EXPECT_TRUE(tx.Began());
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
}

TEST(Credentials, PasswordsAndTokensAreNeverStoredInTheClear) {
    ASSERT_TRUE(InitCredentials().ok());
    auto hash = HashPassword("correct horse");
    ASSERT_TRUE(hash.ok());
    // rfind from position 0 tests for a prefix. The encoded Argon2 string carries its parameters
    // and salt, so VerifyPassword needs nothing but this string and the password.
    EXPECT_EQ(hash->rfind("$argon2id$", 0), 0u);
    EXPECT_TRUE(VerifyPassword("correct horse", *hash));
    EXPECT_FALSE(VerifyPassword("correct horsf", *hash));

    const std::string token = NewToken();
    EXPECT_EQ(token.size(), 64u);
    EXPECT_NE(NewToken(), token);
    // The hash of a secret has to be repeatable so that a stored one can be matched by comparing
    // strings.
    EXPECT_EQ(HashSecret(token), HashSecret(token));
    EXPECT_NE(HashSecret(token), token);
    EXPECT_EQ(NewNumericCode(4).size(), 4u);
}

TEST(ServerOptions, ParsesAndRefusesBadCommandLines) {
    // A complete command line for serving. Port 0 is accepted and lets the system pick a free
    // port.
    const std::vector<std::string> serve = {
        "--db", "x.db",  "--listen",   "127.0.0.1:0",      "--cert",
        "c",    "--key", "k",          "--secret",         "s",
        "--iv", "00",    "--code-key", "0123456789abcdef", "--limit-login-account",
        "7/60"};
    auto ok = ParseServerOptions(serve);
    ASSERT_TRUE(ok.ok()) << ok.error();
    EXPECT_EQ(ok->listenPort, 0);
    EXPECT_TRUE(ok->ListensOnLoopback());
    EXPECT_EQ(ok->limitLoginAccount, (std::pair<int, int>{7, 60}));
    EXPECT_EQ(ok->passAttempts, 3);
    auto behind = serve;
    behind.insert(behind.end(), {"--trusted-proxy", "10.0.0.5, ::1", "--request-deadline", "500"});
    auto balanced = ParseServerOptions(behind);
    ASSERT_TRUE(balanced.ok()) << balanced.error();
    // The list is split at commas and the space after the comma is dropped, so each entry is a
    // bare address.
    EXPECT_EQ(balanced->trustedProxies, (std::vector<std::string>{"10.0.0.5", "::1"}));
    EXPECT_EQ(balanced->requestDeadlineMs, 500);

    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // Most lines spoil one thing, and the expected text is only the part of the message that names
    // it. Ports end at 65535, so 70000 is refused, as is a limit over 0 seconds. The last line is
    // complete, so its one problem is a fixed picture code together with 0.0.0.0.
    const Case cases[] = {
        {{"--listen", "127.0.0.1:1"}, "--db FILE or --store STORE is required"},
        {{"--store", "mysql://h/db"}, "--store: expected sqlite:PATH or postgresql://"},
        {{"--store", "sqlite:"}, "--store: expected sqlite:PATH"},
        {{"--db", "x.db"}, "--cert is required to serve"},
        {{"--db", "x.db", "--listen", "nohost"}, "--listen: expected HOST:PORT"},
        {{"--db", "x.db", "--listen", "127.0.0.1:70000"}, "--listen: expected a whole number"},
        {{"--db", "x.db", "--bogus", "1"}, "unknown flag '--bogus'"},
        {{"--db", "x.db", "--cert", "c", "--key", "k", "--secret", "s", "--iv", "00"},
         "--code-key is required to serve"},
        {{"--db", "x.db", "--limit-codes-device", "10"}, "--limit-codes-device: expected COUNT/SECONDS"},
        {{"--db", "x.db", "--limit-codes-device", "10/0"}, "--limit-codes-device: expected a whole number"},
        {{"--db", "x.db", "--public-url", "http://evil.example"}, "--public-url: expected https://"},
        {{"--db"}, "--db needs a value"},
        {{"--db", "x.db", "--trusted-proxy", "10.0.0.5,"}, "--trusted-proxy: expected ADDR[,ADDR]"},
        {{"--db", "x.db", "--request-deadline", "5"}, "--request-deadline: expected a whole number"},
        {{"--db", "x.db", "--listen", "0.0.0.0:1", "--cert", "c", "--key", "k", "--secret", "s", "--iv", "00",
          "--code-key", "0123456789abcdef", "--fixed-picture-code", "1234"},
         "only allowed when the server listens on a loopback address"},
    };
    for (const auto& c : cases) {
        auto result = ParseServerOptions(c.args);
        ASSERT_FALSE(result.ok()) << c.error;
        EXPECT_NE(result.error().find(c.error), std::string::npos) << result.error();
    }
}

TEST(ServerOptions, ReadsTheSettingsFileButFlagsWin) {
    const auto file = std::filesystem::temp_directory_path() / "tilestack-server-options-test.toml";
    {
        std::FILE* out = std::fopen(file.c_str(), "w");
        std::fputs(
            "[server]\nlisten = \"127.0.0.1:9000\"\ncert = \"c.pem\"\nkey = \"k.pem\"\nsecret = \"file\"\n"
            "iv = \"00\"\nthreads = 3\ncode-key = \"0123456789abcdef\"\nlimit-codes-address = \"9/60\"\n",
            out);
        std::fclose(out);
    }
    // The secret is given twice, as "file" in the settings and as "flag" here, while the port, the
    // threads and the address limit come from the settings alone.
    auto options = ParseServerOptions({"--db", "x.db", "--config", file.string(), "--secret", "flag"});
    ASSERT_TRUE(options.ok()) << options.error();
    EXPECT_EQ(options->listenPort, 9000);
    EXPECT_EQ(options->threads, 3);
    EXPECT_EQ(options->limitCodesAddress, (std::pair<int, int>{9, 60}));
    EXPECT_EQ(options->secret, "flag");

    {
        std::FILE* out = std::fopen(file.c_str(), "w");
        std::fputs("[server]\nlisten = \n", out);
        std::fclose(out);
    }
    auto broken = ParseServerOptions({"--db", "x.db", "--config", file.string()});
    ASSERT_FALSE(broken.ok());
    // The listen line without a value is the second one, and the message has to point to it as
    // path:2:.
    EXPECT_NE(broken.error().find(file.string() + ":2:"), std::string::npos) << broken.error();

    // The secret read from a file, its line end dropped; a missing file is an error.
    {
        std::FILE* out = std::fopen(file.c_str(), "w");
        std::fputs("c2VjcmV0\n", out);
        std::fclose(out);
    }
    auto fromFile = ParseServerOptions({"--db", "x.db", "--cert", "c", "--key", "k", "--iv", "00",
                                        "--code-key-file", file.string(), "--secret-file", file.string()});
    ASSERT_TRUE(fromFile.ok()) << fromFile.error();
    EXPECT_EQ(fromFile->secret, "c2VjcmV0");
    std::filesystem::remove(file);
    EXPECT_FALSE(ParseServerOptions({"--db", "x.db", "--secret-file", file.string()}).ok());
}

}  // namespace
}  // namespace ts::server

#pragma once
// Command line and settings file of tilestack-server. Every flag can also stand in the settings
// file (TOML, same names without the dashes, e.g. `listen = "127.0.0.1:8443"`); a flag given on
// the command line wins over the file.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Result.h"
#include "server/Database.h"

namespace ts::server {

// The operator's commands on withdrawals and deposits (server/Operator.h).
enum class OperatorCommand { None, ListWithdrawals, SettleWithdrawal, RejectWithdrawal, SimulateDeposit };

struct ServerOptions {
    bool help = false;
    bool init = false;    // create or migrate the database, then exit
    bool audit = false;   // check the store's invariants, print every break, then exit
    StoreLocation store;  // --db FILE, or --store sqlite:FILE | postgresql://…
    std::string listenHost = "127.0.0.1";
    int listenPort = 8443;  // 0 picks a free port
    std::string cert;       // PEM server certificate (chain)
    std::string key;        // PEM private key
    std::string secret;     // the shared signing secret (Base64 text, also the 3DES key)
    std::string iv;         // the 3DES initialisation vector, hex
    std::string config;     // the settings file (also holds the economy and content)
    std::optional<std::string> fixedPictureCode;  // automated runs only; loopback only
    int timestampWindowSeconds = 300;             // signed requests older or newer than this are refused
    int sessionDays = 30;                         // lifetime of a login token
    std::size_t maxBodyBytes = 64 * 1024;
    int threads = 16;                         // workers running requests (waiting connections hold none)
    int queueLimit = 64;                      // requests waiting for a worker before the busy answer
    int maxConnections = 2048;                // open connections before the busy answer
    int requestDeadlineMs = 10'000;           // a whole request (headers and body) must arrive within this
    int keepAliveSeconds = 20;                // an idle kept-alive connection is closed after this
    std::vector<std::string> trustedProxies;  // balancers whose PROXY header names the client
    std::string codeKey;                      // the HMAC key of stored picture codes
    std::string demoPassword;                 // the ready account's, from --demo-password-file
    std::string idpKey;        // PEM private key of the local identity provider (signs ID tokens)
    std::string idpPublicKey;  // PEM public key of the provider whose ID tokens are accepted
    std::string idpIssuer;     // base of the platforms' issuers (default: the public URL + "/idp")
    std::string idpClientId = "tilestack-desktop";  // the game's client id: the audience of ID tokens
    std::string publicUrl;  // "https://host:port" for the server's own image URLs (default: --listen)
    int hashThreads = 2;    // argon2id pool
    int hashQueue = 8;
    int passAttempts = 3;
    int pruneIntervalSeconds = 60;
    int abandonedPlayHours = 24;
    int keepFailedPlaysDays = 30;
    int seedPlayers = 0;        // demo players seeded with passes each day (local servers; 0: none)
    std::string coinKey;        // the key deposit addresses are derived from (bytes, from --coin-key-file)
    int autoSettleSeconds = 0;  // settle pending withdrawals after this long (loopback only; 0: never)
    // An operator command: runs on the store (and the settings file's economy), prints, exits.
    OperatorCommand command = OperatorCommand::None;
    std::int64_t withdrawalId = 0;  // of --settle-withdrawal and --reject-withdrawal
    std::string depositAddress;     // of --simulate-deposit
    std::string depositAmount;      // coins, --deposit-amount
    std::string transferId;         // --transfer-id
    std::string depositCoin;        // --deposit-coin (default: the economy's first coin)
    // Rate limits as {count, seconds}; see server/RateLimits.h.
    std::pair<int, int> limitLoginAccount{5, 900};
    std::pair<int, int> limitLoginDevice{20, 900};
    std::pair<int, int> limitLoginAddress{100, 900};
    std::pair<int, int> limitCodesDevice{10, 600};
    std::pair<int, int> limitCodesAddress{60, 600};
    std::pair<int, int> limitRegistrationsAddress{20, 3600};

    // Whether listenHost is a loopback address.
    bool ListensOnLoopback() const;
};

// Parses the command line, then fills what it left unset from the settings file named by
// --config. Fails with a message naming the flag or the file line.
Result<ServerOptions> ParseServerOptions(const std::vector<std::string>& args);

// The --help text: every setting with its meaning.
std::string ServerUsage();

}  // namespace ts::server

// tilestack-server: the reference game server. See ServerUsage() for the command line.

#include <sys/resource.h>
#include <sys/stat.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "net/CryptoSettings.h"
#include "server/Credentials.h"
#include "server/Database.h"
#include "server/Economy.h"
#include "server/GameServer.h"
#include "server/HttpsServer.h"
#include "server/Operator.h"
#include "server/Schema.h"
#include "server/ServerOptions.h"
#include "server/StoreAudit.h"

namespace {

// Every connection is a descriptor: take what the system allows this process.
void RaiseDescriptorLimit() {
    // The soft limit is raised to the hard one, which an unprivileged process may do: soft 1024
    // with hard 4096 becomes 4096. When the limit can't be read or is already at its maximum
    // nothing changes, and a failed setrlimit is ignored, so the server then runs with the limit
    // it was given.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

// The order of the steps matters: modes that need less leave earlier. In this function exit code 2
// stands for a bad command line, configuration file or key setting, and 1 for a step that failed
// while starting; the audit and the operator commands bring their own codes.
int main(int argc, char** argv) {
    using namespace ts::server;
    auto options = ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!options) {
        std::cerr << "tilestack-server: " << options.error() << "\n";
        return 2;
    }
    if (options->help) {
        std::cout << ServerUsage();
        return 0;
    }
    // The audit needs nothing but the store, so it leaves before the credentials and the
    // configuration are loaded, and a broken configuration can't stop it.
    if (options->audit) return RunStoreAudit(options->store, std::cout, std::cerr);
    // Everything the server creates (the database, its journal files) is the owner's only.
    ::umask(077);
    if (auto status = InitCredentials(); !status) {
        std::cerr << "tilestack-server: " << status.error() << "\n";
        return 1;
    }
    std::string configText;
    // Without a configuration path the text stays empty and LoadEconomy is still called with it. A
    // path that was given but can't be opened ends the start instead of falling back to the empty
    // text.
    if (!options->config.empty()) {
        std::ifstream file(options->config, std::ios::binary);
        if (!file) {
            std::cerr << "tilestack-server: cannot read " << options->config << "\n";
            return 2;
        }
        std::ostringstream text;
        text << file.rdbuf();
        configText = text.str();
    }
    auto economy = LoadEconomy(configText, options->config);
    if (!economy) {
        std::cerr << "tilestack-server: " << economy.error() << "\n";
        return 2;
    }
    // The command line wins over the configuration. This has to happen before the economy is
    // handed to an operator command or moved into the game server.
    if (!options->demoPassword.empty()) economy->demoPassword = options->demoPassword;
    // An operator command ends the process here, so it never reaches the migration below and opens
    // no port.
    if (options->command != OperatorCommand::None)
        return RunOperatorCommand(*options, *economy, std::cout, std::cerr);
    if (options->init) {
        // This handle lives only in this block, so it is gone before GameServer::Create is given
        // the same store.
        auto db = Database::Open(options->store);
        if (!db) {
            std::cerr << "tilestack-server: " << db.error() << "\n";
            return 1;
        }
        // Only the failure of the migration matters here; the version printed at the end comes
        // from SchemaVersion().
        auto before = Migrate(**db);
        if (!before) {
            std::cerr << "tilestack-server: " << before.error() << "\n";
            return 1;
        }
    }
    GameServerSettings settings;
    settings.store = options->store;
    settings.timestampWindowSeconds = options->timestampWindowSeconds;
    settings.sessionDays = options->sessionDays;
    settings.maxBodyBytes = options->maxBodyBytes;
    settings.fixedPictureCode = options->fixedPictureCode;
    settings.identity.signingKeyPem = options->idpKey;
    settings.identity.verifyKeyPem = options->idpPublicKey;
    settings.identity.issuerBase = options->idpIssuer;
    settings.identity.clientId = options->idpClientId;
    // Both conditions are needed: with a signing key but a listening address that isn't loopback,
    // the key is still passed on and `serve` stays false.
    settings.identity.serve = !options->idpKey.empty() && options->ListensOnLoopback();
    settings.pictureCodeKey = options->codeKey;
    settings.hashThreads = options->hashThreads;
    settings.hashQueue = options->hashQueue;
    settings.passAttempts = options->passAttempts;
    // An --init run ends right after seeding, so it passes 0 in place of the configured interval.
    settings.pruneIntervalSeconds = options->init ? 0 : options->pruneIntervalSeconds;
    settings.abandonedPlayHours = options->abandonedPlayHours;
    settings.keepFailedPlaysDays = options->keepFailedPlaysDays;
    settings.seedPlayers = options->seedPlayers;
    settings.coinKey = options->coinKey;
    settings.autoSettleSeconds = options->autoSettleSeconds;
    auto limit = [](std::pair<int, int> value) { return RateLimit{value.first, value.second}; };
    settings.limits.loginPerAccount = limit(options->limitLoginAccount);
    settings.limits.loginPerDevice = limit(options->limitLoginDevice);
    settings.limits.loginPerAddress = limit(options->limitLoginAddress);
    settings.limits.codesPerDevice = limit(options->limitCodesDevice);
    settings.limits.codesPerAddress = limit(options->limitCodesAddress);
    settings.limits.registrationsPerAddress = limit(options->limitRegistrationsAddress);
    // --init needs no key: it only migrates and seeds.
    if (options->init && settings.pictureCodeKey.empty()) settings.pictureCodeKey = NewToken();
    // Only a serving process needs --secret and --iv; with --init `settings.crypto` keeps its
    // default value.
    if (!options->init) {
        auto crypto = ts::CryptoSettings::Create(options->secret, options->iv);
        if (!crypto) {
            std::cerr << "tilestack-server: --secret/--iv: " << crypto.error() << "\n";
            return 2;
        }
        settings.crypto = std::move(*crypto);
    }
    // Both arguments are moved from, so neither `settings` nor `economy` may be read after this
    // call. The code below takes its values from `options`.
    auto game = GameServer::Create(std::move(settings), std::move(*economy));
    if (!game) {
        std::cerr << "tilestack-server: " << game.error() << "\n";
        return 1;
    }
    // This runs with --init and on a normal start alike, and before the port is bound, so no
    // request arrives ahead of it.
    if (auto status = (*game)->SeedDemoAccount(); !status) {
        std::cerr << "tilestack-server: " << status.error() << "\n";
        return 1;
    }
    if (options->init) {
        std::cout << "database " << options->store.Describe() << " at schema version " << SchemaVersion()
                  << "\n";
        return 0;
    }

    // The handlers keep a reference to the object `game` owns. `game` is declared before `server`,
    // and locals are destroyed in reverse order, so the server goes first and its handlers don't
    // outlive what they refer to.
    GameServer& handler = **game;
    HttpsServer server([&handler](const HttpRequest& r) { return handler.HandlePost(r); },
                       [&handler](const HttpRequest& r) { return handler.HandleGet(r); });
    // Only the body is filled in here; the other fields of the answer keep their defaults.
    server.SetErrorAnswer([](int status, const HttpRequest&) {
        HttpAnswer answer;
        answer.body = GameServer::FailureEnvelope(status, RefusalText(status));
        return answer;
    });
    HttpsServerConfig config;
    config.host = options->listenHost;
    config.port = options->listenPort;
    config.certFile = options->cert;
    config.keyFile = options->key;
    // The game server's settings got the same limit, so the two stay in step.
    config.maxBodyBytes = options->maxBodyBytes;
    config.threads = options->threads;
    config.queueLimit = options->queueLimit;
    config.maxConnections = options->maxConnections;
    // The units differ: the request deadline option is in milliseconds, the keep-alive option in
    // seconds.
    config.requestDeadline = std::chrono::milliseconds(options->requestDeadlineMs);
    config.idleTimeout = std::chrono::seconds(options->keepAliveSeconds);
    config.trustedProxies = options->trustedProxies;
    config.stopOnSignals = true;
    // The limit is raised before Bind, so it already applies when the first connection comes in.
    RaiseDescriptorLimit();
    if (auto status = server.Bind(config); !status) {
        std::cerr << "tilestack-server: " << status.error() << "\n";
        return 1;
    }
    const bool v6 = options->listenHost.find(':') != std::string::npos;
    const std::string listening = "https://" + (v6 ? "[" + options->listenHost + "]" : options->listenHost) +
                                  ":" + std::to_string(server.Port());
    // The address is set before Run, so the first request already finds it.
    handler.SetPublicUrl(options->publicUrl.empty() ? listening : options->publicUrl);
    // std::endl flushes, so whoever reads the output through a pipe gets the line before Run takes
    // over the thread.
    std::cout << "listening on " << listening << std::endl;
    server.Run();
    return 0;
}

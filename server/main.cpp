// tilestack-server: the reference game server. See ServerUsage() for the command line.

#include <csignal>
#include <iostream>

#include "server/Credentials.h"
#include "server/Database.h"
#include "server/HttpsServer.h"
#include "server/Schema.h"
#include "server/ServerOptions.h"

namespace {

ts::server::HttpsServer* g_server = nullptr;

void OnSignal(int) {
    if (g_server) g_server->Stop();
}

ts::server::HttpAnswer NotYetServed(const ts::server::HttpRequest& request) {
    ts::server::HttpAnswer answer;
    answer.body = R"({"data":null,"success":404,"msg":"unknown path"})";
    (void)request;
    return answer;
}

}  // namespace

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
    if (auto status = InitCredentials(); !status) {
        std::cerr << "tilestack-server: " << status.error() << "\n";
        return 1;
    }
    auto db = Database::Open(options->db);
    if (!db) {
        std::cerr << "tilestack-server: " << db.error() << "\n";
        return 1;
    }
    auto before = Migrate(**db);
    if (!before) {
        std::cerr << "tilestack-server: " << before.error() << "\n";
        return 1;
    }
    if (options->init) {
        std::cout << "database " << options->db << " at schema version " << SchemaVersion() << " (was " << *before
                  << ")\n";
        return 0;
    }

    HttpsServer server(NotYetServed, NotYetServed);
    HttpsServerConfig config{options->listenHost, options->listenPort, options->cert, options->key,
                             options->maxBodyBytes, options->threads};
    if (auto status = server.Bind(config); !status) {
        std::cerr << "tilestack-server: " << status.error() << "\n";
        return 1;
    }
    g_server = &server;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    const bool v6 = options->listenHost.find(':') != std::string::npos;
    std::cout << "listening on https://" << (v6 ? "[" + options->listenHost + "]" : options->listenHost) << ":"
              << server.Port() << std::endl;
    server.Run();
    return 0;
}

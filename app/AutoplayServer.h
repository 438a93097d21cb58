#pragma once
// AutoplayServer: the local game server of an autoplay run, started and stopped the way the run
// command does it (scripts/local-server.sh: a free loopback port, the data folder's secrets and
// CA and secrets, a fresh database of its own, the client's settings in an owner-only file of the data
// folder).
//
// The scripts folder is $TILESTACK_SCRIPTS_DIR, else the source tree's scripts/.

#include <filesystem>
#include <string>

#include "engine/Result.h"

namespace ts {

class AutoplayServer {
public:
    // Starts the server and waits until it listens.
    static Result<AutoplayServer> Start();
    AutoplayServer(AutoplayServer&& other) noexcept;
    AutoplayServer& operator=(AutoplayServer&&) = delete;
    // Stops the server.
    ~AutoplayServer();

    const std::string& url() const { return url_; }
    // The client's settings for this server.
    const std::filesystem::path& settingsFile() const { return settings_; }

private:
    AutoplayServer() = default;

    std::filesystem::path script_;
    std::string url_;
    std::filesystem::path settings_;
    std::filesystem::path db_;
    bool running_ = false;
};

}  // namespace ts

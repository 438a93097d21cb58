#pragma once
// AutoplayServer: the local game server of an autoplay run, started and stopped the way the run
// command does it (scripts/local-server.sh: a free loopback port, the data folder's secrets and
// CA and secrets, a fresh database of its own, the client's settings in an owner-only file of the data
// folder).
//
// The scripts folder is $TILESTACK_SCRIPTS_DIR, else the source tree's scripts/.

#include <filesystem>
#include <string>
#include <string_view>

#include "app/ScriptedPlayer.h"
#include "engine/Result.h"

namespace ts {

// The ready account the local server keeps for trying the game (its [demo] account), whose
// password scripts/local-setup.sh generates into the data folder's local-server/demo-password.
inline constexpr std::string_view kReadyAccount = "demo@tilestack.local";
inline constexpr std::string_view kReadyPasswordFile = "demo-password";

// The account of `passwordFile` (its first line) for `account`.
Result<PlayerAccount> ReadPlayerAccount(std::string account, const std::filesystem::path& passwordFile);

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
    // The server's ready account with its password from the data folder.
    Result<PlayerAccount> readyAccount() const;

private:
    AutoplayServer() = default;

    std::filesystem::path script_;
    std::string url_;
    std::filesystem::path settings_;
    std::filesystem::path db_;
    bool running_ = false;
};

}  // namespace ts

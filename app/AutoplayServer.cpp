/*
 * Runs a shell script to start, query and stop a game server for the length of one object's life.
 * Start picks the script and a database path, asks for the URL and then the settings path, and
 * hands back an object whose destructor stops the server and deletes the database. The account
 * helper reads a password file lying beside those settings, so it needs a completed Start.
 */
#include "app/AutoplayServer.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>

namespace ts {

namespace {

std::filesystem::path ScriptPath() {
    const char* dir = std::getenv("TILESTACK_SCRIPTS_DIR");
    return std::filesystem::path(dir && *dir ? dir : TILESTACK_DEFAULT_SCRIPTS_DIR) / "local-server.sh";
}

// Single quotes around a shell word.
std::string Quoted(const std::string& word) {
    // A quote inside the word closes the quoting, adds an escaped quote and opens it again: it's
    // becomes 'it'\''s'.
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs the script with `command`; the last line it printed on stdout.
Result<std::string> RunScript(const std::filesystem::path& script, const char* command) {
    // Only the path is quoted; `command` goes in bare, so it must be a plain shell word such as
    // start.
    const std::string line = "bash " + Quoted(script.string()) + " " + command;
    FILE* pipe = ::popen(line.c_str(), "r");
    if (!pipe) return Fail("cannot run " + script.string());
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = ::pclose(pipe);
    if (status != 0) return Fail(script.filename().string() + " " + command + " failed");
    while (!output.empty() && output.back() == '\n') output.pop_back();
    // Earlier lines are progress output: "a\nb\n" is trimmed to "a\nb" and gives "b". A single
    // line is returned whole.
    const size_t last = output.rfind('\n');
    return last == std::string::npos ? output : output.substr(last + 1);
}

}  // namespace

Result<PlayerAccount> ReadPlayerAccount(std::string account, const std::filesystem::path& passwordFile) {
    std::ifstream in(passwordFile);
    std::string password;
    if (!in || !std::getline(in, password))
        return Fail("cannot read the password from " + passwordFile.string());
    // A file with CRLF line ends leaves the '\r' after getline, and it would become part of the
    // password.
    if (!password.empty() && password.back() == '\r') password.pop_back();
    if (password.empty()) return Fail("no password in " + passwordFile.string());
    return PlayerAccount{std::move(account), std::move(password)};
}

Result<PlayerAccount> AutoplayServer::readyAccount() const {
    return ReadPlayerAccount(std::string(kReadyAccount), settings_.parent_path() / kReadyPasswordFile);
}

Result<AutoplayServer> AutoplayServer::Start() {
    AutoplayServer server;
    server.script_ = ScriptPath();
    if (!std::filesystem::exists(server.script_))
        return Fail("no server script at " + server.script_.string());
    // A fresh database: a level once passed cannot be played again.
    server.db_ =
        std::filesystem::temp_directory_path() / ("tilestack-autoplay-" + std::to_string(::getpid()) + ".db");
    // Process ids are reused, so an earlier run may have left a file of this name.
    std::filesystem::remove(server.db_);
    ::setenv("TILESTACK_SERVER_DB", server.db_.c_str(), 1);
    auto url = RunScript(server.script_, "start");
    ::unsetenv("TILESTACK_SERVER_DB");
    if (!url) return Fail(url.error());
    // Set before the settings are asked for, so that a failure there still stops the server
    // through the destructor.
    server.running_ = true;
    server.url_ = *url;
    auto settings = RunScript(server.script_, "settings");
    if (!settings) return Fail(settings.error());
    server.settings_ = *settings;
    return server;
}

// Empties the source's db_ and running_, or its destructor would stop the server and delete the
// database the new object now owns.
AutoplayServer::AutoplayServer(AutoplayServer&& other) noexcept
    : script_(std::move(other.script_)),
      url_(std::move(other.url_)),
      settings_(std::move(other.settings_)),
      db_(std::exchange(other.db_, {})),
      running_(std::exchange(other.running_, false)) {}

// Stops the server before deleting the database it uses. After a failed start running_ is false
// but db_ is set, so the file still goes. The error_code overload keeps a failed removal from
// throwing out of the destructor.
AutoplayServer::~AutoplayServer() {
    if (running_) (void)RunScript(script_, "stop");
    if (!db_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(db_, ignored);
    }
}

}  // namespace ts

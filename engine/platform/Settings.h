#pragma once
// Settings: the build and run settings of the client, read from a TOML file and the environment.
//
// The file is "<data folder>/settings.toml" unless the program names another one (`--settings
// FILE`). Every key may be overridden by an environment variable named TILESTACK_ and the key in
// capitals with "." as "_": `server.release_url` → TILESTACK_SERVER_RELEASE_URL. An empty
// variable counts as unset. Relative paths in the file are relative to the file's folder.
//
//   key                       type  secret  meaning
//   server.release_url        text          base URL of the release server (HTTPS origin, no "/" at the end)
//   server.debug_url          text          base URL of the debug server
//   server.ca_bundle          path          PEM file of extra certificate authorities to trust (the local
//   server's CA) signing.secret            text   yes    the request signing secret (32-character Base64
//   text) signing.iv                text   yes    the initialisation vector of the payload cipher
//   signing.des_key           text   yes    the payload cipher key: the signing secret, so the client
//                                           refuses a differing value at start-up (leave it out)
//   signin.google_client_id   text          Google sign-in client id
//   signin.facebook_app_id    text          Facebook app id
//   signin.google_issuer      text          the Google sign-in provider (https:// issuer address;
//                                           default: the game server's "/idp/google")
//   signin.facebook_issuer    text          the Facebook sign-in provider (default "/idp/facebook")
//   debug.mode                flag          a debug build (default: on in builds without NDEBUG)
//   debug.localhost_mode      flag          talk to the debug server (default: debug.mode)
//   debug.log                 flag          write debug log lines (default: debug.mode)
//
// Secret values never appear in a log line or an error message; Describe() masks them.

#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "engine/Result.h"
#include "engine/platform/Environment.h"

namespace ts {

enum class SettingType { Text, Path, Flag };

struct SettingKey {
    std::string_view name;
    SettingType type;
    bool secret;
};

// Every key the settings know, in the order of the table above.
std::span<const SettingKey> SettingKeys();
// The environment variable that overrides `key`.
std::string SettingEnvironmentName(std::string_view key);

class Settings {
public:
    // Settings with nothing set: every accessor gives its default.
    Settings() = default;

    // Reads `file`, or the default file in `dataFolder` when none is given; a missing default
    // file is no error (the environment and the defaults apply), a missing named file is.
    static Result<Settings> Load(const std::optional<std::filesystem::path>& file,
                                 const std::filesystem::path& dataFolder, const Environment& env);
    // Reads settings from TOML text; `source` names it in messages ("path:line:column: …").
    static Result<Settings> Parse(std::string_view text, const std::filesystem::path& source,
                                  const Environment& env);

    // The value of a key, or none when neither the file nor the environment sets it.
    std::optional<std::string> Text(std::string_view key) const;
    std::optional<std::filesystem::path> Path(std::string_view key) const;
    std::optional<bool> Flag(std::string_view key) const;

    std::string ReleaseServerUrl() const { return Text("server.release_url").value_or(""); }
    std::string DebugServerUrl() const { return Text("server.debug_url").value_or(""); }
    // The server the client talks to: the debug one in localhost mode, else the release one.
    std::string ServerBaseUrl() const { return DebugLocalhostMode() ? DebugServerUrl() : ReleaseServerUrl(); }
    std::optional<std::filesystem::path> CaBundle() const { return Path("server.ca_bundle"); }
    std::string SigningSecret() const { return Text("signing.secret").value_or(""); }
    std::string SigningIv() const { return Text("signing.iv").value_or(""); }
    std::string DesKey() const { return Text("signing.des_key").value_or(SigningSecret()); }
    std::string GoogleClientId() const { return Text("signin.google_client_id").value_or(""); }
    std::string FacebookAppId() const { return Text("signin.facebook_app_id").value_or(""); }
    bool DebugMode() const;
    bool DebugLocalhostMode() const { return Flag("debug.localhost_mode").value_or(DebugMode()); }
    bool DebugLog() const { return Flag("debug.log").value_or(DebugMode()); }

    // One line per set key, "key = value (from source)", with secrets shown as "<set>".
    std::string Describe() const;

private:
    using Value = std::variant<std::string, bool>;
    struct Entry {
        Value value;
        std::string source;  // "path:line" or the environment variable's name
    };
    std::map<std::string, Entry, std::less<>> entries_;
};

// The settings file named on the command line by "--settings FILE" or "--settings=FILE", or none.
// "--settings" without a file is an error.
Result<std::optional<std::filesystem::path>> SettingsFileFromArguments(
    std::span<const char* const> arguments);

}  // namespace ts

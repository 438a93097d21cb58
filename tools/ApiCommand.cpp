// tilestack-tool api: one signed request to the game server through the client's own Api.Post,
// run inside a headless engine until its callback, with the decrypted payload printed as JSON.
//
//   tilestack-tool api --base https://localhost:8443 --ca ca.pem --token T /api/v1/user/GetDiamondBalance
//   '{}'
//   {"ok":true,"msg":"…","data":{…}}
//
// Settings not given as options come from the client's settings (the settings file in the data
// folder and the TILESTACK_* environment): the CA bundle, the signing secret and the IV. The
// token and language are kept in memory for this run only; the saved login is never touched.

#include <toml++/toml.h>

#include <chrono>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "core/ConstantField.h"
#include "core/JsonReader.h"
#include "core/JsonWriter.h"
#include "core/Utils.h"
#include "engine/core/Engine.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Folders.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"
#include "engine/platform/TestDoubles.h"
#include "net/ApiCalls.h"
#include "net/HttpRestful.h"
#include "tools/Command.h"

namespace {

using ts::tool::Args;
using ts::tool::BadInput;

constexpr const char* kName = "api";
// Measured on the real clock, not in engine time, and counted from just after the request is
// posted.
constexpr auto kAnswerLimit = std::chrono::seconds(60);

// Option values are keyed by name without the dashes; the positional arguments keep their order,
// PATH and then JSON.
struct Options {
    std::map<std::string, std::string> values;
    std::vector<std::string> positional;
};

// "--name value" or "--name=value"; every option takes a value.
std::optional<std::string> Parse(const Args& args, Options& out) {
    static const char* const known[] = {"base", "ca", "token", "secret", "iv", "imei", "lang"};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A bare "--" is too short to name an option, so it counts as positional, as does anything
        // with a single dash.
        if (!arg.starts_with("--") || arg.size() < 3) {
            out.positional.push_back(arg);
            continue;
        }
        std::string name = arg.substr(2);
        std::optional<std::string> value;
        // Splits at the first "=" only, so "--token=a=b" gives the value "a=b", and "--iv=" gives
        // an empty value rather than none.
        if (const size_t eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        if (std::find(std::begin(known), std::end(known), name) == std::end(known))
            return "unknown option --" + name;
        if (!value) {
            if (i + 1 >= args.size()) return "--" + name + " needs a value";
            // Takes the next argument whatever it looks like: in "--token --lang" the token is
            // "--lang". The index moves on so that the value is not read again as an argument.
            value = args[++i];
        }
        // An option given twice keeps its last value.
        out.values[name] = *value;
    }
    // An empty result means success; a string is the message to show the user.
    return std::nullopt;
}

std::optional<std::string> Option(const Options& options, const std::string& name) {
    auto it = options.values.find(name);
    return it == options.values.end() ? std::nullopt : std::optional(it->second);
}

// The client's settings with the options laid over them.
ts::Result<ts::Settings> BuildSettings(const Options& options, const ts::Environment& env) {
    ts::Result<ts::Settings> loaded =
        ts::Settings::Load(std::nullopt, ts::ResolvePersistentDataFolder(env), env);
    // Settings that fail to load are not an error here: the defaults take their place, and the
    // options are laid over those.
    const ts::Settings base = loaded ? *loaded : ts::Settings();

    // Dereferenced without a test, so the caller must have made sure that --base was given.
    const std::string url = *Option(options, "base");
    // Both addresses get the same URL, so the choice between release and debug cannot send the
    // request elsewhere.
    toml::table server{{"release_url", url}, {"debug_url", url}};
    if (auto ca = Option(options, "ca")) {
        // Made absolute against the current directory, so a relative --ca no longer depends on
        // where the settings are used. With neither an option nor a saved bundle, the key is left
        // out altogether.
        server.insert("ca_bundle", std::filesystem::absolute(*ca).string());
    } else if (auto bundle = base.CaBundle()) {
        server.insert("ca_bundle", bundle->string());
    }
    toml::table signing;
    const std::optional<std::string> secret = Option(options, "secret");
    // The fallback applies only when the option is absent; "--secret=" replaces the saved secret
    // with an empty one.
    signing.insert("secret", secret.value_or(base.SigningSecret()));
    signing.insert("iv", Option(options, "iv").value_or(base.SigningIv()));
    toml::table table{{"server", server}, {"signing", signing}, {"debug", toml::table{{"mode", false}}}};
    std::ostringstream text;
    text << table;
    // The table goes through the ordinary settings parser as text. The environment passed is empty
    // on purpose: its values already came in through the loaded base, and applying them again here
    // could override the command-line options.
    return ts::Settings::Parse(text.str(), "tilestack-tool api", ts::Environment::FromMap({}));
}

// The callback writes only the members; the braces are added here, so each call prints one
// complete object, flushed at once.
void PrintLine(const std::function<void(ts::JsonWriter&)>& members) {
    ts::JsonWriter writer;
    writer.StartObject();
    members(writer);
    writer.EndObject();
    std::cout << writer.Text() << std::endl;
}

// Checks all the arguments before it touches the platform or the network, so bad input returns
// early with nothing to undo. After that the order matters: settings, then platform services, then
// the engine, then the request.
int Api(const Args& args) {
    Options options;
    if (auto error = Parse(args, options)) return BadInput(kName, *error);
    if (!Option(options, "base")) return BadInput(kName, "--base URL is required");
    const std::string base = *Option(options, "base");
    if (!base.starts_with("https://")) return BadInput(kName, "--base must be an https:// URL");
    if (options.positional.size() != 2) return BadInput(kName, "expected PATH and JSON");
    const std::string& path = options.positional[0];
    if (!path.starts_with("/")) return BadInput(kName, "PATH must start with \"/\"");
    ts::Result<ts::JsonValue> request = ts::ParseJson(options.positional[1]);
    if (!request) return BadInput(kName, "JSON: " + request.error());
    if (auto ca = Option(options, "ca"); ca && !std::filesystem::is_regular_file(*ca))
        return BadInput(kName, "--ca: no such file " + *ca);

    const ts::Environment env = ts::Environment::System();
    ts::Result<ts::Settings> settings = BuildSettings(options, env);
    if (!settings) return BadInput(kName, settings.error());
    // Set before the request is made, so that it uses this run's address and signing values.
    ts::Utils::SetBuildSettings(*settings);

    // This run's device: the saved login stays untouched.
    ts::PlatformServices services;
    services.folders = ts::Folders::Resolve(env);
    // Filled before it is moved into the services, since the pointer is empty afterwards. A token
    // or language that was not given is simply missing from the store.
    auto prefs = std::make_unique<ts::MemoryPreferenceStore>();
    if (auto token = Option(options, "token")) prefs->SetString(ts::ConstantField::Token, *token);
    if (auto lang = Option(options, "lang")) prefs->SetString(ts::ConstantField::CurrentLanguage, *lang);
    services.prefs = std::move(prefs);
    // Needs the folders resolved above: without --imei the device id is the one kept in the
    // persistent data folder, created there if there is none.
    const std::string imei =
        Option(options, "imei").value_or(ts::LoadOrCreateDeviceId(services.folders.persistentData));
    services.device = std::make_unique<ts::FixedDeviceInfo>(imei, std::nullopt);
    // Recording doubles stand in for the desktop services, so a run cannot change the real
    // clipboard or open a browser.
    services.clipboard = std::make_unique<ts::RecordingClipboard>();
    services.browser = std::make_unique<ts::RecordingBrowser>();
    services.shareSheet = std::make_unique<ts::RecordingShareSheet>();
    services.vibrator = std::make_unique<ts::RecordingVibrator>();
    // The platform that was installed before is kept, to be put back at the end.
    auto previous = ts::Platform::Install(std::make_unique<ts::Platform>(std::move(services)));

    // Declared outside the engine's block because both callbacks hold a reference to it; it must
    // outlive the engine that may call them.
    bool done = false;

    // Only a timeout changes this. A reply with "ok" false or an expired login is still an answer,
    // and exits with 0.
    int exitCode = 0;
    {
        ts::Engine engine;
        ts::HeadlessDriver driver(engine);
        engine.CreateScene(std::string(ts::ConstantField::Scene_GameHome));
        // An expired login is answered here, in its own output shape. It must set the flag too, or
        // the loop below would run on to the time limit.
        engine.services().Provide<ts::LoginExpiredHandler>(std::make_unique<ts::LoginExpiredHandler>(
            ts::LoginExpiredHandler{[&done](const std::string& msg) {
                PrintLine([&](ts::JsonWriter& w) {
                    w.Key("loginExpired");
                    w.Bool(true);
                    w.Key("msg");
                    w.String(msg);
                });
                done = true;
            }}));
        // Prints the answer whether or not the call succeeded, so a failure shows up in the output
        // rather than in the exit code.
        ts::Api::Post<ts::JsonValue>(path, *request, [&](bool isOk, std::string msg, ts::JsonValue data) {
            PrintLine([&](ts::JsonWriter& w) {
                w.Key("ok");
                w.Bool(isOk);
                w.Key("msg");
                w.String(msg);
                w.Key("data");
                w.Value(data);
            });
            done = true;
        });
        const auto limit = std::chrono::steady_clock::now() + kAnswerLimit;
        // The request advances only as the engine is stepped, so this loop drives it instead of
        // just waiting. The short sleep keeps it from using a whole processor core.
        while (!done && std::chrono::steady_clock::now() < limit) {
            driver.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!done) {
            // Goes to the error stream, so standard output carries nothing but JSON.
            std::cerr << "tilestack-tool api: no answer within " << kAnswerLimit.count() << " s\n";
            exitCode = 1;
        }
    }
    // Runs after the block has destroyed the engine, so the engine never outlives the platform
    // services it ran with.
    ts::Platform::Install(std::move(previous));
    return exitCode;
}

}  // namespace

// Registers the command under the name used on the command line, with its usage text and the
// function that runs it.
TILESTACK_TOOL_COMMAND(
    "api",
    "--base URL [--ca FILE] [--token T] [--secret S] [--iv HEX] [--imei I] [--lang L] PATH "
    "JSON: sends one signed request through the client's transport and prints "
    "{\"ok\",\"msg\",\"data\"} (the decrypted payload), or {\"loginExpired\",\"msg\"} for 4002",
    Api);

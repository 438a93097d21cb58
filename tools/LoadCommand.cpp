// tilestack-tool load: virtual players doing what real ones do against a game server on this
// machine, for a bounded time and request count, with throughput, p50/p95/p99 per endpoint and
// every error (grouped) as JSON on standard output and a progress line on standard error.
//
// Each player has its own account, device and keep-alive connection, signs in once and keeps its
// token, then plays rounds (the mix; docs/PERFORMANCE.md describes it):
//   three home reads   GetDiamondBalance, GetGameLevel2 (which names the level to play next),
//                      GetUserToBeWithdrawnCount
//   a play             StartGame of that level (the stake), two undo props (TandleConsumableProps),
//                      then PassGame with a winning order found by the levels solver on the layout
//                      the server sent (--pass-percent of the plays) or GameFail
// A player whose levels are all cleared today, or whose money no longer covers the stake, signs up
// a fresh account when --picture-code is given (the server's fixed picture code), else goes on
// with home reads only.
//
// With --acks FILE every acknowledged play movement is written as a line of tab-separated
// fields: account, kind (stake, prop, pass, fail), the play's id, and the prop's type (0 for the
// others). A crash test compares it with the store.

#include <toml++/toml.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <latch>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/JsonHelper.h"
#include "core/JsonWriter.h"
#include "levels/Solver.h"
#include "records/Api.h"
#include "records/GameLayout.h"
#include "records/account.h"
#include "records/game.h"
#include "records/game_play.h"
#include "records/home.h"
#include "records/wallet.h"
#include "tools/Command.h"
#include "tools/LoadClient.h"

namespace {

using ts::tool::Args;
using ts::tool::BadInput;
using Clock = std::chrono::steady_clock;

constexpr const char* kName = "load";
constexpr int kOk = 200;
constexpr int kRefused = 1;
constexpr int kStakeNotCovered = 101;
constexpr int kMaxPlayers = 1024;
constexpr int kMaxSeconds = 3600;
constexpr int kMaxSignUps = 1000;  // fresh accounts one player may make in a run
constexpr auto kTransportBackoff = std::chrono::milliseconds(50);
constexpr auto kSignInLimit = std::chrono::seconds(120);

struct Options {
    std::string url;
    ts::tool::LoadEndpoint endpoint;
    std::string iv;
    int players = 8;
    int seconds = 10;
    int passPercent = 50;
    std::optional<std::string> pictureCode;
    std::string accounts = "load";
    std::string password = "load-pass-1";
    std::optional<std::string> acksFile;
    std::int64_t maxRequests = 10'000'000;
    std::uint32_t seed = 1;
};

std::atomic<bool> g_interrupted{false};

void OnInterrupt(int) {
    g_interrupted = true;
}

std::string ReadSecretFile(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return {};
    }
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

// The client's settings file, as scripts/local-server.sh writes it: the server URL, the CA bundle
// (relative to the file) and the signing secret and IV.
std::optional<std::string> ReadClientSettings(const std::string& path, Options& options) {
    toml::table table;
    try {
        table = toml::parse_file(path);
    } catch (const toml::parse_error& error) {
        return path + ": " + std::string(error.description());
    }
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (options.url.empty()) options.url = table["server"]["release_url"].value_or(std::string());
    if (options.endpoint.caFile.empty()) {
        if (auto ca = table["server"]["ca_bundle"].value<std::string>()) {
            options.endpoint.caFile =
                std::filesystem::path(*ca).is_absolute() ? *ca : (folder / *ca).string();
        }
    }
    if (options.endpoint.secret.empty())
        options.endpoint.secret = table["signing"]["secret"].value_or(std::string());
    if (options.iv.empty()) options.iv = table["signing"]["iv"].value_or(std::string());
    return std::nullopt;
}

std::optional<std::string> ParseNumber(const std::string& flag, const std::string& text, std::int64_t low,
                                       std::int64_t high, std::int64_t& out) {
    std::size_t used = 0;
    try {
        out = std::stoll(text, &used);
    } catch (...) {
        used = 0;
    }
    if (used == 0 || used != text.size() || out < low || out > high)
        return flag + ": expected a whole number from " + std::to_string(low) + " to " + std::to_string(high);
    return std::nullopt;
}

std::optional<std::string> Parse(const Args& args, Options& options) {
    std::optional<std::string> settings, secretFile, ivFile;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (i + 1 >= args.size()) return flag + " needs a value (see tilestack-tool --help)";
        const std::string& value = args[++i];
        std::int64_t number = 0;
        std::optional<std::string> error;
        if (flag == "--server") {
            options.url = value;
        } else if (flag == "--ca") {
            options.endpoint.caFile = value;
        } else if (flag == "--settings") {
            settings = value;
        } else if (flag == "--secret-file") {
            secretFile = value;
        } else if (flag == "--iv-file") {
            ivFile = value;
        } else if (flag == "--players") {
            if (!(error = ParseNumber(flag, value, 1, kMaxPlayers, number))) options.players = int(number);
        } else if (flag == "--seconds") {
            if (!(error = ParseNumber(flag, value, 1, kMaxSeconds, number))) options.seconds = int(number);
        } else if (flag == "--pass-percent") {
            if (!(error = ParseNumber(flag, value, 0, 100, number))) options.passPercent = int(number);
        } else if (flag == "--max-requests") {
            if (!(error = ParseNumber(flag, value, 1, 1'000'000'000, number))) options.maxRequests = number;
        } else if (flag == "--timeout") {
            if (!(error = ParseNumber(flag, value, 1, 120, number)))
                options.endpoint.timeoutSeconds = int(number);
        } else if (flag == "--seed") {
            if (!(error = ParseNumber(flag, value, 0, 0xffffffffLL, number)))
                options.seed = std::uint32_t(number);
        } else if (flag == "--picture-code") {
            options.pictureCode = value;
        } else if (flag == "--accounts") {
            if (value.empty() || value.size() > 32 || value.find_first_of("@ \t") != std::string::npos)
                return "--accounts: a prefix of 1 to 32 characters without '@' or blanks";
            options.accounts = value;
        } else if (flag == "--password") {
            options.password = value;
        } else if (flag == "--acks") {
            options.acksFile = value;
        } else {
            return "unknown option " + flag + " (see tilestack-tool --help)";
        }
        if (error) return error;
    }
    std::string error;
    if (secretFile) options.endpoint.secret = ReadSecretFile(*secretFile, error);
    if (ivFile && error.empty()) options.iv = ReadSecretFile(*ivFile, error);
    if (!error.empty()) return error;
    if (settings) {
        if (auto failed = ReadClientSettings(*settings, options)) return failed;
    }
    if (options.url.empty()) return "--server URL (or --settings FILE) is required";
    if (options.endpoint.caFile.empty()) return "--ca FILE (or --settings FILE) is required";
    if (options.endpoint.secret.empty() || options.iv.empty())
        return "the signing secret and IV are required (--settings FILE, or --secret-file and --iv-file)";
    if (!std::filesystem::is_regular_file(options.endpoint.caFile))
        return "--ca: no such file " + options.endpoint.caFile;

    // https://HOST:PORT, HOST a loopback name or address (IPv6 in brackets).
    if (!options.url.starts_with("https://")) return "--server must be an https:// URL";
    std::string rest = options.url.substr(8);
    while (!rest.empty() && rest.back() == '/') rest.pop_back();
    if (rest.find('/') != std::string::npos) return "--server: expected https://HOST:PORT without a path";
    const auto colon = rest.rfind(':');
    std::string host = rest, port = "443";
    if (colon != std::string::npos && rest.find(']', colon) == std::string::npos) {
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
    }
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    std::int64_t portNumber = 0;
    if (auto failed = ParseNumber("--server port", port, 1, 65535, portNumber)) return failed;
    if (!ts::tool::IsLoopbackHost(host))
        return "--server: " + host + " is not a loopback address; the load tool only talks to this machine";
    options.endpoint.host = host;
    options.endpoint.port = int(portNumber);
    auto crypto = ts::CryptoSettings::Create(options.endpoint.secret, options.iv);
    if (!crypto) return "signing settings: " + crypto.error();
    options.endpoint.crypto = *crypto;
    return std::nullopt;
}

// What one player saw; merged into the report at the end.
struct Tally {
    std::map<std::string, std::vector<float>> latencyMs;  // per endpoint, every answered request
    std::map<std::string, std::int64_t> ok;
    std::map<std::string, std::int64_t> errors;  // "Endpoint: what" → count
    std::vector<std::string> acks;
    std::int64_t signUps = 0, logins = 0, plays = 0, passes = 0, fails = 0;
};

// What the players share. The run has two phases: every player signs in (bounded by
// kSignInLimit), then the timed mix runs for --seconds from the moment the last one is ready, so
// the figures measure play, not a crowd of first logins.
struct Shared {
    Shared(const Options& options)
        : options(options), deadline(Clock::now() + kSignInLimit), signedIn(options.players) {}

    const Options& options;
    Clock::time_point deadline;  // set anew, before `go` opens, for the timed phase
    std::atomic<std::int64_t> requests{0};
    std::atomic<std::int64_t> errors{0};
    std::atomic<bool> stop{false};
    std::latch signedIn;  // counted down by each player once signed in (or given up)
    std::latch go{1};     // opened by the main thread when the timed phase starts

    bool Stopping() {
        if (stop || g_interrupted || Clock::now() >= deadline || requests >= options.maxRequests) stop = true;
        return stop;
    }
};

// The pictures of the cleared triples in clearing order, for taps that win the level.
std::vector<int> ClearOrder(const ts::levels::Layout& layout,
                            const std::vector<ts::levels::TileIndex>& taps) {
    std::map<int32_t, int> inTray;
    std::vector<int> cleared;
    for (ts::levels::TileIndex index : taps) {
        const ts::levels::LayoutTile* tile = ts::levels::TileAt(layout, index);
        if (!tile) return {};
        if (++inTray[tile->Mold] == 3) {
            inTray[tile->Mold] = 0;
            cleared.push_back(tile->Mold);
        }
    }
    return cleared;
}

class Player {
public:
    Player(Shared& shared, int index)
        : shared_(shared),
          index_(index),
          client_(shared.options.endpoint, "load-" + shared.options.accounts + "-" + std::to_string(index)),
          random_(shared.options.seed * 7919u + static_cast<std::uint32_t>(index)) {}

    Tally Run() {
        while (!signedIn_ && !shared_.Stopping()) {
            signedIn_ = SignIn();
            if (!signedIn_ && !serverAway_) break;
        }
        shared_.signedIn.count_down();
        shared_.go.wait();
        while (!shared_.Stopping()) {
            if (!signedIn_) {
                signedIn_ = SignIn();
                // Refused: this player cannot go on. Unreachable: tried again after the pause.
                if (!signedIn_ && !serverAway_) break;
                continue;
            }
            Round();
        }
        return std::move(tally_);
    }

private:
    std::string Account() const {
        std::string name = shared_.options.accounts + "-" + std::to_string(index_);
        if (generation_ > 0) name += "-" + std::to_string(generation_);
        return name + "@load.example";
    }

    // One timed request; every answer other than success is counted under its endpoint.
    // A refusal (envelope code 1) counts as an answer, not an error, where `refusalExpected`.
    ts::tool::LoadAnswer Call(const std::string& endpoint, std::string_view path, const std::string& body,
                              bool refusalExpected = false) {
        const auto start = Clock::now();
        ts::tool::LoadAnswer answer = client_.Post(path, body);
        const float ms = std::chrono::duration<float, std::milli>(Clock::now() - start).count();
        ++shared_.requests;
        serverAway_ = answer.http == 0;
        if (answer.http != 0) tally_.latencyMs[endpoint].push_back(ms);
        if (answer.code == kOk) {
            ++tally_.ok[endpoint];
        } else if (!(refusalExpected && answer.code == kRefused)) {
            std::string what = answer.http == 0   ? answer.msg
                               : answer.code == 0 ? "HTTP " + std::to_string(answer.http) + " " + answer.msg
                                                  : std::to_string(answer.code) + " " + answer.msg;
            Error(endpoint + ": " + what);
            // A server that is gone (restarting, say) is tried again after a pause, as a real
            // client would, instead of in a tight loop.
            if (answer.http == 0) std::this_thread::sleep_for(kTransportBackoff);
        }
        return answer;
    }

    void Error(const std::string& what) {
        ++shared_.errors;
        ++tally_.errors[what];
    }

    void Ack(const char* kind, std::int64_t play, int type = 0) {
        tally_.acks.push_back(Account() + "\t" + kind + "\t" + std::to_string(play) + "\t" +
                              std::to_string(type));
    }

    // Logs in with the player's account, or signs it up when it does not exist yet.
    bool SignIn() {
        client_.token.clear();
        ts::LoginReq login;
        login.Account = Account();
        login.Password = shared_.options.password;
        login.AccountType = "Email";
        // An account not made yet is refused like a wrong password; sign-up follows.
        const bool signUpPossible = shared_.options.pictureCode.has_value();
        auto answer = Call("Login", ts::Api::Login, ts::JsonHelper::ToJson(login), signUpPossible);
        if (answer.code != kOk && shared_.options.pictureCode && !shared_.Stopping()) {
            if (!client_.FetchPictureCode()) {
                Error("ValidationImg: no picture code");
                serverAway_ = true;
                std::this_thread::sleep_for(kTransportBackoff);
                return false;
            }
            ts::RegisterReq req;
            req.UserName = Account();
            req.RegisterType = "Email";
            req.PassWord = shared_.options.password;
            req.Code = *shared_.options.pictureCode;
            answer = Call("Registere", ts::Api::Registere, ts::JsonHelper::ToJson(req));
            if (answer.code == kOk) ++tally_.signUps;
        } else if (answer.code == kOk) {
            ++tally_.logins;
        }
        if (answer.code != kOk || !answer.payload) return false;
        auto bean = ts::JsonHelper::FromJson<ts::LoginResultBean>(*answer.payload);
        if (!bean || bean->Token.empty()) return false;
        client_.token = bean->Token;
        return true;
    }

    // Nothing left to play on this account: a fresh one when sign-ups are possible.
    void NextAccount() {
        if (!shared_.options.pictureCode || generation_ >= kMaxSignUps) return;
        ++generation_;
        signedIn_ = SignIn();
    }

    void Round() {
        Call("GetDiamondBalance", ts::Api::GetDiamondBalance, R"({"LevelNum":0})");
        auto levels = Call("GetGameLevel2", ts::Api::GetGameLevel2, "{}");
        Call("GetUserToBeWithdrawnCount", ts::Api::GetUserToBeWithdrawnCount, "{}");
        if (levels.code != kOk || !levels.payload || shared_.Stopping()) return;
        auto list = ts::JsonHelper::FromJson<ts::GameLevel2Bean>(*levels.payload);
        if (!list) {
            Error("GetGameLevel2: unreadable payload");
            return;
        }
        if (list->IsAllLevelPass() || list->levelNum <= 0) {
            NextAccount();
            return;
        }
        ts::StartGameReq start;
        start.LevelNum = list->levelNum;
        auto started = Call("StartGame", ts::Api::StartGame, ts::JsonHelper::ToJson(start));
        if (started.code == kStakeNotCovered) {
            NextAccount();
            return;
        }
        if (started.code != kOk || !started.payload) return;
        auto layoutBean = ts::JsonHelper::FromJson<ts::GameLevelDataBean>(*started.payload);
        if (!layoutBean) {
            Error("StartGame: unreadable layout");
            return;
        }
        const std::int64_t play = layoutBean->OrderId;
        ++tally_.plays;
        Ack("stake", play);

        for (int use = 0; use < 2; ++use) {
            ts::ConsumablePropsReq prop;
            prop.GameRecordId = layoutBean->OrderId;
            prop.Type = static_cast<int>(ts::PropsType::Revoke);
            auto answer =
                Call("TandleConsumableProps", ts::Api::TandleConsumableProps, ts::JsonHelper::ToJson(prop));
            if (answer.code == kOk && answer.payload) {
                auto bean = ts::JsonHelper::FromJson<ts::ConsumbalePropsRsultBean>(*answer.payload);
                if (bean && bean->StatusCode == 0) Ack("prop", play, prop.Type);
            }
        }

        std::vector<int> order;
        if (static_cast<int>(random_() % 100) < shared_.options.passPercent) {
            const ts::levels::Layout layout = ts::ToLayout(*layoutBean);
            const ts::levels::SolveResult plan = ts::levels::Solve(layout);
            if (plan.status == ts::levels::SolveStatus::Solved) order = ClearOrder(layout, plan.taps);
        }
        if (!order.empty()) {
            ts::PassGameReq pass;
            pass.OrderId = layoutBean->OrderId;
            pass.PassLevelData = order;
            if (Call("PassGame", ts::Api::PassGame, ts::JsonHelper::ToJson(pass)).code == kOk) {
                ++tally_.passes;
                Ack("pass", play);
            }
        } else {
            ts::GameOverReq fail;
            fail.OrderId = layoutBean->OrderId;
            if (Call("GameFail", ts::Api::GameOver, ts::JsonHelper::ToJson(fail)).code == kOk) {
                ++tally_.fails;
                Ack("fail", play);
            }
        }
    }

    Shared& shared_;
    int index_;
    int generation_ = 0;
    bool signedIn_ = false;
    bool serverAway_ = false;  // the last request got no answer at all
    ts::tool::LoadClient client_;
    std::mt19937 random_;
    Tally tally_;
};

double Percentile(const std::vector<float>& sorted, double p) {
    if (sorted.empty()) return 0;
    const std::size_t at = std::min(sorted.size() - 1, static_cast<std::size_t>(p * double(sorted.size())));
    return sorted[at];
}

void Progress(Shared& shared, Clock::time_point start, std::atomic<bool>& done) {
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    const auto every = std::chrono::seconds(terminal ? 1 : 5);
    auto next = start + every;
    std::int64_t lastRequests = 0;
    auto lastTime = start;
    while (!done) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto now = Clock::now();
        if (now < next) continue;
        next += every;
        const std::int64_t requests = shared.requests;
        const double rate =
            double(requests - lastRequests) / std::chrono::duration<double>(now - lastTime).count();
        lastRequests = requests;
        lastTime = now;
        std::ostringstream line;
        line << "load: " << std::chrono::duration_cast<std::chrono::seconds>(now - start).count() << " s, "
             << requests << " requests, " << std::lround(rate) << " req/s, " << shared.errors << " errors";
        std::cerr << (terminal ? "\r" : "") << line.str() << (terminal ? "   " : "\n") << std::flush;
    }
    if (terminal) std::cerr << "\n";
}

int Load(const Args& args) {
    Options options;
    if (auto error = Parse(args, options)) return BadInput(kName, *error);
    std::ofstream acks;
    if (options.acksFile) {
        acks.open(*options.acksFile, std::ios::binary | std::ios::trunc);
        if (!acks) return BadInput(kName, "--acks: cannot write " + *options.acksFile);
    }

    Shared shared(options);
    g_interrupted = false;
    auto previousInt = std::signal(SIGINT, OnInterrupt);
    auto previousTerm = std::signal(SIGTERM, OnInterrupt);
    // A server that dies mid-request closes the socket under a TLS write: an error of that
    // request, not the end of the run.
    auto previousPipe = std::signal(SIGPIPE, SIG_IGN);

    const auto start = Clock::now();
    std::vector<Tally> tallies(options.players);
    std::vector<std::thread> threads;
    std::atomic<bool> done{false};
    std::thread progress([&] { Progress(shared, start, done); });
    for (int i = 0; i < options.players; ++i) {
        threads.emplace_back([&, i] { tallies[i] = Player(shared, i).Run(); });
    }
    shared.signedIn.wait();
    const auto timedStart = Clock::now();
    const double signInSeconds = std::chrono::duration<double>(timedStart - start).count();
    const std::int64_t signInRequests = shared.requests;
    shared.deadline = timedStart + std::chrono::seconds(options.seconds);
    shared.go.count_down();
    for (auto& thread : threads) thread.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - timedStart).count();
    const std::int64_t requests = shared.requests - signInRequests;
    done = true;
    progress.join();
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    std::signal(SIGPIPE, previousPipe);

    Tally all;
    for (auto& tally : tallies) {
        for (auto& [name, values] : tally.latencyMs) {
            auto& into = all.latencyMs[name];
            into.insert(into.end(), values.begin(), values.end());
        }
        for (auto& [name, count] : tally.ok) all.ok[name] += count;
        for (auto& [what, count] : tally.errors) all.errors[what] += count;
        for (auto& line : tally.acks) acks << line << "\n";
        all.signUps += tally.signUps;
        all.logins += tally.logins;
        all.plays += tally.plays;
        all.passes += tally.passes;
        all.fails += tally.fails;
    }
    if (acks.is_open()) {
        acks.flush();
        if (!acks) std::cerr << "tilestack-tool load: writing " << *options.acksFile << " failed\n";
    }

    std::int64_t answered = 0;
    ts::JsonWriter out;
    out.StartObject();
    out.Key("server");
    out.String(options.url);
    out.Key("players");
    out.Int(options.players);
    out.Key("sign_in_seconds");
    out.Double(signInSeconds);
    out.Key("seconds");
    out.Double(elapsed);
    out.Key("cores");
    out.Int(std::thread::hardware_concurrency());
    out.Key("requests");
    out.Int(requests);
    out.Key("throughput");
    out.Double(double(requests) / elapsed);
    out.Key("endpoints");
    out.StartObject();
    for (auto& [name, values] : all.latencyMs) {
        std::sort(values.begin(), values.end());
        answered += static_cast<std::int64_t>(values.size());
        out.Key(name);
        out.StartObject();
        out.Key("answered");
        out.Int(static_cast<std::int64_t>(values.size()));
        out.Key("ok");
        out.Int(all.ok[name]);
        out.Key("per_second");
        out.Double(double(values.size()) / elapsed);
        out.Key("p50_ms");
        out.Double(Percentile(values, 0.50));
        out.Key("p95_ms");
        out.Double(Percentile(values, 0.95));
        out.Key("p99_ms");
        out.Double(Percentile(values, 0.99));
        out.Key("max_ms");
        out.Double(values.empty() ? 0 : values.back());
        out.EndObject();
    }
    out.EndObject();
    out.Key("errors");
    out.StartArray();
    std::vector<std::pair<std::string, std::int64_t>> errors(all.errors.begin(), all.errors.end());
    std::sort(errors.begin(), errors.end(), [](auto& a, auto& b) { return a.second > b.second; });
    std::int64_t errorCount = 0;
    for (const auto& [what, count] : errors) {
        errorCount += count;
        out.StartObject();
        out.Key("what");
        out.String(what);
        out.Key("count");
        out.Int(count);
        out.EndObject();
    }
    out.EndArray();
    out.Key("players_seen");
    out.StartObject();
    for (const auto& [key, value] :
         std::initializer_list<std::pair<const char*, std::int64_t>>{{"logins", all.logins},
                                                                     {"sign_ups", all.signUps},
                                                                     {"plays", all.plays},
                                                                     {"passes", all.passes},
                                                                     {"fails", all.fails}}) {
        out.Key(key);
        out.Int(value);
    }
    out.EndObject();
    out.EndObject();
    std::cout << out.Text() << std::endl;
    std::cerr << "load: " << requests << " requests in " << std::lround(elapsed) << " s ("
              << std::lround(double(requests) / elapsed) << " req/s) after " << std::lround(signInSeconds)
              << " s of sign-ins, " << errorCount << " errors" << (g_interrupted ? " (interrupted)" : "")
              << "\n";
    if (answered == 0) return 1;
    return errorCount == 0 ? 0 : 1;
}

}  // namespace

TILESTACK_TOOL_COMMAND(
    "load",
    "--server https://HOST:PORT --ca FILE (--settings FILE | --secret-file FILE --iv-file FILE) "
    "[--players N] [--seconds S] [--pass-percent P] [--picture-code C] [--accounts PREFIX] "
    "[--password P] [--acks FILE] [--max-requests N] [--timeout S] [--seed N]: virtual players "
    "(log in, home reads, start, props, pass or fail) against a server on this machine; prints "
    "throughput, p50/p95/p99 per endpoint and grouped errors as JSON (exit 1 when any request failed)",
    Load);

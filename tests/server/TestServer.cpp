#include "tests/server/TestServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "engine/Encoding.h"
#include "levels/LevelGenerator.h"
#include "levels/Play.h"
#include "net/EncryptionUtils.h"
#include "net/RequestSignature.h"
#include "records/Api.h"
#include "records/account.h"
#include "records/base.h"
#include "records/game.h"
#include "records/game_play.h"
#include "server/Credentials.h"

namespace ts::server::testing {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::filesystem::path FreshDir(const char* prefix) {
    std::random_device random;
    auto dir = std::filesystem::temp_directory_path() /
               (std::string(prefix) + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(dir);
    return dir;
}

// The URI `uri` with its database name replaced: postgresql://host/NAME?params.
std::string WithDatabase(const std::string& uri, const std::string& name) {
    const std::size_t scheme = uri.find("://");
    if (scheme == std::string::npos) throw std::runtime_error("not a PostgreSQL URI: " + uri);
    const std::size_t query = uri.find('?', scheme + 3);
    const std::size_t slash = uri.find('/', scheme + 3);
    const std::size_t hostEnd = slash != std::string::npos && (query == std::string::npos || slash < query)
                                    ? slash
                                    : (query == std::string::npos ? uri.size() : query);
    return uri.substr(0, hostEnd) + "/" + name + (query == std::string::npos ? "" : uri.substr(query));
}

std::string ClusterUri() {
    const std::string store = std::getenv("TILESTACK_TEST_STORE");
    if (store.starts_with("postgresql:")) {
        std::string uri = ReadFile(store.substr(std::string_view("postgresql:").size()));
        while (!uri.empty() && (uri.back() == '\n' || uri.back() == ' ')) uri.pop_back();
        if (uri.empty()) throw std::runtime_error("no cluster URI in " + store);
        return uri;
    }
    const char* uri = std::getenv("TILESTACK_PG_URI");
    if (!uri || !*uri) throw std::runtime_error("TILESTACK_TEST_STORE=postgresql needs $TILESTACK_PG_URI");
    return uri;
}

}  // namespace

const LocalSecrets& LocalSecrets::Get() {
    static const LocalSecrets secrets = [] {
        const std::filesystem::path data =
            std::filesystem::path(TILESTACK_BUILD_DIR) / "tests" / "server" / "data";
        std::filesystem::create_directories(data);
        // Test processes run in parallel; the lock lets one of them make the files.
        const std::string command = "flock '" + (data / "setup.lock").string() +
                                    "' env TILESTACK_DATA_DIR='" + data.string() +
                                    "' bash '" TILESTACK_SOURCE_DIR "/scripts/local-setup.sh' >/dev/null";
        if (std::system(command.c_str()) != 0) throw std::runtime_error("scripts/local-setup.sh failed");
        LocalSecrets s;
        s.dir = data / "local-server";
        s.secret = ReadFile(s.dir / "secret");
        s.iv = ReadFile(s.dir / "iv");
        s.codeKey = ReadFile(s.dir / "code-key");
        s.idpKey = ReadFile(s.dir / "idp-key.pem");
        auto crypto = CryptoSettings::Create(s.secret, s.iv);
        if (!crypto) throw std::runtime_error("local secrets: " + crypto.error());
        s.crypto = *crypto;
        return s;
    }();
    return secrets;
}

TestServer::TestServer(TestServerOptions options) {
    if (!InitCredentials()) throw std::runtime_error("libsodium");
    const auto& secrets = LocalSecrets::Get();
    auto economy = LoadEconomy(options.economyToml, "test economy");
    if (!economy) throw std::runtime_error(economy.error());
    // The ready account, as a local server's password file gives it one.
    if (economy->demoPassword.empty()) economy->demoPassword = "ready-account-password";
    GameServerSettings settings;
    settings.store = options.sharedStore ? *options.sharedStore : store_.Location();
    settings.crypto = secrets.crypto;
    settings.maxBodyBytes = options.maxBodyBytes;
    settings.fixedPictureCode = std::string(kPictureCode);
    settings.identity.signingKeyPem = secrets.idpKey;
    settings.identity.serve = true;
    settings.pictureCodeKey = secrets.codeKey;
    if (options.adjust) options.adjust(settings);
    auto game = GameServer::Create(std::move(settings), std::move(*economy));
    if (!game) throw std::runtime_error(game.error());
    game_ = std::move(*game);
    if (auto status = game_->SeedDemoAccount(); !status) throw std::runtime_error(status.error());

    https_ = std::make_unique<HttpsServer>([this](const HttpRequest& r) { return game_->HandlePost(r); },
                                           [this](const HttpRequest& r) { return game_->HandleGet(r); });
    https_->SetErrorAnswer([](int status, const HttpRequest&) {
        HttpAnswer answer;
        answer.body = GameServer::FailureEnvelope(status, RefusalText(status));
        return answer;
    });
    HttpsServerConfig config;
    config.port = 0;
    config.certFile = (secrets.dir / "server.pem").string();
    config.keyFile = (secrets.dir / "server.key").string();
    config.maxBodyBytes = options.maxBodyBytes;
    config.threads = options.threads;
    config.queueLimit = options.queueLimit;
    config.maxConnections = options.maxConnections;
    config.requestDeadline = options.requestDeadline;
    config.idleTimeout = options.idleTimeout;
    config.trustedProxies = options.trustedProxies;
    if (auto status = https_->Bind(config); !status) throw std::runtime_error(status.error());
    // The certificate names localhost.
    game_->SetPublicUrl("https://localhost:" + std::to_string(https_->Port()));
    thread_ = std::thread([this] { https_->Run(); });
}

TestServer::~TestServer() {
    https_->Stop();
    if (thread_.joinable()) thread_.join();
    https_.reset();
    game_.reset();
}

std::unique_ptr<Database> TestServer::OpenStore() const {
    auto db = Database::Open(Store());
    if (!db) throw std::runtime_error(db.error());
    return std::move(*db);
}

bool ScratchStore::OnPostgres() {
    const char* store = std::getenv("TILESTACK_TEST_STORE");
    return store && std::string_view(store).starts_with("postgresql");
}

ScratchStore::ScratchStore() {
    dir_ = FreshDir("tilestack-server-test-");
    if (!OnPostgres()) {
        location_ = StoreLocation::SqliteFile((dir_ / "server.db").string());
        return;
    }
    adminUri_ = ClusterUri();
    // Named after the folder, so tests running at once never meet.
    database_ = "test_" + dir_.filename().string().substr(std::string_view("tilestack-server-test-").size());
    std::replace(database_.begin(), database_.end(), '-', '_');
    if (auto status = OpenAdmin()->ExecScript(("CREATE DATABASE " + database_).c_str()); !status)
        throw std::runtime_error("cannot create the test database: " + status.error());
    location_ = StoreLocation{StoreKind::Postgres, WithDatabase(adminUri_, database_)};
}

ScratchStore::~ScratchStore() {
    if (!database_.empty()) {
        if (auto admin = Database::Open(StoreLocation{StoreKind::Postgres, adminUri_}))
            (void)(*admin)->ExecScript(("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)").c_str());
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

std::unique_ptr<Database> ScratchStore::Open() const {
    auto db = Database::Open(location_);
    if (!db) throw std::runtime_error(db.error());
    return std::move(*db);
}

std::unique_ptr<Database> ScratchStore::OpenAdmin() const {
    auto db = Database::Open(StoreLocation{StoreKind::Postgres, adminUri_});
    if (!db) throw std::runtime_error(db.error());
    return std::move(*db);
}

TestClient::TestClient(int port, std::string device) : device_(std::move(device)) {
    http_ = std::make_unique<httplib::SSLClient>("localhost", port);
    http_->set_ca_cert_path(LocalSecrets::Get().Ca().c_str());
    http_->enable_server_certificate_verification(true);
    http_->set_address_family(AF_INET);
    http_->set_keep_alive(true);
    http_->set_tcp_nodelay(true);
    http_->set_connection_timeout(5, 0);
    http_->set_read_timeout(30, 0);
}

TestClient::~TestClient() = default;

std::string TestClient::Authorization(std::optional<std::int64_t> timestampMs,
                                      std::optional<std::string_view> secret) {
    const std::int64_t timestamp = timestampMs ? *timestampMs : timestamps_.Next(NowMs());
    return RequestSignature::Authorization(token, "1.0.0", timestamp, device_,
                                           secret.value_or(LocalSecrets::Get().secret));
}

Answer TestClient::Read(int http, std::string body) const {
    Answer answer;
    answer.http = http;
    answer.body = std::move(body);
    auto envelope = JsonHelper::FromJson<BaseBean<std::optional<std::string>>>(answer.body);
    if (!envelope) return answer;
    answer.code = envelope->success;
    answer.msg = envelope->msg;
    if (envelope->data) {
        auto bytes = Base64Decode(*envelope->data);
        if (!bytes) return answer;
        auto plain = EncryptionUtils::Des3DecodeCBC(LocalSecrets::Get().crypto, *bytes);
        if (plain) answer.payload = *plain;
    }
    return answer;
}

Answer TestClient::Post(std::string_view path, std::string_view body, std::optional<std::int64_t> timestampMs,
                        std::optional<std::string_view> secret) {
    return PostRaw(path, body,
                   {{"Accept", "application/json"},
                    {"Language", language},
                    {"Authorization", Authorization(timestampMs, secret)},
                    {"Imei", device_}});
}

Answer TestClient::PostRaw(std::string_view path, std::string_view body,
                           const std::map<std::string, std::string>& headers) {
    httplib::Headers list;
    for (const auto& [name, value] : headers) list.emplace(name, value);
    auto result = http_->Post(std::string(path), list, std::string(body), "application/json;charset=utf-8");
    if (!result) return Answer{};
    return Read(result->status, result->body);
}

std::pair<int, std::string> TestClient::GetPictureCode(std::optional<std::string_view> secret) {
    // As the client does: the Authorization value stands unescaped in the query.
    const std::string path =
        "/api/v1/tool/ValidationImg?Authorization=" + Authorization({}, secret) + "&imei=" + device_;
    auto result = http_->Get(path);
    if (!result) return {0, ""};
    return {result->status, result->body};
}

std::string TestServer::IdToken(const std::string& platform, const std::string& userId) {
    auto token = game_->Identity().IssueIdToken(platform, userId, game_->IssuerBase(), NowMs());
    return token ? *token : std::string();
}

std::vector<int> WinningReport(const GameServer& game, int level) {
    auto generated = game.LevelOfDay(level, NowMs() / 86'400'000);
    if (!generated) return {};
    auto result = levels::PlayTaps((*generated)->layout, (*generated)->plan);
    if (result.outcome != levels::PlayOutcome::Won) return {};
    return {result.clearedPictures.begin(), result.clearedPictures.end()};
}

Decimal TodaysReward(const GameServer& game, int level) {
    const LevelConfig* config = game.economy().Level(level);
    auto rated = game.LevelOfDay(level, NowMs() / 86'400'000);
    if (!config || !rated) return Decimal();
    return TermsOf(game.economy(), *config, (*rated)->rating, {}).reward;
}

Status TestClient::PassLevel(const GameServer& game, int level) {
    StartGameReq start;
    start.LevelNum = level;
    auto layout = Call<GameLevelDataBean>(Api::StartGame, start);
    if (!layout) return Fail("start of level " + std::to_string(level) + ": " + layout.error());
    PassGameReq pass;
    pass.OrderId = layout->OrderId;
    pass.PassLevelData = WinningReport(game, level);
    Answer answer = Post(Api::PassGame, JsonHelper::ToJson(pass));
    if (answer.code != 200) return Fail("pass of level " + std::to_string(level) + ": " + answer.msg);
    return {};
}

Status TestClient::Register(const std::string& account, const std::string& password,
                            const std::string& countryCode) {
    auto picture = GetPictureCode();
    if (picture.first != 200) return Fail("picture code: HTTP " + std::to_string(picture.first));
    RegisterReq req;
    req.UserName = account;
    req.RegisterType = account.find('@') != std::string::npos ? "Email" : "Phone";
    req.PassWord = password;
    req.Code = std::string(TestServer::kPictureCode);
    req.CountryCode = countryCode;
    auto bean = Call<LoginResultBean>("/api/v2/account/ConciseRegistere", req);
    if (!bean) return Fail(bean.error());
    token = bean->Token;
    return {};
}

}  // namespace ts::server::testing

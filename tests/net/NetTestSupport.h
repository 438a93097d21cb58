#pragma once
// What the transport tests share: a headless engine with the test platform, build settings
// that point at a loopback HTTPS peer, answers built like the server's, and a frame loop that
// runs until a condition holds.

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/JsonHelper.h"
#include "core/UserUtils.h"
#include "core/Utils.h"
#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/platform/Settings.h"
#include "engine/platform/TestDoubles.h"
#include "net/CryptoSettings.h"
#include "net/EncryptionUtils.h"
#include "net/HttpRestful.h"
#include "records/base.h"
#include "tests/net/HttpsPeer.h"
#include "tests/platform/TempFolder.h"
#include "tests/platform/TestCertificates.h"

namespace ts::test {

inline constexpr std::string_view kSecret = "AQIDBAUGBwgJCgsMDQ4PEBESExQVFhcY";
inline constexpr std::string_view kIv = "0102030405060708";

inline const CryptoSettings& PeerCrypto() {
    static const CryptoSettings settings = CryptoSettings::Create(kSecret, kIv).value();
    return settings;
}

// An envelope as the server writes it: the payload JSON encrypted and in Base64, or null.
inline std::string Envelope(int success, std::optional<std::string> payloadJson, std::string msg = "done") {
    BaseBean<std::optional<std::string>> envelope;
    envelope.success = success;
    envelope.msg = std::move(msg);
    if (payloadJson) envelope.data = EncryptionUtils::Des3EncodeCBC(PeerCrypto(), *payloadJson).value();
    return JsonHelper::ToJson(envelope);
}

inline Settings ClientSettings(const std::string& baseUrl, const std::filesystem::path& caFile) {
    const std::string toml = "[server]\nrelease_url = \"" + baseUrl + "\"\ndebug_url = \"" + baseUrl +
                             "\"\nca_bundle = \"" + caFile.string() + "\"\n[signing]\nsecret = \"" +
                             std::string(kSecret) + "\"\niv = \"" + std::string(kIv) +
                             "\"\n[debug]\nmode = true\n";
    return Settings::Parse(toml, "test.toml", Environment::FromMap({})).value();
}

// Collects the debug log for one test.
class LogCapture {
public:
    LogCapture() {
        Lines().clear();
        Log::SetSink([](Log::Level, std::string_view line) {
            std::lock_guard lock(Mutex());
            Lines().emplace_back(line);
        });
    }
    ~LogCapture() { Log::SetSink(nullptr); }
    std::vector<std::string> lines() const {
        std::lock_guard lock(Mutex());
        return Lines();
    }

private:
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
};

// A test with an engine, the test platform and a peer answering through `respond`.
class NetTest : public ::testing::Test {
protected:
    NetTest()
        : certs_(TestCertificates::Create(folder_.path(), "DNS:localhost")),
          peer_(certs_.certFile, certs_.keyFile,
                [this](const PeerRequest& request) { return Respond(request); }) {
        engine_.CreateScene("GameMainScene");
        Utils::SetBuildSettings(ClientSettings(peer_.Url(), certs_.caFile));
        engine_.services().Provide<SceneChanger>(std::make_unique<SceneChanger>(
            SceneChanger{[this](std::string_view scene) { loadedScenes_.emplace_back(scene); }}));
    }
    ~NetTest() override {
        Utils::SetBuildSettings({});
        Log::SetDebugEnabled(false);
    }

    // What the peer answers from now on.
    void Answer(std::function<PeerAnswer(const PeerRequest&)> respond) {
        std::lock_guard lock(respondMutex_);
        respond_ = std::move(respond);
    }
    void Answer(PeerAnswer answer) {
        Answer([answer](const PeerRequest&) { return answer; });
    }

    // Runs frames until `done` holds, for at most five seconds of real time.
    template <typename Done>
    bool StepUntil(Done done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            driver_.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Runs frames for a while of real time (to show that nothing more arrives).
    void StepFor(std::chrono::milliseconds span) {
        const auto until = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < until) {
            driver_.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    PeerAnswer Respond(const PeerRequest& request) {
        std::lock_guard lock(respondMutex_);
        return respond_ ? respond_(request) : PeerAnswer{404, "", "text/plain"};
    }

    // Declared first, so that it outlives the peer's threads.
    std::mutex respondMutex_;
    std::function<PeerAnswer(const PeerRequest&)> respond_;
    TempFolder folder_;
    TestCertificates certs_;
    TestPlatform platform_;
    HttpsPeer peer_;
    Engine engine_;
    HeadlessDriver driver_{engine_};
    std::vector<std::string> loadedScenes_;
};

}  // namespace ts::test

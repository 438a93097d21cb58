// The remote-image loader against a loopback HTTPS peer: the memory cache within a run, the
// disk cache across runs (a new engine on the same data folder), damaged cache files fetched
// again, failing downloads that change nothing, and the two image components.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/AppUtil.h"
#include "core/Utils.h"
#include "engine/core/Engine.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/RawImage.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/platform/Settings.h"
#include "engine/platform/TestDoubles.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "tests/net/HttpsPeer.h"
#include "tests/platform/TempFolder.h"
#include "tests/platform/TestCertificates.h"
#include "ui/LoadImageHelper.h"
#include "ui/LoadImageMgr.h"

namespace fs = std::filesystem;

namespace ts {
namespace {

using test::PeerAnswer;
using test::PeerRequest;

// Binary mode keeps the bytes unchanged, which matters when they are compared or cut. A file that
// cannot be opened gives an empty string.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed before
// the function returns. The folder must already exist, because ofstream creates none.
void WriteAll(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// An 8 × 4 PNG of one colour.
std::string PngOf(Color color, const fs::path& scratch) {
    // Each call overwrites the same scratch file; only the returned bytes are kept.
    const fs::path file = scratch / "picture.png";
    EXPECT_TRUE(SavePng(*Texture::Solid(8, 4, color), file));
    return ReadAll(file);
}

// One run of the game: its platform on the shared data folder, an engine and a frame loop.
struct GameRun {
    explicit GameRun(const fs::path& data)
        : platform(TestPlatformOptions{.folders = {.persistentData = data, .streamingAssets = {}}}) {
        scene = &engine.CreateScene("Main");
    }
    // The order of these members matters: the engine is built after the platform and the driver
    // after the engine, and they are destroyed in reverse, so the platform outlasts both.
    TestPlatform platform;
    Engine engine;
    HeadlessDriver driver{engine};
    Scene* scene = nullptr;
};

// Keeps one HTTPS peer and one data folder for a whole test while the game run on top of them can
// be replaced. This is what lets a test tell the memory cache, which ends with a run, from the
// files, which stay.
class LoadImageMgrTest : public ::testing::Test {
protected:
    LoadImageMgrTest()
        : certs_(test::TestCertificates::Create(folder_.path(), "DNS:localhost")),
          peer_(certs_.certFile, certs_.keyFile,
                [this](const PeerRequest& request) { return Respond(request); }) {
        fs::create_directories(data_);
        // The peer's certificate is signed by a test authority, so the client is pointed to that
        // authority's file. The settings and both pictures are ready before the first run starts.
        const std::string toml = "[server]\nca_bundle = \"" + certs_.caFile.string() + "\"\n";
        Utils::SetBuildSettings(Settings::Parse(toml, "test.toml", Environment::FromMap({})).value());
        red_ = PngOf(Color{1, 0, 0, 1}, folder_.path());
        blue_ = PngOf(Color{0, 0, 1, 1}, folder_.path());
        StartRun();
    }
    ~LoadImageMgrTest() override {
        // The run ends first, while the peer and the folder it uses still exist. The build
        // settings are global, so they are put back to empty for later tests.
        run_.reset();
        peer_.Release();
        Utils::SetBuildSettings({});
    }

    void StartRun() {
        // The old run must be gone before the new one is built. Assigning make_unique directly
        // would construct the new platform and engine while the old ones were still alive.
        // Pointers into the old scene dangle from here on, so the three below are set anew.
        run_.reset();
        run_ = std::make_unique<GameRun>(data_);
        holder_ = run_->scene->CreateGameObject("Avatar");
        image_ = holder_->AddComponent<Image>();
        helper_ = holder_->AddComponent<LoadImageHelper>();
        run_->driver.Step();
    }

    PeerAnswer Respond(const PeerRequest& request) {
        std::lock_guard lock(mutex_);
        if (request.target == "/red.png") return {200, red_, "image/png"};
        if (request.target == "/blue.png") return {200, blue_, "image/png"};
        // The same bytes as /red.png, but the last field holds the answer back, so it misses the
        // 300 ms limit set in the failure test.
        if (request.target == "/slow.png") return {200, red_, "image/png", true};
        if (request.target == "/huge.png") return {200, std::string(600'000, 'x'), "image/png"};
        if (request.target == "/text") return {200, "<html>not a picture</html>", "text/html"};
        // Any other path, such as /gone.png, ends here as a 404.
        return {404, "missing", "text/plain"};
    }
    // Counts over the peer's whole life, across restarts of the game, unlike the loader's own
    // downloadCount.
    int Requests(const std::string& target) const {
        int n = 0;
        for (const auto& r : peer_.requests()) n += r.target == target ? 1 : 0;
        return n;
    }

    // Tests the condition before each frame, so one that already holds runs no frame at all. The
    // short sleep leaves time for the network between frames. Returns false once the limit has
    // passed.
    template <typename Done>
    bool StepUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            run_->driver.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Runs frames until the loader has nothing in flight and no routine of the helper runs on.
    void Settle() {
        // The condition is never true, so this runs frames for the full 60 ms and the false result
        // is expected.
        StepUntil([] { return false; }, std::chrono::milliseconds(60));
    }

    // Looked up through the current engine on each call, so after StartRun it gives the new run's
    // loader. Limits set on it do not carry over.
    LoadImageMgr& Mgr() { return LoadImageMgr::instance(run_->engine); }
    Color Shown() const {
        // Without a sprite or texture this gives a default colour, so ShowsRed also checks that
        // there is a sprite.
        return image_->sprite && image_->sprite->texture ? image_->sprite->texture->PixelAt(1, 1) : Color{};
    }
    bool ShowsRed() const { return image_->sprite && Shown().r > 0.9f && Shown().b < 0.1f; }
    std::string Url(const std::string& path) const { return peer_.Url() + path; }

    std::mutex mutex_;
    // Declared before the data path, the certificates and the peer, which are built from it in
    // turn, and so removed after them.
    test::TempFolder folder_;
    fs::path data_ = folder_.path() / "data";
    test::TestCertificates certs_;
    test::HttpsPeer peer_;
    std::string red_, blue_;
    std::unique_ptr<GameRun> run_;
    GameObject* holder_ = nullptr;
    Image* image_ = nullptr;
    LoadImageHelper* helper_ = nullptr;
};

TEST_F(LoadImageMgrTest, APictureIsDownloadedOnceAndReadFromItsFileAfterARestart) {
    const std::string url = Url("/red.png");
    helper_->LoadImage(image_, url);
    ASSERT_TRUE(StepUntil([&] { return ShowsRed(); }));
    EXPECT_EQ(Requests("/red.png"), 1);
    const fs::path file = data_ / "pics" / (AppUtil::MD5Encrypt(url) + ".png");
    EXPECT_EQ(LoadImageMgr::CacheFile(url), file);
    ASSERT_TRUE(fs::is_regular_file(file)) << "the download is kept as a PNG named by the URL's digest";
    EXPECT_TRUE(Texture::LoadFile(file));

    // In the same run the memory answers at once, without a frame.
    int answered = 0;
    helper_->StartCoroutine(Mgr().LoadImage(url, [&](TexturePtr t) { answered += t ? 1 : 0; }));
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(Mgr().downloadCount(), 1);

    // A new run on the same folder shows it from the file.
    StartRun();
    EXPECT_EQ(Mgr().cachedCount(), 0u) << "the memory cache starts empty";
    helper_->LoadImage(image_, url);
    ASSERT_TRUE(StepUntil([&] { return ShowsRed(); }));
    EXPECT_EQ(Requests("/red.png"), 1) << "no network request after the restart";
    // This count belongs to the new run and stays 0, while the peer's total of 1 comes from the
    // first run.
    EXPECT_EQ(Mgr().downloadCount(), 0);
    EXPECT_EQ(Mgr().cachedCount(), 1u);
    const Sprite& sprite = *image_->sprite;
    // The sprite covers the whole 8 × 4 picture and turns about its centre.
    EXPECT_EQ(sprite.rect.width, 8);
    EXPECT_EQ(sprite.rect.height, 4);
    EXPECT_EQ(sprite.pivot, Vector2::Half());
}

TEST_F(LoadImageMgrTest, ADamagedCacheFileIsFetchedAgainAndReplaced) {
    const std::string url = Url("/red.png");
    struct Case {
        const char* name;
        std::string bytes;
    };
    // A PNG's end chunk is 12 bytes: 4 for the length, 4 for the type, no data and 4 for the
    // checksum. Cutting 12 bytes thus keeps all the pixel data but leaves the file unfinished. The
    // last case is the reverse, a whole picture with more bytes behind it.
    const Case cases[] = {
        {"cut in half", red_.substr(0, red_.size() / 2)},
        {"cut before its end chunk", red_.substr(0, red_.size() - 12)},
        {"empty", ""},
        {"not a picture", "garbage that is no PNG at all"},
        {"another picture's bytes after the end", red_ + blue_},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new run empties the memory cache; otherwise, from the second case on, the picture
        // would come from memory and the damaged file would not be read. The new image also starts
        // without the red sprite of the case before.
        StartRun();
        const fs::path file = LoadImageMgr::CacheFile(url);
        WriteAll(file, c.bytes);
        // The peer's total grows with each case, so the check is for one request more than before.
        const int before = Requests("/red.png");
        helper_->LoadImage(image_, url);
        ASSERT_TRUE(StepUntil([&] { return ShowsRed(); }));
        EXPECT_EQ(Requests("/red.png"), before + 1);
        // The picture can be on screen before its file is in place, so some frames pass before the
        // file is read back.
        Settle();
        // These are the eight signature bytes that open every PNG.
        EXPECT_EQ(ReadAll(file).substr(0, 8), "\x89PNG\r\n\x1a\n");
        EXPECT_TRUE(Texture::LoadFile(file)) << "the file is whole again";
    }
    // No temporary file is left beside the cache files.
    for (const auto& entry : fs::directory_iterator(data_ / "pics"))
        EXPECT_EQ(entry.path().extension(), ".png") << entry.path();
}

TEST_F(LoadImageMgrTest, AFailedDownloadChangesNothing) {
    // The 600,000 bytes of /huge.png are well past this limit.
    Mgr().limits.maxBytes = 100'000;
    Mgr().limits.timeout = std::chrono::milliseconds(300);
    struct Case {
        const char* name;
        std::string url;
    };
    // The last three are refused for their scheme, not their content: the peer does serve
    // /red.png, but over HTTPS. The final path also uses ".." to step out of the pics folder.
    const Case cases[] = {
        {"not found", Url("/gone.png")},
        {"too large", Url("/huge.png")},
        {"too slow", Url("/slow.png")},
        {"not a picture", Url("/text")},
        {"plain http", "http://127.0.0.1:" + std::to_string(peer_.port()) + "/red.png"},
        {"a device file", "file://" + certs_.keyFile.string()},
        {"a file beside the cache", "file://" + (data_ / "pics" / "../prefs.png").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool ended = false, called = false;
        // The lambda captures nothing and takes all it needs as parameters, because the closure is
        // a temporary that is gone while the coroutine still runs. The flag is set after the
        // co_await, so it reports the end even when the callback is not called. Both flags outlive
        // the routine, since the test waits for the end.
        helper_->StartCoroutine([](LoadImageMgr& mgr, std::string url, bool& called, bool& ended) -> Routine {
            co_await mgr.LoadImage(url, [&called](TexturePtr) { called = true; });
            ended = true;
        }(Mgr(), c.url, called, ended));
        ASSERT_TRUE(StepUntil([&] { return ended; }));
        EXPECT_FALSE(called) << "no picture, no callback";
        EXPECT_EQ(Mgr().Cached(c.url), nullptr);
        EXPECT_FALSE(fs::exists(LoadImageMgr::CacheFile(c.url)));
    }
    EXPECT_EQ(Requests("/red.png"), 0) << "plain HTTP reaches no server";
    EXPECT_EQ(image_->sprite, nullptr);
}

TEST_F(LoadImageMgrTest, TheHelperLoadsItsDefaultForAnEmptyUrlAndNothingWhileHidden) {
    helper_->defaultUrl = Url("/blue.png");
    helper_->LoadImage(image_, "");
    ASSERT_TRUE(StepUntil([&] { return image_->sprite != nullptr; }));
    EXPECT_GT(Shown().b, 0.9f);

    // Hidden: no load at all; hidden while loading: the picture never lands.
    holder_->SetActive(false);
    // A load asked for while hidden is dropped, not put off: showing the object again sends no
    // request.
    helper_->LoadImage(image_, Url("/red.png"));
    holder_->SetActive(true);
    Settle();
    EXPECT_EQ(Requests("/red.png"), 0);
    helper_->LoadImage(image_, Url("/red.png"));
    // Waiting for the request to reach the peer makes sure that the object is hidden during the
    // load and not before it.
    ASSERT_TRUE(StepUntil([&] { return Requests("/red.png") == 1; }));
    holder_->SetActive(false);
    Settle();
    holder_->SetActive(true);
    Settle();
    EXPECT_LT(Shown().r, 0.1f) << "the blue picture stays";

    // The raw-image component loads even while hidden, and a destroyed target is left alone.
    GameObject* flag = run_->scene->CreateGameObject("Flag");
    auto* raw = flag->AddComponent<RawImage>();
    auto* download = flag->AddComponent<AsyncImageDownload>();
    flag->SetActive(false);
    download->LoadImage(raw, Url("/red.png"));
    ASSERT_TRUE(StepUntil([&] { return raw->texture != nullptr; }));
    EXPECT_GT(raw->texture->PixelAt(0, 0).r, 0.9f);
    flag->SetActive(true);
    download->LoadImage(raw, Url("/slow.png"));
    // The target goes while its answer is still held back. Release then lets the answer through,
    // and the frames after it would show up any use of the destroyed image.
    Destroy(flag);
    peer_.Release();
    Settle();
}

TEST_F(LoadImageMgrTest, PastTheMemoryBudgetTheOldestPictureMakesRoomAndComesBackFromItsFile) {
    // At 4 bytes a pixel one picture takes 8 × 4 × 4 = 128 bytes and the budget is 128 + 64 = 192.
    // Two pictures need 256, so loading the blue one pushes out the red.
    Mgr().limits.memoryBudget = 8 * 4 * 4 + 8 * 4 * 2;  // one 8 × 4 picture and a half
    helper_->LoadImage(image_, Url("/red.png"));
    ASSERT_TRUE(StepUntil([&] { return ShowsRed(); }));
    helper_->LoadImage(image_, Url("/blue.png"));
    ASSERT_TRUE(StepUntil([&] { return Shown().b > 0.9f; }));
    EXPECT_EQ(Mgr().Cached(Url("/red.png")), nullptr);
    EXPECT_NE(Mgr().Cached(Url("/blue.png")), nullptr);
    EXPECT_EQ(Mgr().cachedCount(), 1u);
    helper_->LoadImage(image_, Url("/red.png"));
    ASSERT_TRUE(StepUntil([&] { return ShowsRed(); }));
    EXPECT_EQ(Requests("/red.png"), 1) << "read from its file, not downloaded again";
}

}  // namespace
}  // namespace ts

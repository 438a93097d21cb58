// Screen-size notices: one per change of size, the first one right after the component starts.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/GameViewSizeChange.h"
#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/ui/UISystem.h"

namespace ts::test {
namespace {

using ::testing::ElementsAre;
using Size = std::pair<float, float>;

// Runs a headless engine with the size watcher in its scene and checks which notices reach a
// subscriber as the screen is resized. The fixture adds the watcher first and then a Subscriber,
// which stores each reported size and counts the plain notices. The driver's steps deliver the
// notices, so a test resizes, steps and then compares the records. Log lines that start with
// "Resolution" are kept through this global, because the sink is a plain function that carries no
// context of its own.
std::vector<std::string>* gLines = nullptr;
void CaptureLines(Log::Level, std::string_view line) {
    // The null check covers lines logged while no fixture is set up, and the prefix keeps other
    // log output out of the exact comparisons.
    if (gLines && line.starts_with("Resolution")) gLines->emplace_back(line);
}

class Subscriber : public Component {
public:
    // Borrowed from the fixture. The handlers use both pointers unchecked, so they must be set
    // before a notice arrives.
    std::vector<Size>* sizes = nullptr;
    int* plainNotices = nullptr;
    void OnEnable() override {
        // Both handlers capture this, so their ids are kept for OnDisable to take them out before
        // the component goes.
        sizeId_ = GameViewSizeChange::onGameViewSizeChanged.Add(
            [this](float w, float h) {
                sizes->push_back({w, h});
            },
            this);
        plainId_ = GameViewSizeChange::isGameViewSizeChanged.Add([this] { ++*plainNotices; }, this);
    }
    void OnDisable() override {
        GameViewSizeChange::onGameViewSizeChanged.Remove(sizeId_);
        GameViewSizeChange::isGameViewSizeChanged.Remove(plainId_);
    }

private:
    int sizeId_ = 0, plainId_ = 0;
};

class GameViewSizeChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        gLines = &lines;
        Log::SetSink(CaptureLines);
        UISystem::Install(engine);
        Scene& scene = engine.CreateScene("GameMainScene");
        GameObject* root = scene.CreateGameObject("GameController");
        root->AddComponent<GameViewSizeChange>();
        subscriber = scene.CreateGameObject("Board")->AddComponent<Subscriber>();
        // Fields first, then OnEnable subscribes.
        subscriber->gameObject()->SetActive(false);
        subscriber->sizes = &sizes;
        subscriber->plainNotices = &plain;
        subscriber->gameObject()->SetActive(true);
    }
    void TearDown() override {
        // The sink goes first; the engine is a member and outlives TearDown, so whatever it logs
        // later must not reach the test's vector.
        Log::SetSink(nullptr);
        gLines = nullptr;
    }

    Engine engine{EngineOptions{.screenSize = {1080, 1920}}};
    HeadlessDriver driver{engine};
    Subscriber* subscriber = nullptr;
    std::vector<Size> sizes;
    int plain = 0;
    std::vector<std::string> lines;
};

TEST_F(GameViewSizeChangeTest, OneNoticePerChangeOfSize) {
    driver.Step(3);
    EXPECT_THAT(sizes, ElementsAre(Size{1080, 1920})) << "the first frame always announces";
    EXPECT_EQ(plain, 1);
    EXPECT_THAT(lines, ElementsAre("Resolution :1080 X1920"));

    driver.Resize(1920, 1080);  // rotated
    driver.Step(3);
    // Only a different size adds an entry: the rotation makes two, this repeat leaves it at two,
    // and 720 x 1280 is replaced by 750 x 1334 before a step sees it, which makes three.
    driver.Resize(1920, 1080);  // the same size again
    driver.Step();
    driver.Resize(720, 1280);
    driver.Resize(750, 1334);  // two in one frame: the final size counts
    driver.Step(2);
    EXPECT_THAT(sizes, ElementsAre(Size{1080, 1920}, Size{1920, 1080}, Size{750, 1334}));
    EXPECT_EQ(plain, 3);
    EXPECT_EQ(lines.back(), "Resolution :750 X1334");
}

TEST_F(GameViewSizeChangeTest, DisabledOrDestroyedSubscribersHearNothing) {
    driver.Step();
    subscriber->gameObject()->SetActive(false);
    driver.Resize(800, 600);
    driver.Step();
    EXPECT_EQ(sizes.size(), 1u);

    subscriber->gameObject()->SetActive(true);
    Destroy(subscriber->gameObject());  // leaves in OnDisable at the end of this frame
    driver.Resize(640, 480);
    driver.Step(2);
    // The entries are 1080 x 1920 and 640 x 480. The change to 800 x 600 fell in the disabled time
    // and is not made up for on enabling.
    EXPECT_EQ(sizes.size(), 2u) << "heard 640 x 480 in its last frame, nothing after";
    EXPECT_EQ(GameViewSizeChange::onGameViewSizeChanged.size(), 0u);
}

}  // namespace
}  // namespace ts::test

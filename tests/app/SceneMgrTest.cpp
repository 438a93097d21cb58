// Scene switches with one-shot data: written by the leaving scene, read once by the arriving one.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "app/SceneMgr.h"
#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/headless/HeadlessDriver.h"

namespace ts::test {
namespace {

// Checks the hand-over of one-shot data between scenes on an engine whose scene loader is replaced
// by a small recorder. The loader notes the scene's name and reads the data at once, so loaded and
// arrived grow together, one entry for each load. Tests either switch scenes and step the driver,
// or write and read on the manager directly. Error lines reach the fixture through this global,
// because the sink is a plain function. The manager is a singleton that outlives a test, so SetUp
// empties it first.
std::vector<std::string>* gErrors = nullptr;
void CaptureErrors(Log::Level level, std::string_view line) {
    if (gErrors && level == Log::Level::Error) gErrors->emplace_back(line);
}

class SceneMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        (void)SceneMgr::GetInstanse().ReadSceneData();  // a clean slate between tests
        gErrors = &errors;
        Log::SetSink(CaptureErrors);
        engine.SetSceneLoader([this](Scene& scene) {
            loaded.push_back(scene.name());
            // What the arriving scene's first component does.
            arrived.push_back(SceneMgr::GetInstanse().ReadSceneData());
            return Status{};
        });
    }
    void TearDown() override {
        // The sink is taken away while the errors vector still exists, because the engine lives on
        // until the fixture is destroyed.
        Log::SetSink(nullptr);
        gErrors = nullptr;
    }

    Engine engine;
    HeadlessDriver driver{engine};
    std::vector<std::string> errors;
    std::vector<std::string> loaded;
    std::vector<std::optional<SceneData>> arrived;
};

TEST_F(SceneMgrTest, TheArrivingSceneReadsTheDataOnce) {
    std::vector<std::string> social = {"google", "facebook"};
    SceneMgr::instanse().ToNewScene("LoginScenes", SceneData{{"toshowthree", social}, {"register", true}});
    driver.Step();
    // An assertion that stops the test, since arrived[0] would be out of range if no scene had
    // loaded.
    ASSERT_EQ(loaded, std::vector<std::string>{"LoginScenes"});
    ASSERT_TRUE(arrived[0].has_value());
    EXPECT_EQ(std::any_cast<std::vector<std::string>>(arrived[0]->at("toshowthree")), social);
    EXPECT_TRUE(std::any_cast<bool>(arrived[0]->at("register")));
    EXPECT_FALSE(SceneMgr::instanse().ReadSceneData().has_value()) << "read once";

    SceneMgr::instanse().ToNewScene("GameMainScene", std::nullopt);
    driver.Step();
    EXPECT_EQ(loaded.back(), "GameMainScene");
    EXPECT_FALSE(arrived.back().has_value());
    // The first scene's data was read on arrival, so the second switch overwrote nothing and
    // logged no error.
    EXPECT_TRUE(errors.empty());
}

TEST_F(SceneMgrTest, ReadSceneDataTwiceGivesNoneTheSecondTime) {
    SceneMgr& mgr = SceneMgr::GetInstanse();
    // Both accessors lead to one object, so data written through either is read through the other.
    EXPECT_EQ(&mgr, &SceneMgr::instanse());
    mgr.WriteSceneData(SceneData{{"register", false}});
    auto first = mgr.ReadSceneData();
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(std::any_cast<bool>(first->at("register")));
    EXPECT_FALSE(mgr.ReadSceneData().has_value());
}

TEST_F(SceneMgrTest, UnreadDataIsOverwrittenAfterAnErrorLog) {
    SceneMgr& mgr = SceneMgr::GetInstanse();
    mgr.WriteSceneData(SceneData{{"register", true}});
    mgr.WriteSceneData(SceneData{{"toshowthree", 1}});
    ASSERT_EQ(errors, std::vector<std::string>{"切换数据不为空，上一次切换场景的数据没有被读取"});
    auto data = mgr.ReadSceneData();
    ASSERT_TRUE(data.has_value());
    // The second write replaces the whole set; keys of the first are not merged in.
    EXPECT_FALSE(data->contains("register"));
    EXPECT_TRUE(data->contains("toshowthree"));

    // None over unread data is a write too; none over none is not a loss.
    mgr.WriteSceneData(SceneData{{"register", true}});
    mgr.WriteSceneData(std::nullopt);
    mgr.WriteSceneData(std::nullopt);
    // One error comes from the overwrite at the top and one from none over "register"; the last
    // write finds nothing unread and adds none.
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_FALSE(mgr.ReadSceneData().has_value());
}

}  // namespace
}  // namespace ts::test

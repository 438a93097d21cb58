#pragma once
// The login scene's fixture: the shipped scene file "LoginScenes" and its templates in the UI
// kit's headless engine, against a real tilestack-server on a loopback port (it answers the
// country and language lists and draws the flags). The one-shot data goes through the app's
// scene manager, as from the main scene; scene changes are recorded, not made.

#include <any>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/AccountRegistration.h"
#include "account/RegionPage.h"
#include "account/SenceMainScript.h"
#include "app/AppRegistration.h"
#include "app/SceneMgr.h"
#include "core/SceneData.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "tests/home/HomePopupsFixture.h"
#include "ui/AnimeHelper.h"

namespace ts::testaccount {

class LoginSceneTest : public testhome::HomePopupsTest {
protected:
    explicit LoginSceneTest(Vector2 screen = {1080, 1920}, server::testing::TestServerOptions options = {})
        : HomePopupsTest(screen, std::move(options)),
          library_(std::vector<std::filesystem::path>{
              std::filesystem::path(TILESTACK_SOURCE_DIR) / "assets/Resources",
              std::filesystem::path(TILESTACK_BUILD_DIR) / "assets/Resources"}) {
        static const bool once = [] {
            RegisterAppComponents(ComponentRegistry::Global());
            RegisterAccountComponents(ComponentRegistry::Global());
            return true;
        }();
        (void)once;
        SceneManager::Install(engine_, &library_);
        (void)SceneMgr::GetInstanse().ReadSceneData();
        engine_.services().Provide<SceneDataSource>(std::make_unique<SceneDataSource>(
            SceneDataSource{[] { return SceneMgr::GetInstanse().ReadSceneData(); }}));
        engine_.services().Provide<SceneChanger>(std::make_unique<SceneChanger>(
            SceneChanger{[this](std::string_view scene) { loaded_.emplace_back(scene); }}));
    }

    // Loads the login scene with `data` as its one-shot data, as the main scene does; the
    // controller, or null.
    SenceMainScript* Enter(std::optional<SceneData> data) {
        SceneMgr::GetInstanse().WriteSceneData(std::move(data));
        return Reload();
    }
    // Loads the login scene again, writing no data.
    SenceMainScript* Reload() {
        engine_.LoadScene("LoginScenes");
        Frame(2);
        GameObject* root = engine_.Find("Login");
        main_ = root ? root->GetComponentInChildren<SenceMainScript>(Inactive::Include) : nullptr;
        return main_;
    }
    // Until both lists arrived and every flag settled.
    bool ListsArrived() {
        return StepUntil([&] {
            return !main_->languageListData.empty() && !main_->countryListData.empty() &&
                   main_->GetCountryIconCount == static_cast<int>(main_->countryListData.size());
        });
    }
    void Slide() { Seconds(AnimeHelper::kDefaultTime + 0.1); }

    GameObject* Page(std::string_view name) const { return main_->gameObject()->FindChild(name); }
    RegionPage* Region() const { return Page("RegionPage")->GetComponent<RegionPage>(); }
    // The pages shown, bottom to top.
    std::vector<std::string> Shown() const {
        std::vector<std::string> names;
        for (const auto& child : main_->gameObject()->children())
            if (child->activeSelf()) names.push_back(child->name());
        return names;
    }

    ResourceLibrary library_;
    std::vector<std::string> loaded_;
    SenceMainScript* main_ = nullptr;
};

}  // namespace ts::testaccount

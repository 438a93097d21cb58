#pragma once
// HomePageScript: the home page's start-up. It owns the splash panel with its progress bar and
// hands over to the home panel (HomePanelCtrlSc) once the home data has arrived; a logged-out
// player gets the login and register buttons instead.
//
// Start-up, when the page starts:
//   1. the enabled languages (then the start-up language choice, LangStartChoice);
//   2. the app information and the update decision (VersionCheck.h): a forced update shows its
//      dialog and stops here, an offered one shows its dialog and goes on at once;
//   3. a batch of named background requests, the tasks (RegetData): while the start-up runs the
//      install report and the social sign-in list, and for a logged-in player the balance, the
//      level list, today's gift, the recent passes, the game card (for the settings page, which
//      also gets the enabled languages) and the ranking. Each success
//      stores its answer and moves the progress bar; when the bar is full the splash goes.
// A failure of step 1 or 2 shows the message with a button that loads the main scene again. A
// failed task is tried again under its own tag, three tries in all; at a task's third failure
// the page says "10095" once in its life and offers to load the main scene again.
//
// Every time the page is shown again after the start-up (back from a level), the batch runs
// again; hiding the page stops every running task. Failure counts live as long as the page.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/StoredRecords.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"
#include "home/VersionCheck.h"
#include "net/ApiCalls.h"
#include "records/account.h"
#include "records/home.h"

namespace ts {

class HomePanelCtrlSc;
class HomeSettingScript;
class ProgressBar;

class HomePageScript : public Component {
public:
    // Tags of the tasks: endpoint paths, and one of its own for the level list.
    static constexpr std::string_view kLevelListTag = "/api/v1/gamelevel/GetGameLevel";
    static constexpr int kTries = 3;

    Ref<GameObject> splashPanel;
    Ref<HomePanelCtrlSc> homePanelCtrlSc;
    Ref<GameObject> userSettingPanel;  // the settings page (HomeSettingScript)
    Ref<ProgressBar> progressBar;
    Ref<GameObject> LoginBtn;
    Ref<GameObject> RegisterBtn;

    bool initOk = false;
    bool refreshAllAndShowLoading = false;
    std::vector<SocialPlatformListBean> socialPlatformList;
    std::optional<DiamondBalanceResultBean> diamondBalanceResultData;
    float OnTaskCount = 0;
    bool PostErrorDialogShow = false;
    std::map<std::string, PostHandle, std::less<>> postTask;
    std::map<std::string, int, std::less<>> orderTask;

    void StartApp();
    void RegetData();
    void RegetDataWithLoading();
    void RefreshDiamondBalance();
    void RefreshDataWithChangeLang();
    void InitOK();
    void CloseSplashPanel();
    void RouterLoginSence();
    void RouterRegisterSence();
    using UpdateTips = std::function<void(CheckUpdateTips decision, const AppInformationResp& info)>;
    void GetInitAppAndCheckUp(UpdateTips tips);
    void GetInstallPostTask();
    void RestartErrorTask(const std::string& tag);

    // How many requests make the current batch.
    int BatchSize() const;
    bool isLogin() const { return isLogin_; }
    // The settings page's script, or null when the scene has none.
    HomeSettingScript* SettingPage() const;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    TS_COMPONENT(HomePageScript, Component)
    TS_REQUIRED(splashPanel, homePanelCtrlSc, progressBar, LoginBtn, RegisterBtn)
    TS_FIELDS(userSettingPanel)
    TS_HANDLERS(RegetDataWithLoading, CloseSplashPanel, RouterLoginSence, RouterRegisterSence)

private:
    // Posts `request` to `path` as the task `tag` (stopping the one still running under it);
    // on success `store` gets the answer and the task counts when `counts()` says so.
    template <typename T, typename Req>
    void AddTask(const std::string& tag, std::string_view path, Req request, std::function<void(T)> store,
                 bool startOnly);
    void StopTask(std::string_view tag);
    void TaskDone(const std::string& tag, bool startOnly);
    void OnUpdateDecision(CheckUpdateTips decision, const AppInformationResp& info);
    void OnLanguages(const std::vector<EnableLanguageBean>& languages);
    void OnProgress(float reached);
    void ShowReloadDialog(std::string_view message);
    void GetDiamondBalanceTask();
    void GetPassRecordsTask();

    bool isLogin_ = false;
    std::map<std::string, std::function<void()>, std::less<>> restart_;
};

}  // namespace ts

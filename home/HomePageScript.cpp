/*
 * Takes the app from the splash to the home panel and refreshes the home data afterwards. Start
 * asks for the languages, then for the app information, and the update decision leads to
 * RegetData, which posts a batch of tagged tasks. A success goes through TaskDone, which counts it
 * and moves the progress bar; once the bar is full, OnProgress opens the home panel or shows the
 * login buttons. A failure goes through RestartErrorTask, which repeats the task or ends in a
 * dialog that reloads the scene. initOk separates the start-up from later refreshes.
 */
#include "home/HomePageScript.h"

#include <utility>

#include "core/ConstantField.h"
#include "core/GameManagerle.h"
#include "core/LangConst.h"
#include "core/LangStartChoice.h"
#include "core/UserUtils.h"
#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "home/HomePanelCtrlSc.h"
#include "home/HomeRoutes.h"
#include "home/HomeSettingScript.h"
#include "home/ProgressBar.h"
#include "home/VersionDialogs.h"
#include "records/wallet.h"
#include "ui/Loading.h"
#include "ui/SingleTextDialog.h"

namespace ts {

namespace {

constexpr std::string_view kDialogHost = "DialogCanvas";
constexpr std::string_view kLoadingHost = "LoadingCanvas";
constexpr std::string_view kGiveUpKey = "10095";
constexpr int kPassRecordsPageSize = 100;

// The main scene again, from the start (the whole start-up repeats).
void ReloadMainScene(Engine& engine) {
    // An installed SceneChanger takes precedence; the engine loads the scene directly only when
    // there is none or its load is empty.
    if (const auto* changer = engine.services().Find<SceneChanger>(); changer && changer->load)
        changer->load(ConstantField::Scene_GameHome);
    else
        engine.LoadScene(std::string(ConstantField::Scene_GameHome));
}

// For references that may be unset, such as userSettingPanel; an unset one is skipped.
void SetActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.Get()) o->SetActive(active);
}

// The functions LangStartChoice works through. ChangeLanguage holds the engine by reference, so
// the engine must outlive every copy. The change goes through the tagged manager object when there
// is one, else straight to LangConst.
LangStartSeams StartSeams(Engine& engine) {
    return LangStartSeams{
        .IsFirstGetLanguage = [] { return UserUtils::IsFirstGetLanguage(); },
        .FirstGetLanguageSuccess = [](bool ok) { UserUtils::FirstGetLanguageSuccess(ok); },
        .GetLanguageSetting = [] { return UserUtils::GetLanguageSetting(); },
        .ChangeLanguage =
            [&engine](const std::string& code) {
                GameObject* holder = engine.FindWithTag(GameManagerle::kTag);
                if (auto* manager = holder ? holder->GetComponent<GameManagerle>() : nullptr)
                    manager->ChangeLanguage(code);
                else
                    LangConst::ChangeLanguage(code);
            },
    };
}

}  // namespace

void HomePageScript::Awake() {
    // The panel and the settings page get a pointer back to this page before Start runs.
    homePanelCtrlSc->homePage = this;
    if (HomeSettingScript* setting = SettingPage()) setting->homePageScript = this;
}

HomeSettingScript* HomePageScript::SettingPage() const {
    GameObject* page = userSettingPanel.Get();
    return page ? page->GetComponent<HomeSettingScript>() : nullptr;
}

void HomePageScript::Start() {
    splashPanel->SetActive(true);
    homePanelCtrlSc->gameObject()->SetActive(false);
    SetActive(userSettingPanel, false);
    LoginBtn->SetActive(false);
    RegisterBtn->SetActive(false);
    // Read once and kept: RegetData, BatchSize and OnProgress must agree on it, or the expected
    // count would not match the tasks posted. Like the listener below, it has to be set before
    // StartApp.
    isLogin_ = UserUtils::IsLogin();
    progressBar->SetOnProgressChangeListener([this](float reached) { OnProgress(reached); });
    StartApp();
}

void HomePageScript::OnEnable() {
    // The first enable comes before the start-up is over and does nothing here; a later one
    // fetches the data again.
    if (initOk) RegetData();
}

void HomePageScript::OnDisable() {
    // Stopped tasks will not reach TaskDone, so the overlay they would have removed is taken down
    // here.
    for (const auto& [tag, handle] : postTask) Api::StopPost(handle);
    postTask.clear();
    if (refreshAllAndShowLoading) {
        refreshAllAndShowLoading = false;
        Loading::Hide();
    }
}

void HomePageScript::ShowReloadDialog(std::string_view message) {
    // The callback holds the engine and not the page, so the tap does not depend on this object.
    Engine* engine = &this->engine();
    SingleTextDialog::ShowText(
        message, [engine] { ReloadMainScene(*engine); }, kDialogHost);
}

// ---- languages and version

void HomePageScript::StartApp() {
    Post<std::vector<EnableLanguageBean>>(
        *this, Api::EnableLanguageList, BaseReq{},
        [this](bool isOk, std::string msg, std::vector<EnableLanguageBean> languages) {
            if (!isOk) {
                ShowReloadDialog(msg);
                return;
            }
            OnLanguages(languages);
            // Asked for only once the language list is in; a failed list ends the start-up in the
            // reload dialog.
            GetInitAppAndCheckUp([this](CheckUpdateTips decision, const AppInformationResp& info) {
                OnUpdateDecision(decision, info);
            });
        });
}

void HomePageScript::OnLanguages(const std::vector<EnableLanguageBean>& languages) {
    if (HomeSettingScript* setting = SettingPage()) setting->SetLanguageData(languages);
    std::vector<std::string> codes;
    codes.reserve(languages.size());
    for (const EnableLanguageBean& language : languages) codes.push_back(language.Lang);
    const LangStartSeams seams = StartSeams(engine());
    // Only AskAttribution needs another request; for any other result the work here is done.
    if (LangStartChoice::OnEnabledLanguages(codes, LangStartChoice::GetDevicesCurrentLanguage(engine()),
                                            seams) != LangStartChoice::Next::AskAttribution)
        return;
    Post<std::optional<AttributionDataBean>>(
        *this, Api::GetAttribution, BaseReq{},
        [codes, seams](bool isOk, std::string /*msg*/, std::optional<AttributionDataBean> country) {
            std::optional<std::string> code;
            if (country && !country->CountryCode.empty()) code = country->CountryCode;
            LangStartChoice::OnAttribution(codes, isOk, code, seams);
        });
}

void HomePageScript::GetInitAppAndCheckUp(UpdateTips tips) {
    AppInformationReq request;
    request.Version = UserUtils::GetAppVersionName();
    request.ClientType = "android";
    request.Imei = UserUtils::GetIMEI();
    request.AppID = UserUtils::GetAppID();
    request.IsFirstInstall = UserUtils::IsFirstInstall();
    request.PasteText = UserUtils::GetPasteText();
    const auto user = UserUtils::GetLoginInfo();
    // 0 stands for no logged-in user.
    request.UserId = user ? user->UserId : 0;
    Post<AppInformationResp>(
        *this, Api::GetInstanceAppInformation, request,
        [this, tips = std::move(tips)](bool isOk, std::string msg, AppInformationResp info) {
            if (!isOk) {
                ShowReloadDialog(msg);
                return;
            }
            // Stored before tips runs, so the decision's code can already read it from UserUtils.
            // An empty tips makes this a plain fetch.
            UserUtils::SetAppInformationResp(info);
            if (tips) tips(CheckUpdate(info, UserUtils::GetAppVersionName()), info);
        });
}

void HomePageScript::OnUpdateDecision(CheckUpdateTips decision, const AppInformationResp& info) {
    GameCardDtoBean card;
    card.Version = info.Version;
    card.DownloadLink = info.DownloadLink;
    switch (decision) {
        // A required update returns without RegetData, so no task moves the bar and the start-up
        // waits here. An optional one shows its dialog while the data loads behind it.
        case CheckUpdateTips::need:
            Log::Debug("强更");
            UpdateVersionDialog::Show(card, true, kDialogHost);
            return;
        case CheckUpdateTips::tips:
            Log::Debug("普通");
            UpdateVersionDialog::Show(card, false, kDialogHost);
            RegetData();
            return;
        case CheckUpdateTips::nothing:
            Log::Debug("不更新");
            RegetData();
            return;
    }
}

// ---- tasks

int HomePageScript::BatchSize() const {
    // Must match the tasks RegetData posts: 2 start-only ones, 6 for a logged-in user, and so 8 at
    // a logged-in start. A task added there without a change here would fill the bar or end the
    // overlay too early.
    if (!isLogin_) return 2;
    return refreshAllAndShowLoading ? 6 : 8;
}

// Posts a request under a tag and keeps a closure in restart_ that can send it again. The closure
// owns the path, request and store, so a retry repeats the same request with the values read at
// the first call. startOnly marks tasks that count only during the start-up.
template <typename T, typename Req>
void HomePageScript::AddTask(const std::string& tag, std::string_view path, Req request,
                             std::function<void(T)> store, bool startOnly) {
    // A request still running under this tag is dropped, so an older answer cannot overwrite a
    // newer one or be counted as well.
    StopTask(tag);
    auto start = [this, tag, path = std::string(path), request = std::move(request), store = std::move(store),
                  startOnly] {
        postTask[tag] =
            Post<T>(*this, path, request, [this, tag, store, startOnly](bool isOk, std::string, T result) {
                postTask.erase(tag);
                if (!isOk) {
                    RestartErrorTask(tag);
                    return;
                }
                if (store) store(std::move(result));
                TaskDone(tag, startOnly);
            });
    };
    restart_[tag] = start;
    start();
}

void HomePageScript::StopTask(std::string_view tag) {
    if (auto it = postTask.find(tag); it != postTask.end()) {
        Api::StopPost(it->second);
        postTask.erase(it);
    }
}

void HomePageScript::TaskDone(const std::string& tag, bool startOnly) {
    // After the start-up, a task counts only while a refresh with overlay is running; a lone
    // balance refresh leaves the count alone.
    const bool counts = startOnly ? !initOk : (!initOk || refreshAllAndShowLoading);
    if (counts) OnTaskCount += 1;
    postTask.erase(tag);
    // A float, so the division below keeps its fraction: 1 of 2 gives 0.5, and 4 of 8 also gives
    // 0.5.
    const float batch = static_cast<float>(BatchSize());
    if (refreshAllAndShowLoading && OnTaskCount >= batch) {
        refreshAllAndShowLoading = false;
        Loading::Hide();
    }
    if (splashPanel->activeSelf()) progressBar->UpdateProgress(OnTaskCount / batch);
}

void HomePageScript::RestartErrorTask(const std::string& tag) {
    // Failures are counted per tag. If kTries were 3, the first two failures would send the task
    // again and the third would give up.
    const int failures = ++orderTask[tag];
    if (failures < kTries) {
        if (auto it = restart_.find(tag); it != restart_.end()) it->second();
        return;
    }
    Log::Warning("HomePageScript: " + tag + " failed " + std::to_string(failures) + " times");
    if (refreshAllAndShowLoading) {
        // The batch cannot complete any more: the overlay must not stay up for good.
        refreshAllAndShowLoading = false;
        Loading::Hide();
    }
    // Several tasks can give up in one batch; the flag keeps it to one dialog.
    if (PostErrorDialogShow) return;
    PostErrorDialogShow = true;
    ShowReloadDialog(LangConst::GetValue(kGiveUpKey));
}

void HomePageScript::GetInstallPostTask() {
    AppInstallReq request;
    request.Appid = UserUtils::GetAppID();
    request.Imei = UserUtils::GetIMEI();
    request.IsFirstInstall = UserUtils::IsFirstInstall();
    request.PasteText = UserUtils::GetPasteText();
    // The first start is marked as over only when the server has accepted the report, so a failed
    // one leaves the mark unset.
    AddTask<NoPayload>(
        std::string(Api::AppInstall), Api::AppInstall, request,
        [](NoPayload) { UserUtils::SetFirstStartUpOver(); }, true);
}

void HomePageScript::GetDiamondBalanceTask() {
    AddTask<DiamondBalanceResultBean>(
        std::string(Api::GetDiamondBalance), Api::GetDiamondBalance, DiamondBalanceReq{},
        [this](DiamondBalanceResultBean balance) {
            // The balance is kept here, in UserUtils for other code, and on the panel, so all
            // three change together.
            diamondBalanceResultData = balance;
            UserUtils::diamondBalanceResultData = balance;
            homePanelCtrlSc->SetBalance(balance);
        },
        false);
}

void HomePageScript::GetPassRecordsTask() {
    PageReq page;
    page.PageIndex = 1;
    page.PageSize = kPassRecordsPageSize;
    AddTask<BasePageBean<UserPassLevelRecordItemBean>>(
        std::string(Api::GetUserPassLevelRecordPageList), Api::GetUserPassLevelRecordPageList, page,
        [this](BasePageBean<UserPassLevelRecordItemBean> records) {
            homePanelCtrlSc->SetPassRecords(std::move(records.Items));
        },
        false);
}

void HomePageScript::RegetData() {
    // The count starts again with each batch; leftovers from the last one would complete this one
    // early.
    OnTaskCount = 0;
    if (!initOk) {
        GetInstallPostTask();
        AddTask<std::vector<SocialPlatformListBean>>(
            std::string(Api::GetSocialPlatform), Api::GetSocialPlatform, BaseReq{},
            [this](std::vector<SocialPlatformListBean> list) { socialPlatformList = std::move(list); }, true);
    }
    // Without a login the batch ends at the two tasks above, which is what BatchSize expects.
    if (!isLogin_) return;
    GetDiamondBalanceTask();
    AddTask<GameLevel2Bean>(
        std::string(kLevelListTag), Api::GetGameLevel2, BaseReq{},
        [this](GameLevel2Bean levels) { homePanelCtrlSc->SetLevelList(levels); }, false);
    AddTask<TodayGiveRecordResp>(
        std::string(Api::GetUserToDayGiveRecord), Api::GetUserToDayGiveRecord, BaseReq{},
        [this](TodayGiveRecordResp record) { homePanelCtrlSc->SetTodayGiveRecord(record); }, false);
    GetPassRecordsTask();
    GameCardReq card;
    card.appid = UserUtils::GetAppID();
    AddTask<GameCardDtoBean>(
        std::string(Api::GetGameCard), Api::GetGameCard, card,
        [this](GameCardDtoBean data) {
            if (HomeSettingScript* setting = SettingPage()) setting->SetGameCard(data);
        },
        false);
    // Only the region's rank is used from this answer; its rows are ignored.
    PageReq ranking;
    ranking.PageIndex = 1;
    AddTask<TandleRankingBean>(
        std::string(Api::GetRankingListData), Api::GetRankingListData, ranking,
        [this](TandleRankingBean data) { homePanelCtrlSc->SetRankingData(data.RegionalRankings); }, false);
}

void HomePageScript::RegetDataWithLoading() {
    // Set before RegetData, because TaskDone and BatchSize read it to count this batch as 6.
    refreshAllAndShowLoading = true;
    Loading::Show(kLoadingHost);
    RegetData();
}

void HomePageScript::RefreshDiamondBalance() {
    if (isLogin_) GetDiamondBalanceTask();
}

void HomePageScript::RefreshDataWithChangeLang() {
    if (isLogin_) GetPassRecordsTask();
}

// ---- the splash

void HomePageScript::OnProgress(float reached) {
    if (reached < 1.0f) return;
    // The end is handled once; later progress no longer reaches this method.
    progressBar->RemoveListener();
    if (isLogin_) {
        LoginBtn->SetActive(false);
        RegisterBtn->SetActive(false);
        InitOK();
    } else {
        LoginBtn->SetActive(true);
        RegisterBtn->SetActive(true);
    }
}

void HomePageScript::InitOK() {
    // From here on start-only tasks are no longer posted or counted, and OnEnable fetches the data
    // again.
    initOk = true;
    CloseSplashPanel();
}

void HomePageScript::CloseSplashPanel() {
    if (auto* routes = engine().services().Find<HomeRoutes>(); routes && routes->RouterHomePageFromSplash)
        routes->RouterHomePageFromSplash();
    else
        Log::Warning("HomePageScript: no route from the splash to the home panel");
}

void HomePageScript::RouterLoginSence() {
    // The buttons appear once both start-only tasks have succeeded, so socialPlatformList is
    // filled by then. The flag is false for login and true for registration.
    if (auto* routes = engine().services().Find<HomeRoutes>(); routes && routes->ToLoginScene)
        routes->ToLoginScene(socialPlatformList, false);
}

void HomePageScript::RouterRegisterSence() {
    if (auto* routes = engine().services().Find<HomeRoutes>(); routes && routes->ToLoginScene)
        routes->ToLoginScene(socialPlatformList, true);
}

}  // namespace ts

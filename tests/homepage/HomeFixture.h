/*
 * Runs the client and its server side in one test process: the test steps engine_ through driver_,
 * while peer_ hands each request to Respond, which looks it up in three tables guarded by mutex_.
 * The constructor points the build settings at the peer, prepares the process-wide services and
 * fills the tables, but starts no game. A test therefore changes answers and logs in first, then
 * calls Launch(), then uses StepUntil to let frames run until the network's answers have shown
 * their effect. Control(), Home() and Panel() reach into the running scene and give null until it
 * exists.
 */
#pragma once
// The home page's fixture: the real main scene started as the program starts it (StartGame), on
// a headless screen, with the build's templates, sprites and English texts, the platform's test
// doubles and a loopback HTTPS peer that answers every start-up request as the game server
// would. A test changes an answer, makes a path fail a number of times, or logs the player in
// before Launch().

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/GameApp.h"
#include "app/GameControl.h"
#include "app/SceneMgr.h"
#include "app/SceneUtils.h"
#include "core/JsonHelper.h"
#include "core/UserUtils.h"
#include "core/Utils.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/driver/HeadlessScreen.h"
#include "engine/graphics/Text.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/platform/TestDoubles.h"
#include "engine/resources/TextureCache.h"
#include "engine/ui/HeadlessInput.h"
#include "engine/widgets/LoopListView.h"
#include "home/HomePageScript.h"
#include "home/HomePanelCtrlSc.h"
#include "records/Api.h"
#include "records/account.h"
#include "records/home.h"
#include "records/wallet.h"
#include "tests/net/NetTestSupport.h"
#include "tests/uikit/UiKitFixture.h"
#include "ui/SingleTextDialog.h"

namespace ts::testhome {

// A card of the level list.
inline GameLevelBean Card(int level, float require, float reward, int passed = 0, int type = 0) {
    // `passed` goes into WhetherUnlock, while WhetherToPass is 1 on every card. Type 1 gives the
    // hard look, and the win rate of 0.25 is drawn as "Pass rate 25%".
    GameLevelBean card;
    card.LevelNum = level;
    card.RequireAmount = require;
    card.RewardAmount = reward;
    card.WhetherToPass = 1;
    card.WhetherUnlock = passed;
    card.ShowWinRate = Decimal::Parse("0.25").value();
    card.LevelType = type;
    return card;
}

// Tests pick these cards by index, so their order matters: 0 is a passed level without a stake, 2
// asks for $5, 3 is the hard one, and 4 is level 12, past the numbered pictures.
inline GameLevel2Bean Levels() {
    GameLevel2Bean levels;
    levels.list = {Card(1, 0, 0, 1), Card(2, 1, 2), Card(3, 5, 12), Card(4, 20, 60, 0, 1), Card(12, 50, 150)};
    levels.levelNum = 2;
    levels.TodayBonus = Decimal::Parse("3.5").value();
    return levels;
}

// A successful reply: the payload as JSON inside an envelope with code 200.
template <typename T>
std::string Ok(const T& payload) {
    return test::Envelope(200, JsonHelper::ToJson(payload));
}

class HomeTest : public ::testing::Test {
protected:
    explicit HomeTest(int width = 1080, int height = 1920)
        : certs_(test::TestCertificates::Create(folder_.path(), "DNS:localhost")),
          peer_(certs_.certFile, certs_.keyFile, [this](const test::PeerRequest& r) { return Respond(r); }) {
        // The environment variable, the texture folders and the component registration belong to
        // the process, so a static initialiser does them once, for the first fixture built.
        static const bool once = [] {
            setenv("TILESTACK_RESOURCES_DIR", TILESTACK_BUILD_DIR "/assets/Resources", 1);
            TextureCache::Shared().SetFolders({std::string(TILESTACK_BUILD_DIR) + "/assets/Resources"});
            RegisterClientComponents();
            return true;
        }();
        (void)once;
        // Set for each test, because every fixture has its own peer and certificate folder.
        Utils::SetBuildSettings(test::ClientSettings(peer_.Url(), certs_.caFile));
        auto backend = std::make_unique<RecordingAudioBackend>();
        AudioPlayer::InstallShared(std::make_unique<AudioPlayer>(
            std::move(backend), std::vector<std::filesystem::path>{TILESTACK_BUILD_DIR "/assets/Resources"}));
        testuikit::LoadLanguagePack();
        (void)SceneMgr::GetInstanse().ReadSceneData();
        screen_ = HeadlessScreen::Create(engine_, width, height, HeadlessDrawing::OnCapture).value();
        InstallClientSystems(engine_);
        // Filled before the test body runs, so a test's own Answer() replaces the default.
        DefaultAnswers();
    }
    // The screen goes while the engine still exists. The build settings and the debug flag are
    // global, so they are reset to keep them from leaking into the next test.
    ~HomeTest() override {
        screen_.reset();
        Utils::SetBuildSettings({});
        Log::SetDebugEnabled(false);
    }

    // A start-up where nothing goes wrong. Tests rely on several of these values, so a change here
    // can break them.
    void DefaultAnswers() {
        AppInformationResp info;
        // Both the current and the minimum version equal the running app's own, so comparing them
        // finds nothing newer.
        info.Version = UserUtils::GetAppVersionName();
        info.VersionMinAndroid = UserUtils::GetAppVersionName();
        info.DownloadLink = "https://127.0.0.1/download";
        info.CustomerServiceUrl = "https://127.0.0.1/service";
        Answer(Api::EnableLanguageList,
               Ok(std::vector<EnableLanguageBean>{{"en-GB", "English", "E", 1}, {"zh-CN", "中文", "Z", 2}}));
        Answer(Api::GetInstanceAppInformation, Ok(info));
        Answer(Api::AppInstall, test::Envelope(200, std::nullopt));
        Answer(Api::GetSocialPlatform, Ok(std::vector<SocialPlatformBean>{}));
        AttributionDataBean country;
        country.CountryCode = "en-GB";
        Answer(Api::GetAttribution, Ok(country));
        DiamondBalanceResultBean balance;
        balance.DiamondBalance = 120;
        // Less than the $5 stake of the third card, so tapping that card leads to the low-balance
        // panel and on to the recharge page.
        balance.Balance = Decimal::Parse("3.456").value();
        balance.CustomerServiceUrl = "https://127.0.0.1/service";
        Answer(Api::GetDiamondBalance, Ok(balance));
        Answer(Api::GetGameLevel2, Ok(Levels()));
        TodayGiveRecordResp gift;
        // 0 means the daily bonus has not been shown yet; the panel sets its local copy to 1 once
        // it opens the dialog.
        gift.IsShow = 0;
        gift.Remark = "50 diamonds for today";
        Answer(Api::GetUserToDayGiveRecord, Ok(gift));
        BasePageBean<UserPassLevelRecordItemBean> passes;
        UserPassLevelRecordItemBean pass;
        pass.Phone = "138****0001";
        pass.Content = " passed level 3 and won $12";
        UserPassLevelRecordItemBean second;
        second.Phone = "a***@mail.test";
        second.Content = " passed level 5 and won $40";
        // The ticker test needs exactly these two, in this order, to see it roll on and wrap
        // round.
        passes.Items = {pass, second};
        passes.PageIndex = 1;
        passes.TotalCount = 1;
        Answer(Api::GetUserPassLevelRecordPageList, Ok(passes));
        Answer(Api::GetGameCard, Ok(GameCardDtoBean{}));
        TandleRankingBean ranking;
        ranking.RegionalRankings = 3;
        Answer(Api::GetRankingListData, Ok(ranking));
        BasePageBean<NoticeItemsItem> notices;
        NoticeItemsItem notice;
        notice.NoticeTitle = "Welcome";
        notice.NoticeContent = "<p>Hello</p>";
        notices.Items = {notice};
        Answer(Api::GetNoticePageList, Ok(notices));
        // No payload, only a message, which the client shows as a toast after the claim.
        Answer(Api::GetDiamondsDaily, test::Envelope(200, std::nullopt, "claimed"));
    }

    // Replaces the path's earlier answer from the next request on. A function set with AnswerWith
    // for the same path still wins.
    void Answer(std::string_view path, std::string envelope) {
        std::lock_guard lock(mutex_);
        answers_[std::string(path)] = std::move(envelope);
    }
    // Answers of `path` made from each request (a paged list answers the page asked for).
    void AnswerWith(std::string_view path, std::function<test::PeerAnswer(const test::PeerRequest&)> answer) {
        // The function later runs inside Respond with mutex_ held, so it must not call Answer,
        // AnswerWith or FailTimes: the mutex is not recursive.
        std::lock_guard lock(mutex_);
        made_[std::string(path)] = std::move(answer);
    }
    // The next `times` requests to `path` fail with the message "busy".
    void FailTimes(std::string_view path, int times) {
        // Sets the count rather than adding to it, so 0 cancels failures still to come.
        std::lock_guard lock(mutex_);
        failures_[std::string(path)] = times;
    }
    // Planned failures come first, then made answers, then fixed ones. The target must equal the
    // path exactly.
    test::PeerAnswer Respond(const test::PeerRequest& request) {
        std::lock_guard lock(mutex_);
        // The reference counts down the stored value: after FailTimes(path, 2) two requests fail,
        // taking it from 2 to 0, and the third gets its normal answer. An unknown path gets an
        // entry of 0, which fails nothing.
        if (int& left = failures_[request.target]; left > 0) {
            --left;
            // The HTTP status stays 200 and only the envelope carries 500, so the client sees a
            // refusal by the server, not a broken transport.
            return {200, test::Envelope(500, std::nullopt, "busy")};
        }
        if (auto made = made_.find(request.target); made != made_.end()) return made->second(request);
        auto it = answers_.find(request.target);
        if (it == answers_.end()) return {404, "", "text/plain"};
        return {200, it->second};
    }
    // Counts from the fixture's start, so a test that waits for a further request compares with a
    // count taken earlier.
    int RequestsTo(std::string_view path) const {
        int n = 0;
        for (const auto& r : peer_.requests()) n += r.target == path ? 1 : 0;
        return n;
    }
    std::vector<std::string> BodiesTo(std::string_view path) const {
        std::vector<std::string> bodies;
        for (const auto& r : peer_.requests())
            if (r.target == path) bodies.push_back(r.body);
        return bodies;
    }

    // Saves the user where the client looks for it, so it belongs before Launch(). The id 7 turns
    // up again in the log line the panel tests look for.
    static void LogIn() {
        LoginResultBean user;
        user.UserId = 7;
        user.Token = "token-7";
        UserUtils::SaveLoginInfo(user);
    }

    // Only one frame runs here, so answers from the peer are usually still on their way; wait for
    // them with StepUntil.
    void Launch() {
        StartGame(engine_);
        driver_.Step();
    }

    // Frames of simulated time until `done` holds, for at most ten seconds of real time.
    template <typename Done>
    bool StepUntil(Done done) {
        // The limit is in real time because the answers travel over real sockets; the short sleep
        // gives them time to arrive. A condition that already holds returns true without stepping
        // a frame.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            driver_.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return true;
    }
    // Moves only the simulated clock, which suits animations and timers but does not wait for the
    // network.
    void Seconds(double seconds) { driver_.StepSeconds(seconds); }

    GameControl* Control() const { return SceneUtils::GetGameController(); }
    HomePageScript* Home() const { return Control() ? Control()->GetHomePageScript() : nullptr; }
    HomePanelCtrlSc* Panel() const { return Home() ? Home()->homePanelCtrlSc.Get() : nullptr; }
    // The panel can be active underneath a loading run, so both are checked.
    bool PanelShown() const {
        return Panel() && Panel()->gameObject()->activeInHierarchy() && Control() &&
               !Control()->GetLoadingControl()->OnRunning;
    }
    // The home panel shown with its cards, no loading run in the way.
    bool HomeReady() const { return PanelShown() && Panel()->gridLayout->itemCount() > 0; }

    // The message of the one-button dialog on screen, or "".
    std::string DialogMessage() const {
        // A dialog that is playing its closing animation counts as gone.
        GameObject* host = engine_.FindWithTag("DialogCanvas");
        auto* dialog = host ? host->GetComponentInChildren<SingleTextDialog>() : nullptr;
        return dialog && !dialog->isClosing() ? dialog->contentText->GetText() : "";
    }
    // Looks at the host's direct, active children and matches part of the name, so "Dialog" finds
    // both StartGameDialog and TodayCompleteDialog.
    int DialogsOf(std::string_view name) const {
        GameObject* host = engine_.FindWithTag("DialogCanvas");
        int n = 0;
        for (size_t i = 0; host && i < host->childCount(); ++i)
            n += host->GetChild(i)->activeSelf() && host->GetChild(i)->name().find(name) != std::string::npos;
        return n;
    }
    // A missing object or text gives a marker with the path instead of "", so a failed comparison
    // tells a wrong path from an empty label.
    std::string TextAt(std::string_view path) const {
        GameObject* o = Find(path);
        Text* text = o ? o->GetComponent<Text>() : nullptr;
        return text ? text->GetText() : "<no text at " + std::string(path) + ">";
    }
    // The part before the first slash names a root object and the rest is looked up below it:
    // "Main/UICanvas/HomePage" finds "Main", then "UICanvas/HomePage" in it. Without a slash the
    // root itself is returned.
    GameObject* Find(std::string_view path) const {
        const size_t slash = path.find('/');
        GameObject* root = engine_.Find(path.substr(0, slash));
        if (!root || slash == std::string_view::npos) return root;
        return root->Find(path.substr(slash + 1));
    }

    // The order of these members matters. The certificates need the folder, the peer needs the
    // certificates, and Respond needs the mutex and the tables, so the peer is built after them
    // and destroyed before them.
    test::TempFolder folder_;
    test::TestCertificates certs_;
    std::mutex mutex_;
    std::map<std::string, std::string, std::less<>> answers_;
    std::map<std::string, int, std::less<>> failures_;
    std::map<std::string, std::function<test::PeerAnswer(const test::PeerRequest&)>, std::less<>> made_;
    test::HttpsPeer peer_;
    TestPlatform platform_;
    // The driver and the screen are both made from the engine, so it is declared first and
    // outlives them.
    Engine engine_;
    HeadlessDriver driver_{engine_};
    std::unique_ptr<HeadlessScreen> screen_;
};

}  // namespace ts::testhome

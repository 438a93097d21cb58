#pragma once
// The team pages' fixture: the UI kit's headless scene with the build's templates and texts, the
// team components registered, the team area made from its template, and a loopback HTTPS peer in
// the server's place that answers each endpoint path with the envelope a test set (an unknown
// path fails).

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "core/UserUtils.h"
#include "core/Utils.h"
#include "engine/graphics/Text.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ScrollRect.h"
#include "engine/widgets/layout/LayoutSystem.h"
#include "net/HttpRestful.h"
#include "records/Api.h"
#include "team/TeamPages.h"
#include "team/TeamRegistration.h"
#include "tests/net/HttpsPeer.h"
#include "tests/net/NetTestSupport.h"
#include "tests/platform/TestCertificates.h"
#include "tests/uikit/UiKitFixture.h"
#include "ui/LoadMoreListView.h"

namespace ts::testteam {

// The head data and level rows the overview is answered with, unless a test sets others.
inline constexpr const char* kHead =
    R"({"AgentLevelUserCount":7,"TotalCommissions":12.5,"Commissions":3.456,"TeamRulesUrl":"https://localhost:9/pages/team-rules",
        "ShareMsg":"Invite friends and earn","ShareUrl":"https://localhost:9/pages/invite?code=TS1"})";
inline constexpr const char* kLevels =
    R"([{"Bonus":1.239,"Level":1,"UserCount":3,"Proportion":0.1},{"Bonus":0.5,"Level":2,"UserCount":2,"Proportion":0.05},
        {"Bonus":0,"Level":3,"UserCount":2,"Proportion":0.02}])";

// A page of `count` items numbered from `first`, of `totalPage` pages.
inline std::string Page(int index, int totalPage, int first, int count) {
    std::string items;
    for (int i = first; i < first + count; ++i) {
        if (!items.empty()) items += ",";
        items += R"({"MobilePhone":"+44****)" + std::to_string(i) +
                 R"(","Commissions":0.25,"CreateTimestamp":)" + std::to_string(86'400'000LL * i) + "}";
    }
    return R"({"PageIndex":)" + std::to_string(index) + R"(,"PageSize":20,"TotalPage":)" +
           std::to_string(totalPage) + R"(,"TotalCount":)" + std::to_string(first + count - 1) +
           R"(,"Items":[)" + items + "]}";
}

class TeamTest : public testuikit::UiKitTest {
protected:
    explicit TeamTest(Vector2 screen = {1080, 1920})
        : UiKitTest(screen),
          certs_(test::TestCertificates::Create(folder_.path(), "DNS:localhost")),
          peer_(certs_.certFile, certs_.keyFile, [this](const test::PeerRequest& r) {
              std::lock_guard lock(mutex_);
              auto it = answers_.find(r.target);
              if (it == answers_.end())
                  return test::PeerAnswer{200, test::Envelope(500, std::nullopt, "unknown")};
              return test::PeerAnswer{200, it->second};
          }) {
        static const bool once = [] {
            RegisterTeamComponents(ComponentRegistry::Global());
            return true;
        }();
        (void)once;
        LayoutSystem::Install(engine_);
        Utils::SetBuildSettings(test::ClientSettings(peer_.Url(), certs_.caFile));
        platform_.prefs.SetString("Token", "token");
        Answer(Api::teamHeadData, kHead);
        Answer(Api::teamCommissionsList, kLevels);
        Answer(Api::teamUserLevelList, Page(1, 1, 1, 3));
        Answer(Api::teamUserDetaillList, Page(1, 1, 1, 3));
        main_ = Resources::Instantiate("Prefer/Slot/团队奖励/TeamRewardMainPage", canvasObject_);
        EXPECT_NE(main_, nullptr);
        team_ = main_ ? main_->GetComponent<TeamRewardMainPage>() : nullptr;
    }
    ~TeamTest() override { Utils::SetBuildSettings({}); }

    void Answer(std::string_view path, std::string payloadJson, int success = 200, std::string msg = "done") {
        std::lock_guard lock(mutex_);
        answers_[std::string(path)] = test::Envelope(success, std::move(payloadJson), std::move(msg));
    }
    int SentCount(std::string_view path) const {
        int n = 0;
        for (const test::PeerRequest& r : peer_.requests()) n += r.target == path ? 1 : 0;
        return n;
    }
    std::string LastSent(std::string_view path) const {
        std::string body;
        for (const test::PeerRequest& r : peer_.requests())
            if (r.target == path) body = r.body;
        return body;
    }
    // Frames until no request of the client is running any more and the slides are over.
    // (A sub-page asks for its data once its slide has ended, so the slides come first.)
    bool Settle() {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (int round = 0; round < 2; ++round) {
            Seconds(0.4);
            for (int quiet = 0; quiet < 3;) {
                if (std::chrono::steady_clock::now() > limit) return false;
                Frame();
                quiet = HttpRestful::Instance().RunningCount() == 0 ? quiet + 1 : 0;
                if (quiet == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return true;
    }
    static std::string TextOf(GameObject* root, std::string_view path) {
        GameObject* o = root ? root->Find(path) : nullptr;
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->GetText() : "<no text at " + std::string(path) + ">";
    }
    static void Press(GameObject* o) {
        ASSERT_NE(o, nullptr);
        Button* b = o->GetComponent<Button>();
        ASSERT_NE(b, nullptr) << o->name();
        b->Press();
    }
    // Scrolls a paged list to its end, which asks for the next page while there is one.
    void ScrollToEnd(LoadMoreListView* list) {
        auto* scroll = list->GetComponent<ScrollRect>();
        Frame();
        scroll->content->SetAnchoredPosition({0, scroll->content->size().y});
        Frame(2);
    }

    GameObject* Child(std::string_view path) const { return main_->Find(path); }

    mutable std::mutex mutex_;
    std::map<std::string, std::string> answers_;
    test::TempFolder folder_;
    test::TestCertificates certs_;
    test::HttpsPeer peer_;
    GameObject* main_ = nullptr;
    TeamRewardMainPage* team_ = nullptr;
};

}  // namespace ts::testteam

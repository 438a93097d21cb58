/*
 * Runs the wallet pages in a scene whose server is a peer on this machine, and lets a test set the
 * answers and read the requests. Construction starts the peer, points the client at it, signs in a
 * user and sets default answers; a test then replaces answers through Answer before the action
 * that asks, drives frames with Settle or StepUntil, and checks Sent, TextOf or Newest. The peer's
 * handler and the test share answers_, so both take mutex_ around it.
 */
#pragma once
// The wallet pages' fixture: the UI kit's headless scene with the build's templates and texts,
// the wallet components registered, and a loopback HTTPS peer in the server's place that answers
// each endpoint path with the envelope a test set (an unknown path fails). The recording browser
// of the test platform shows what the pages opened.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "core/JsonHelper.h"
#include "core/UserUtils.h"
#include "core/Utils.h"
#include "engine/graphics/Text.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/InputField.h"
#include "engine/widgets/LoopListView.h"
#include "engine/widgets/layout/LayoutSystem.h"
#include "net/HttpRestful.h"
#include "records/Api.h"
#include "tests/net/HttpsPeer.h"
#include "tests/net/NetTestSupport.h"
#include "tests/platform/TestCertificates.h"
#include "tests/uikit/UiKitFixture.h"
#include "wallet/WalletRegistration.h"

namespace ts::testwallet {

class WalletTest : public testuikit::UiKitTest {
protected:
    explicit WalletTest(Vector2 screen = {1080, 1920})
        : UiKitTest(screen),
          certs_(test::TestCertificates::Create(folder_.path(), "DNS:localhost")),
          peer_(certs_.certFile, certs_.keyFile, [this](const test::PeerRequest& r) {
              std::lock_guard lock(mutex_);
              auto it = answers_.find(r.target);
              // An unknown path still gets HTTP status 200; the failure is the 500 inside the
              // envelope, as with a refusal set through Answer.
              if (it == answers_.end())
                  return test::PeerAnswer{200, test::Envelope(500, std::nullopt, "unknown")};
              return test::PeerAnswer{200, it->second};
          }) {
        // The registry outlives a single test, so the static initialiser registers the components
        // once per process instead of once per fixture.
        static const bool once = [] {
            RegisterWalletComponents(ComponentRegistry::Global());
            return true;
        }();
        (void)once;
        LayoutSystem::Install(engine_);
        Utils::SetBuildSettings(test::ClientSettings(peer_.Url(), certs_.caFile));
        platform_.prefs.SetString("Token", "token");
        // The user's country and symbol decide what the pages choose first, so the expectations of
        // BR and R$ rest on these values.
        LoginResultBean user;
        user.UserName = "mia";
        user.Token = "token";
        user.CountryCode = "BR";
        user.CurrencySymbol = "R$";
        UserUtils::SaveLoginInfo(user);
        // The tests address the tabs by this order: India 0, Brasil 1, Indonesia 2.
        Answer(Api::GetPayCountryList, R"([{"CountryName":"India","CountryCode":"IN","CurrencySymbol":"₹"},
            {"CountryName":"Brasil","CountryCode":"BR","CurrencySymbol":"R$"},
            {"CountryName":"Indonesia","CountryCode":"ID","CurrencySymbol":"Rp"}])");
        Answer(Api::GetPayTypeList,
               R"([{"PayTypeID":3,"ShowName":"UPI"},{"PayTypeID":5,"ShowName":"Card"}])");
        Answer(Api::GetDiamondSaleList, R"({"DiamondBalance":120,"list":[
            {"Id":11,"DiamondAmount":1000.00,"GiftDiamondAmount":100,"GiftRatio":0.1,"Amount":4.99,"IsHotSeller":true},
            {"Id":12,"DiamondAmount":99.5,"GiftDiamondAmount":0,"GiftRatio":0.125,"Amount":9.99},
            {"Id":13,"DiamondAmount":12.345,"GiftDiamondAmount":0,"GiftRatio":0,"Amount":19.99},
            {"Id":14,"DiamondAmount":5000,"GiftDiamondAmount":1000,"GiftRatio":0.2,"Amount":49.99},
            {"Id":15,"DiamondAmount":10000,"GiftDiamondAmount":3000,"GiftRatio":0.3,"Amount":99.99}]})");
        Answer(
            Api::GetRechargeGiveAwayList,
            R"([{"MinAmount":10,"MaxAmount":50,"GiftDiamondNum":5},{"MinAmount":50,"MaxAmount":100,"GiftDiamondNum":20}])");
        Answer(Api::GetPromptMsg, R"({"UsdRate":80,"PromptMsg":"Pay within 15 minutes."})");
        Answer(Api::TandleRecharge, R"({"ID":9,"Service":"HTTPS://LocalHost:9/pay/9?ref=Ab"})");
    }
    // The settings are shared by the whole process, so the next test must not inherit the address
    // of a peer that is gone.
    ~WalletTest() override { Utils::SetBuildSettings({}); }

    // `success` is the code inside the envelope, not the HTTP status. A second call for the same
    // path replaces the first answer.
    void Answer(std::string_view path, std::string payloadJson, int success = 200, std::string msg = "done") {
        std::lock_guard lock(mutex_);
        answers_[std::string(path)] = test::Envelope(success, std::move(payloadJson), std::move(msg));
    }
    // The bodies the peer received for `path`, oldest first.
    std::vector<std::string> Sent(std::string_view path) const {
        std::vector<std::string> bodies;
        for (const test::PeerRequest& r : peer_.requests())
            if (r.target == path) bodies.push_back(r.body);
        return bodies;
    }

    // Frames until `done` holds, for at most ten seconds of real time.
    template <typename Done>
    bool StepUntil(Done done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Frames until no request of the client is running any more (answers handled, and the
    // requests those answers started answered too).
    bool Settle() {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Three idle frames in a row are needed, since a handled answer may start another request
        // in a later frame; one running request sets the count back to 0. Even an idle client
        // therefore runs three frames.
        for (int quiet = 0; quiet < 3;) {
            if (std::chrono::steady_clock::now() > limit) return false;
            Frame();
            quiet = HttpRestful::Instance().RunningCount() == 0 ? quiet + 1 : 0;
            if (quiet == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    static std::string TextOf(GameObject* root, std::string_view path) {
        GameObject* o = root ? root->Find(path) : nullptr;
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        // The placeholder makes a failed comparison name the path that had no text.
        return t ? t->GetText() : "<no text at " + std::string(path) + ">";
    }
    // ASSERT macros need a function that returns void; a failure leaves this helper only, and the
    // calling test goes on.
    static void Press(GameObject* o) {
        ASSERT_NE(o, nullptr);
        Button* b = o->GetComponent<Button>();
        ASSERT_NE(b, nullptr) << o->name();
        b->Press();
    }
    // The newest dialog of a type on the dialogs' host.
    template <typename T>
    T* Newest() const {
        for (size_t i = dialogHost_->childCount(); i-- > 0;)
            if (T* d = dialogHost_->GetChild(i)->GetComponentInChildren<T>()) return d;
        return nullptr;
    }

    // Declaration order matters: members are built from top to bottom, so certs_ finds its folder
    // and peer_ its certificates. peer_ is destroyed first, before the map and the mutex its
    // handler uses.
    mutable std::mutex mutex_;
    std::map<std::string, std::string> answers_;
    test::TempFolder folder_;
    test::TestCertificates certs_;
    test::HttpsPeer peer_;
};

}  // namespace ts::testwallet

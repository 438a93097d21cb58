#pragma once
// The invitation pages' fixture: the home pop-ups' headless scene against a real server, the
// invitation components registered, and friends registered with the player's invite code on
// devices of their own.

#include <string>

#include "engine/resources/Resources.h"
#include "records/account.h"
#include "team/InviteRegistration.h"
#include "tests/home/HomePopupsFixture.h"
#include "ui/Toast.h"

namespace ts::testinvite {

using server::testing::TestClient;

class InviteTest : public testhome::HomePopupsTest {
protected:
    explicit InviteTest(Vector2 screen = {1080, 1920}, server::testing::TestServerOptions options = {})
        : HomePopupsTest(screen, std::move(options)) {
        static const bool once = [] {
            RegisterInviteComponents(ComponentRegistry::Global());
            return true;
        }();
        (void)once;
    }

    // The toasts over the dialogs (the share's), oldest first.
    std::vector<std::string> TopToasts() const {
        std::vector<std::string> texts;
        for (size_t i = 0; i < loadingHost_->childCount(); ++i)
            if (auto* toast = loadingHost_->GetChild(i)->GetComponent<Toast>())
                texts.push_back(toast->text->GetText());
        return texts;
    }

    // The logged-in player's invite code.
    static std::string MyCode() {
        auto login = UserUtils::GetLoginInfo();
        return login ? login->Code : "";
    }

    // `account` registers on a device of its own with `inviteCode`.
    void RegisterFriend(const std::string& account, const std::string& inviteCode) {
        TestClient device(server_.Port(), "device-" + account);
        ASSERT_EQ(device.GetPictureCode().first, 200);
        RegisterReq req;
        req.UserName = account;
        req.RegisterType = "Email";
        req.PassWord = "secret-1";
        req.Code = std::string(server::testing::TestServer::kPictureCode);
        req.InviteCode = inviteCode;
        auto made = device.Call<LoginResultBean>(Api::Registere, req);
        ASSERT_TRUE(made.ok()) << made.error();
    }

    // `count` friends of the player written straight into the store (registering each would
    // hash a password per row), the i-th created at fromMs + i hours.
    void SeedFriends(int count, std::int64_t fromMs = 1000) {
        auto login = UserUtils::GetLoginInfo();
        ASSERT_TRUE(login);
        auto db = server_.OpenStore();
        auto insert = db->Prepare(
            "INSERT INTO users (account, password_hash, nickname, invite_code, inviter_id, created_at) "
            "VALUES (?, '!', ?, ?, ?, ?)");
        ASSERT_TRUE(insert.ok());
        for (int i = 0; i < count; ++i) {
            const std::string account = "seeded-friend-" + std::to_string(1000 + i);
            insert->Reset();
            ASSERT_TRUE(insert
                            ->BindAll(account, account, "code-" + account, login->UserId,
                                      fromMs + i * std::int64_t{3'600'000})
                            .Run()
                            .ok());
        }
    }
};

}  // namespace ts::testinvite

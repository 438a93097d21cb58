// The shipped start-up's answer to the board's task list: the task dialog of the home folder,
// the invite-with-prize dialog its share leads to, and the share-success dialog after a share,
// even when the board that asked is gone by then.

#include "HomePopupsFixture.h"
#include "app/GameApp.h"
#include "game/PanelScript.h"
#include "home/SharSuccDialog.h"
#include "home/TaskDialog.h"
#include "ui/PageOpeners.h"

namespace ts::testhome {
namespace {

constexpr const char* kTask = "UICanvas/DialogCanvas/TaskDialogSlot";

using TaskOfferWiringTest = HomePopupsTest;

TEST_F(TaskOfferWiringTest, TheStartUpOffersTheBoardsTasksThroughTheTaskDialog) {
    InstallClientSystems(engine_);
    const auto* opener = engine_.services().Find<TaskDialogOpener>();
    ASSERT_TRUE(opener && opener->open);
    std::vector<std::pair<int, std::string>> invited;
    std::function<void(bool, int)> answer;
    engine_.services().Provide<InviteDialogOpener>(std::make_unique<InviteDialogOpener>(
        InviteDialogOpener{[&](int type, std::string url, std::function<void(bool, int)> onClick) {
            invited.emplace_back(type, std::move(url));
            answer = std::move(onClick);
        }}));

    GameObject* boardObject = canvasObject_->AddChild("Board");
    boardObject->SetActive(false);
    PanelScript* board = boardObject->AddComponent<PanelScript>();
    std::vector<TandleTaskDataBean> tasks(1);
    tasks[0].TakeCode = "TandleChance_Share";
    tasks[0].ShareUrl = "https://127.0.0.1/share";
    tasks[0].Num = 10;
    opener->open(*board, tasks);
    Open();
    EXPECT_EQ(TextAt(std::string(kTask) + "/DialogPanel/ShareRow/Coins"), "+10 diamonds");
    ASSERT_TRUE(Tap(std::string(kTask) + "/DialogPanel/ShareRow/Go"));
    Close();
    ASSERT_EQ(invited.size(), 1u);
    EXPECT_EQ(invited[0], std::make_pair(1, std::string("https://127.0.0.1/share")));

    Destroy(boardObject);  // the player left the level meanwhile
    Frame();
    ASSERT_TRUE(answer);
    answer(true, 1);  // the balance refresh finds no board and does nothing
    GameObject* success = Find("UICanvas/DialogCanvas/SharingSuccess");
    ASSERT_NE(success, nullptr);
    EXPECT_EQ(success->GetComponent<SharSuccDialog>()->shareUrl, "https://127.0.0.1/share");
}

}  // namespace
}  // namespace ts::testhome

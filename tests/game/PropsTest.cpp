// The props through their buttons and dialogs: undo, move-out into the bag, shuffle, revive;
// their preconditions, toasts and availability.

#include <algorithm>
#include <map>

#include "engine/audio/AudioPlayer.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/graphics/Text.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/HeadlessInput.h"
#include "game/BagPanelScript.h"
#include "game/GameLevelData.h"
#include "game/GetPropDialogScript.h"
#include "game/NumberConerSc.h"
#include "game/PanelScript.h"
#include "game/PlayExchanges.h"
#include "levels/SampleLevels.h"
#include "tests/game/BoardFixture.h"
#include "ui/Toast.h"

namespace ts::test {
namespace {

// The server's answers to prop uses, scripted: each use gets `answer` at once.
class ScriptedExchanges final : public PlayExchanges {
public:
    // Read at the moment of each use, so a test sets it before the prop is confirmed.
    ConsumbalePropsRsultBean answer;
    int uses = 0;
    // Calls `done` before returning, so the board has its answer within the same call and no test
    // has to wait for a server. A refusal is still a successful exchange here: it is told by the
    // StatusCode in the answer.
    void UseProps(PostTasks&, const ConsumablePropsReq&,
                  PostCallback<ConsumbalePropsRsultBean> done) override {
        ++uses;
        done(true, "", answer);
    }
    void Balance(PostTasks&, const DiamondBalanceReq&, PostCallback<DiamondBalanceResultBean>) override {}
    bool IsBalanceRunning(const PostTasks&) const override { return false; }
    void PassGame(Component&, const PassGameReq&, PostCallback<PassGameResultBean>) override {}
    void GameFail(Component&, const GameOverReq&) override {}
};

class PropsTest : public BoardTest {
protected:
    std::string Text(const char* key) const { return LangConst::GetValue(key); }
    // Puts a scripted server behind the board that is running now, so it is called after Start.
    // The services take ownership; the reference is taken before the move empties the pointer, and
    // it lets a test count the uses later.
    ScriptedExchanges& Script(int statusCode, int remainNum) {
        auto exchanges = std::make_unique<ScriptedExchanges>();
        exchanges->answer.StatusCode = statusCode;
        exchanges->answer.RemainNum = remainNum;
        ScriptedExchanges& script = *exchanges;
        sim_->page().board->engine().services().Provide<PlayExchanges>(std::move(exchanges));
        return script;
    }
};

TEST_F(PropsTest, UndoReturnsTheTileToItsPlaceAndCoversWhatItCovered) {
    // A tile is 8 columns wide and 9 rows high. "top" at row 4 lies over rows 4 to 9 of "low" in
    // the same columns, so it covers it; "side" at column 30 touches neither.
    Start(MakeLayout({{"low", 1, 0, 0, 1}, {"side", 1, 30, 0, 2}, {"top", 2, 0, 4, 3}}));
    const auto place = BoardRect("top");
    Run({"side"});
    // Read once "side" has left the board, so the index before the tap and the one after the undo
    // are counted among the same tiles.
    const int sibling = Tile("top").gameObject()->GetSiblingIndex();  // recorded by the tap
    Run({"top"});
    EXPECT_FALSE(Covered("low"));
    // The oldest move comes first and an undo takes the last one, here "top", leaving "side" to be
    // undone next.
    EXPECT_EQ(Undo(), (Ids{"side", "top"}));
    Run({"undo"});
    EXPECT_EQ(Where("top"), "board");
    EXPECT_EQ(BoardRect("top"), place);
    EXPECT_EQ(Tile("top").gameObject()->GetSiblingIndex(), sibling);
    EXPECT_TRUE(Covered("low"));
    EXPECT_FALSE(Covered("top"));
    EXPECT_EQ(Tray(), Ids{"side"});
    EXPECT_EQ(Undo(), Ids{"side"});
    // The tile plays again like any board tile.
    Run({"top"});
    EXPECT_EQ(Tray(), (Ids{"side", "top"}));
}

TEST_F(PropsTest, UndoCloseTheGapItLeavesInTheTray) {
    Start(RowLayout({{"a", 1}, {"b", 2}, {"c", 3}, {"a2", 1}}));
    Run({"a", "b", "c", "a2", "undo"});
    EXPECT_EQ(Tray(), (Ids{"a", "b", "c"}));
    // The ids alone would not show a tile left standing one slot off, so each tile's position is
    // compared with that of the tray slot of the same index.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Tile(Tray()[i].c_str()).rectTransform()->position(), TrayScript().panels[i]->position());
}

TEST_F(PropsTest, UndoRightAfterATripleHasNothingToUndo) {
    Start(RowLayout({{"a1", 1}, {"a2", 1}, {"a3", 1}}));
    Run({"a1", "a2", "a3", "undo"});
    // The third tap clears the three tiles, and with them the moves that an undo could take back.
    // The refusal is a toast and comes before the dialog, so no use can be charged.
    EXPECT_EQ(sim_->toasts(), Ids{Text("10099")});
    EXPECT_EQ(sim_->page().dialogCanvas->childCount(), 0u);  // no dialog opened
}

TEST_F(PropsTest, MoveOutTakesTheLeftmostTilesIntoFreeBagSlots) {
    Start(RowLayout({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}, {"f", 6}}));
    Run({"a", "b", "moveout"});
    EXPECT_TRUE(Tray().empty());
    EXPECT_EQ(Bag(), (std::vector<Ids>{{"a"}, {"b"}, {}}));
    // A move-out forgets the moves before it: "a" and "b" are no longer in the tray, so there is
    // nothing an undo could return to the board.
    EXPECT_TRUE(Undo().empty());
    EXPECT_EQ(Where("a"), "bag");

    // Back into the tray from the bag, then five tiles and one moved-out tile left in the bag.
    Run({"a", "c", "d", "e", "f"});
    EXPECT_EQ(Bag(), (std::vector<Ids>{{}, {"b"}, {}}));
    EXPECT_EQ(Tray(), (Ids{"a", "c", "d", "e", "f"}));
    Run({"moveout"});
    // With "b" still in the second slot only the first and third are free, so of the five tray
    // tiles just two move: "a" to the first and "c" to the third. "d" stays in the tray although
    // it is next in line.
    EXPECT_EQ(Bag(), (std::vector<Ids>{{"a"}, {"b"}, {"c"}}));
    EXPECT_EQ(Tray(), (Ids{"d", "e", "f"}));
    // The bag is full now.
    Run({"moveout"});
    // The list holds this one toast, which also shows that the two move-outs before it raised
    // none.
    EXPECT_EQ(sim_->toasts(), Ids{Text("10098")});
}

TEST_F(PropsTest, MoveOutWithAnEmptyTrayIsRefusedWithAToast) {
    Start(RowLayout({{"a", 1}}));
    Run({"moveout"});
    EXPECT_EQ(sim_->toasts(), Ids{Text("10098")});
}

// The game gives the board no feedback services of its own (only the tool and these tests
// record): its clips then reach the shared audio player and its toasts the dialog layer.
TEST_F(PropsTest, WithoutServicesOfItsOwnTheBoardPlaysAndToastsThroughTheUiKit) {
    Start(RowLayout({{"a", 1}, {"b", 2}}));
    Board().services.playSound = nullptr;
    Board().services.toast = nullptr;
    auto recording = std::make_unique<RecordingAudioBackend>();
    // The player takes the backend over below, so this plain pointer is the only way left to read
    // what was played. It is good until the shared player is replaced at the end.
    RecordingAudioBackend* recorder = recording.get();
    AudioPlayer::InstallShared(std::make_unique<AudioPlayer>(
        std::move(recording), std::vector<std::filesystem::path>{BuildDir() / "assets/Resources"}));

    // The tray is empty, so the move-out is refused, which is the shortest way to a toast.
    Run({"moveout"});
    sim_->driver().Step(2);
    auto* toast = sim_->page().dialogCanvas->GetComponentInChildren<Toast>();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->text->GetText(), Text("10098"));

    Run({"a"});
    sim_->driver().Step(2);
    EXPECT_FALSE(recorder->OneShots().empty());
    // The simulation's own records stay empty, since the callbacks that fill them were cleared
    // above; the clip and the toast took the other path.
    EXPECT_TRUE(sim_->toasts().empty());
    EXPECT_TRUE(sim_->sounds().empty());
    // The shared player is global, so it is taken out again lest later tests play into this one's
    // backend.
    AudioPlayer::InstallShared(nullptr);
}

TEST_F(PropsTest, AnUndoneBagTileFliesBackOntoItsSlotAndALaterMoveOutStacksOnIt) {
    Start(RowLayout({{"a", 1}, {"b", 2}, {"c", 3}}));
    // "a" goes to the tray, to the first bag slot, back to the tray, and the undo returns it to
    // the bag, not to its old place on the board.
    Run({"a", "moveout", "a", "undo"});
    EXPECT_EQ(Where("a"), "bag");
    EXPECT_EQ(Bag(), (std::vector<Ids>{{"a"}, {}, {}}));
    EXPECT_TRUE(Undo().empty());
    EXPECT_FALSE(Covered("a"));
    Run({"b", "moveout"});
    // "b" lands on top of "a" in the first slot although the other two are empty. A slot lists its
    // tiles from the bottom up.
    EXPECT_EQ(Bag(), (std::vector<Ids>{{"a", "b"}, {}, {}}));
    EXPECT_TRUE(Covered("a"));
    EXPECT_FALSE(Covered("b"));
    const float lift = Tile("b").rectTransform()->position().y - Tile("a").rectTransform()->position().y;
    EXPECT_FLOAT_EQ(lift, 14.0f);
    // Only the top of a slot can be tapped; taking it uncovers the one below.
    Run({"a"});
    // The tap on the covered tile is refused with a sound and moves nothing.
    EXPECT_EQ(Where("a"), "bag");
    EXPECT_EQ(sim_->sounds().back(), "tile_fail");
    Run({"b"});
    EXPECT_FALSE(Covered("a"));
    Run({"a"});
    EXPECT_EQ(Tray(), (Ids{"b", "a"}));
}

TEST_F(PropsTest, ShuffleDealsTheSamePicturesAndKeepsPlacesAndCoveredStates) {
    auto layout = ReadBoardLayout(levels::SampleLevelText(levels::kLargeSampleKey));
    ASSERT_TRUE(layout) << layout.error();
    BoardSimulationOptions options;
    options.seed = 5;
    Start(*layout, options);
    // Puts two tiles in the tray first, so the shuffle has tray tiles to leave alone and undo
    // moves to forget.
    Run({"5-12-8", "5-44-8"});
    // A multiset, so the number of tiles of each picture counts too: a deal that turned three of a
    // picture into two would leave a level that cannot be cleared.
    std::multiset<int32_t> before;
    std::map<std::string, std::pair<bool, std::array<float, 4>>> states;
    for (ItemSlotScript* tile : Board().items) {
        before.insert(tile->iconIndex);
        states[tile->slotPositionData->Id] = {tile->isOnTop, BoardRect(tile->slotPositionData->Id.c_str())};
    }
    Run({"shuffle"});
    std::multiset<int32_t> after;
    int changed = 0;
    for (ItemSlotScript* tile : Board().items) {
        after.insert(tile->iconIndex);
        const char* id = tile->slotPositionData->Id.c_str();
        EXPECT_EQ(tile->isOnTop, states[id].first) << id;
        EXPECT_EQ(BoardRect(id), states[id].second) << id;
        // Hidden faces stay hidden.
        if (!tile->isOnTop && tile->onOverlapHideIcon) {
            EXPECT_FALSE(tile->icon->enabled()) << id;
        }
        // The Mold is the picture the layout gave the tile and stays as it was; the shuffle writes
        // the dealt picture to iconIndex.
        changed += tile->iconIndex != tile->slotPositionData->Mold;
    }
    EXPECT_EQ(before, after);
    EXPECT_GT(changed, 0);
    EXPECT_FALSE(Board().isLock);
    EXPECT_EQ(Tray(), (Ids{"5-12-8", "5-44-8"}));
    EXPECT_TRUE(Undo().empty());
}

TEST_F(PropsTest, ATripleClearedAfterAShuffleRecordsThePictureCleared) {
    // Six uncovered tiles of two pictures; some seed deals a tile a picture other than its Mold.
    bool seen = false;
    // Whether the last tile's picture differs from its Mold depends on the deal, so seeds are
    // tried until one shows it. The check on the cleared picture runs for each seed on the way.
    for (uint64_t seed = 1; seed <= 30 && !seen; ++seed) {
        BoardSimulationOptions options;
        options.seed = seed;
        Start(RowLayout({{"a1", 1}, {"a2", 1}, {"a3", 1}, {"b1", 2}, {"b2", 2}, {"b3", 2}}), options);
        Run({"shuffle"});
        std::vector<ItemSlotScript*> ones;
        for (ItemSlotScript* tile : Board().items)
            if (tile->iconIndex == 1) ones.push_back(tile);
        ASSERT_EQ(ones.size(), 3u);
        // The last tile in the list is tapped last and completes the triple. Its Mold is read
        // before the taps, as the third one clears the tiles.
        const int32_t lastMold = ones.back()->slotPositionData->Mold;
        for (ItemSlotScript* tile : ones) Run({tile->slotPositionData->Id.c_str()});
        // Recording the Mold instead would give 2 here whenever the completing tile was laid out
        // as picture 2 and dealt picture 1.
        EXPECT_EQ(Cleared(), std::vector<int32_t>{1}) << "seed " << seed;
        seen = lastMold != 1;
    }
    EXPECT_TRUE(seen) << "no seed dealt the completing tile another picture";
}

TEST_F(PropsTest, ReviveMovesTheFirstThreeTilesOfAFullTrayIntoTheBag) {
    // Seven different pictures, so no triple can clear and the seventh tap fills the tray and
    // loses the level.
    Start(RowLayout({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}, {"f", 6}, {"g", 7}}));
    Run({"revive"});  // refused: the tray is not full
    EXPECT_TRUE(Bag()[0].empty());
    Run({"a", "b", "c", "d", "e", "f", "g"});
    ASSERT_EQ(sim_->State(), "lost");
    Run({"revive"});
    EXPECT_EQ(sim_->State(), "playing");
    EXPECT_EQ(Bag(), (std::vector<Ids>{{"a"}, {"b"}, {"c"}}));
    EXPECT_EQ(Tray(), (Ids{"d", "e", "f", "g"}));
    // The four tiles left have to close up: "d" moves from the fourth slot to the first, and the
    // others follow.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(Tile(Tray()[i].c_str()).rectTransform()->position(), TrayScript().panels[i]->position());
    EXPECT_TRUE(Undo().empty());
    // Only one revive's tiles can wait in the bag.
    Run({"a"});
    EXPECT_EQ(Tray().size(), 5u);
}

TEST_F(PropsTest, APropWithoutUsesLeftToastsAndIsShownUnavailable) {
    Start(RowLayout({{"a", 1}, {"b", 2}}));
    // An accepted use with none remaining: this undo still works, and only the next one is turned
    // away.
    Script(0, 0);
    Run({"a", "undo"});
    EXPECT_EQ(Where("a"), "board");  // the last use was granted
    EXPECT_FALSE(Board().HasRevokeTimes);
    EXPECT_FALSE(Board().RevokeNumber->gameObject()->activeSelf());
    EXPECT_EQ(Board().RevokeBtn->GetComponent<Image>()->color, Board().unEnableColor);
    // The answer was about the undo alone, so the move-out keeps its number.
    EXPECT_TRUE(Board().MoveOutNumber->gameObject()->activeSelf());
    Run({"b", "undo"});
    EXPECT_EQ(sim_->toasts(), Ids{Text("10097")});
    EXPECT_EQ(Where("b"), "tray");
}

TEST_F(PropsTest, ARefusedUseChangesNothingAndCancelNeverCharges) {
    Start(RowLayout({{"a", 1}}));
    // A status other than 0 refuses the use even though one is reported as remaining.
    const ScriptedExchanges& script = Script(3, 1);
    Run({"a", "undo"});
    // A reference, not a copy: the check after the cancel reads the count as it is then, and a
    // second charge would show as 2.
    const int& charged = script.uses;
    EXPECT_EQ(charged, 1);
    EXPECT_EQ(Where("a"), "tray");
    // The refusal's message; the prop stays available once it is dismissed.
    GameObject* message = sim_->page().dialogCanvas->FindChild("SingleTextDialogSlot");
    ASSERT_NE(message, nullptr);
    sim_->driver().Tap(CentreOf(*message->Find("DialogPanel/Confirm")));
    ASSERT_TRUE(sim_->Settle());
    EXPECT_TRUE(Board().HasRevokeTimes);
    EXPECT_EQ(Where("a"), "tray");
    // Cancel: the dialog's close button.
    sim_->driver().Tap(CentreOf(*Board().RevokeBtn));
    // The button is tapped by hand because an "undo" step also confirms the dialog, and here it
    // has to stay open for its close button.
    ASSERT_TRUE(sim_->driver().StepUntilIdle());
    GameObject* dialog = sim_->page().dialogCanvas->FindChild("GetPropPanel");
    ASSERT_NE(dialog, nullptr);
    sim_->driver().Tap(CentreOf(*dialog->Find("DialogPanel/CloseButton")));
    ASSERT_TRUE(sim_->Settle());
    EXPECT_EQ(charged, 1);
    EXPECT_EQ(sim_->page().dialogCanvas->FindChild("GetPropPanel"), nullptr);
}

TEST_F(PropsTest, TheDialogShowsThePropAndItsPrice) {
    Start(RowLayout({{"a", 1}}));
    sim_->driver().Tap(CentreOf(*Board().UpsetBtn));
    GameObject* dialog = sim_->page().dialogCanvas->FindChild("GetPropPanel");
    ASSERT_NE(dialog, nullptr);
    auto* script = dialog->GetComponent<GetPropDialogScript>();
    EXPECT_EQ(script->titleText->text, Text("10104"));
    EXPECT_EQ(script->contentText->text, Text("10105"));
    EXPECT_EQ(script->propAmount->text, "-5");
}

// One screen size to resize to, and the length in page units that one layout unit must have there.
struct ResizeCase {
    const char* name;
    int width, height;
    float unit;  // in board units after the resize
};

class ResizeUndoTest : public BoardTest, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(ResizeUndoTest, UndoReturnsTheTileToItsPlaceOnTheNewLayout) {
    BoardSimulationOptions options;
    options.boardWidth = 0;  // the board follows the screen, as in the game
    // "top" covers columns 12 to 20 and rows 12 to 21, so it overlaps "low" from 10 to 18 and 10
    // to 19. The last check needs this: an undo on the new layout must cover "low" again.
    Start(MakeLayout({{"low", 1, 10, 10, 1}, {"top", 2, 12, 12, 2}, {"other", 1, 40, 0, 3}}), options);
    Run({"top", "other"});
    const std::string resize =
        "resize:" + std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height);
    Run({resize.c_str()});
    const float unit = GetParam().unit;
    EXPECT_FLOAT_EQ(Board().jsonNum2PxRatio, unit);
    // Both tiles were in the tray during the resize. "other" comes back first, then "top", and
    // each must land by the new unit, not at the position it was tapped from.
    Run({"undo", "undo"});
    EXPECT_EQ(Where("top"), "board");
    // "low" never left the board, so it shows whether the resize itself laid the tiles out right.
    // With a unit of 1032 / 64 = 16.125 it belongs at 161.25, 161.25 and is 129 wide and 145.125
    // high.
    for (const auto& [id, col, row] :
         {std::tuple{"low", 10, 10}, std::tuple{"top", 12, 12}, std::tuple{"other", 40, 0}}) {
        const auto rect = BoardRect(id);
        EXPECT_NEAR(rect[0], col * unit, 1e-3) << id;
        EXPECT_NEAR(rect[1], row * unit, 1e-3) << id;
        EXPECT_NEAR(rect[2], 8 * unit, 1e-3) << id;
        EXPECT_NEAR(rect[3], 9 * unit, 1e-3) << id;
    }
    EXPECT_TRUE(Covered("low"));
}

// The board is 64 units across and takes the smaller of the width and the height it is given.
// 720x1280 scales to a page 1080 wide, and 1080 - 48 = 1032 is under 1087, so the width decides.
// At 1620x1920 the width would allow 1572, so the height decides with 1087.
INSTANTIATE_TEST_SUITE_P(Sizes, ResizeUndoTest,
                         // A page 1920 units high leaves the board 1087 between the top bar and the
                         // bag, 1278 when the bag stands beside the tray (landscape); a portrait
                         // page's board is its width less two margins of 24.
                         ::testing::Values(ResizeCase{"Wider", 1620, 1920, 1087.0f / 64},
                                           ResizeCase{"SameShapeSmaller", 720, 1280, 1032.0f / 64},
                                           ResizeCase{"Landscape", 1920, 1080, 1278.0f / 64}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ts::test

// The home panel's level rules as a table: what a tap on a card and the start button lead to.

#include <gtest/gtest.h>

#include <optional>

#include "home/LevelTapRules.h"

namespace ts {
namespace {

using Kind = LevelTapDecision::Kind;

// The defaults describe a card that is open, not passed and of the normal type, so a case spells
// out only what differs. Type 1 marks the hard level.
GameLevelBean Card(int level, float require, float reward, int passed = 0, int type = 0, int unlocked = 1) {
    GameLevelBean card;
    card.LevelNum = level;
    card.RequireAmount = require;
    card.RewardAmount = reward;
    // The unlocked mark goes into WhetherToPass and the passed mark into WhetherUnlock, the
    // reverse of how the names read. Swapped, a plain Card(3, 5, 12) would count as passed and not
    // as open.
    card.WhetherToPass = unlocked;
    card.WhetherUnlock = passed;
    card.LevelType = type;
    return card;
}

GameLevel2Bean Info(int levelNum, bool allClear = false) {
    GameLevel2Bean info;
    // Levels 1 and 2 are passed, 3 and 4 are open. Level 3 is there twice, with stakes 5 and 6, so
    // that a test can tell the first card of a level from the last.
    info.list = {Card(1, 0, 0, 1), Card(2, 1, 2, 1), Card(3, 5, 12), Card(4, 20, 60, 0, 1), Card(3, 6, 13)};
    // This is the level to play next: -1 stands for all passed and 0 for nothing next, while 9 in
    // the tables names a level that the list does not hold.
    info.levelNum = levelNum;
    info.IsClearAllLevels = allClear;
    return info;
}

// The amount is given as text to keep float rounding out of the comparison of 4.99 and 5.00 with a
// stake of 5.
std::optional<DiamondBalanceResultBean> Balance(const char* money) {
    DiamondBalanceResultBean balance;
    balance.Balance = Decimal::Parse(money).value();
    return balance;
}

// An empty info is a level list that has not been loaded, and an empty balance is one that is not
// known; the two lead to different decisions.
struct TapCase {
    const char* name;
    std::optional<GameLevel2Bean> info;
    GameLevelBean card;
    std::optional<DiamondBalanceResultBean> balance;
    Kind kind;
    int level;  // of the decision
    bool canStartGame;
};

class LevelTapTest : public ::testing::TestWithParam<TapCase> {};

TEST_P(LevelTapTest, Decides) {
    const TapCase& c = GetParam();
    const LevelTapDecision d = DecideLevelTap(c.info, c.card, c.balance);
    EXPECT_EQ(d.kind, c.kind);
    // Nothing and TodayComplete lead to no level, so the 0 in their rows is only a filler and is
    // not compared.
    if (c.kind != Kind::Nothing && c.kind != Kind::TodayComplete) EXPECT_EQ(d.level.LevelNum, c.level);
    // It is true only for a stake dialog that the balance covers: 5.00 against 5 is enough, 4.99
    // is not, and 0 covers a stake of 0. The locked rows stay false even with 100.
    EXPECT_EQ(d.canStartGame, c.canStartGame);
}

// The rows also fix which rule wins when two of them fit. All clear goes before a free start
// (AllClearFlag) and before locked (AllPassedBeatsLocked), a free start before passed
// (NoviceStartsAtOnce has a passed card), and passed before locked (PassedButFlaggedLocked).
// Reordering the checks in DecideLevelTap breaks these rows first.
INSTANTIATE_TEST_SUITE_P(
    Cards, LevelTapTest,
    ::testing::Values(
        TapCase{"NoLevelList", std::nullopt, Card(3, 5, 12), Balance("10"), Kind::Nothing, 0, false},
        TapCase{"AllPassed", Info(-1), Card(3, 5, 12), Balance("10"), Kind::TodayComplete, 0, false},
        TapCase{"AllClearFlag", Info(3, true), Card(1, 0, 0), Balance("10"), Kind::TodayComplete, 0, false},
        TapCase{"NoviceStartsAtOnce", Info(3), Card(1, 0, 0, 1), std::nullopt, Kind::StartNow, 1, false},
        // A passed level offers the last card of the level to play next.
        TapCase{"PassedOffersTheNextLevel", Info(3), Card(2, 1, 2, 1), Balance("10"), Kind::NextLevelOffer, 3,
                false},
        TapCase{"PassedWithNothingNext", Info(0), Card(2, 1, 2, 1), Balance("10"), Kind::Nothing, 0, false},
        TapCase{"PassedNextNotInTheList", Info(9), Card(2, 1, 2, 1), Balance("10"), Kind::Nothing, 0, false},
        TapCase{"StakeCovered", Info(3), Card(3, 5, 12), Balance("5.00"), Kind::RequireDialog, 3, true},
        TapCase{"StakeNotCovered", Info(3), Card(3, 5, 12), Balance("4.99"), Kind::RequireDialog, 3, false},
        TapCase{"BalanceUnknown", Info(3), Card(3, 5, 12), std::nullopt, Kind::RequireDialog, 3, false},
        TapCase{"HardLevel", Info(3), Card(4, 20, 60, 0, 1), Balance("1"), Kind::RequireDialog, 4, false},
        TapCase{"RewardOnlyNeedsTheDialog", Info(3), Card(5, 0, 1), Balance("0"), Kind::RequireDialog, 5,
                true},
        // A locked level never goes to the game page, however much the player holds, free or hard.
        TapCase{"LockedPaid", Info(3), Card(5, 5, 12, 0, 0, 0), Balance("100"), Kind::Locked, 5, false},
        TapCase{"LockedFree", Info(3), Card(6, 0, 0, 0, 0, 0), Balance("100"), Kind::Locked, 6, false},
        TapCase{"LockedHard", Info(3), Card(7, 20, 60, 0, 1, 0), Balance("100"), Kind::Locked, 7, false},
        // Passed reads as open even when the unlock flag says otherwise.
        TapCase{"PassedButFlaggedLocked", Info(3), Card(2, 1, 2, 1, 0, 0), Balance("10"),
                Kind::NextLevelOffer, 3, false},
        TapCase{"AllPassedBeatsLocked", Info(-1), Card(5, 5, 12, 0, 0, 0), Balance("10"), Kind::TodayComplete,
                0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// There is no card here, because the button picks one from the list by its levelNum.
struct StartCase {
    const char* name;
    std::optional<GameLevel2Bean> info;
    Kind kind;
    int level;
};

class StartButtonTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartButtonTest, Decides) {
    const StartCase& c = GetParam();
    // A balance of 100 covers every stake in these lists, so the balance plays no part in the
    // result.
    const LevelTapDecision d = DecideStartButton(c.info, Balance("100"));
    EXPECT_EQ(d.kind, c.kind);
    if (c.kind != Kind::Nothing && c.kind != Kind::TodayComplete) EXPECT_EQ(d.level.LevelNum, c.level);
}

// Info(8) alone points at a level outside its list and would lead to Nothing, like Info(9); the
// locked card added here is what turns the result into Locked.
GameLevel2Bean NextLocked() {
    GameLevel2Bean info = Info(8);
    info.list.push_back(Card(8, 5, 12, 0, 0, 0));
    return info;
}

// This list has arrived but holds no cards, which differs from std::nullopt; both must end in
// Nothing even though levelNum names a level.
GameLevel2Bean Empty() {
    GameLevel2Bean info;
    info.levelNum = 3;
    return info;
}

// Info(0) means TodayComplete for the button, while a tap on a passed card with the same list
// leads to Nothing. With Info(2) the next level is itself passed, so level 2 is offered again.
INSTANTIATE_TEST_SUITE_P(Button, StartButtonTest,
                         ::testing::Values(StartCase{"NoLevelList", std::nullopt, Kind::Nothing, 0},
                                           StartCase{"EmptyList", Empty(), Kind::Nothing, 0},
                                           StartCase{"AllPassed", Info(-1), Kind::TodayComplete, 0},
                                           StartCase{"NothingToPlay", Info(0), Kind::TodayComplete, 0},
                                           StartCase{"NotInTheList", Info(9), Kind::Nothing, 0},
                                           StartCase{"NoviceAtOnce", Info(1), Kind::StartNow, 1},
                                           StartCase{"PassedOffersItAgain", Info(2), Kind::NextLevelOffer, 2},
                                           StartCase{"LastCardOfTheLevel", Info(3), Kind::RequireDialog, 3},
                                           StartCase{"NextLevelLocked", NextLocked(), Kind::Locked, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both cards have level number 3, so only the stake, 6 and not 5, tells which one was taken.
TEST(LevelTapRules, TheLastCardOfTheNextLevelIsTaken) {
    const LevelTapDecision d = DecideStartButton(Info(3), Balance("100"));
    EXPECT_EQ(d.level.RequireAmount, 6) << "the second card of level 3";
}

}  // namespace
}  // namespace ts

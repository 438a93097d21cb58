// The dialog convention on the two text dialogs: how each way of closing reports, that the
// callback waits for the close animation and runs once, titles, sounds, and several dialogs.

#include <optional>

#include "UiKitFixture.h"
#include "engine/graphics/Text.h"
#include "ui/ControlUtils.h"
#include "ui/PopupAnimations.h"
#include "ui/SingleTextDialog.h"
#include "ui/TextDialog.h"
#include "ui/Toast.h"

namespace ts::testuikit {
namespace {

// Object names from the root canvas down, as Tap and Find take them. The host appears under its
// tag because the fixture's MakeHost uses one string for both name and tag.
constexpr const char* kPanel = "UICanvas/DialogCanvas/TextDialogSlot/DialogPanel";
constexpr const char* kSinglePanel = "UICanvas/DialogCanvas/SingleTextDialogSlot/DialogPanel";

class TextDialogTest : public UiKitTest {
protected:
    // Frames until the open animation is over.
    void Open() { Seconds(kDialogOpenSeconds + 0.05); }
    // Runs the frames of the close animation; the callback must not run before its last frame.
    template <typename Called>
    void CloseAnimationAndExpectCallbackAtEnd(Called called) {
        // Whole frames at 60 per second, rounded down. A close of 0.25 s would give 15 frames, of
        // which the loop checks and runs 13; the last two are left out because the exact end may
        // fall a frame early or late.
        const int frames = static_cast<int>(kDialogCloseSeconds * 60.0f);
        for (int i = 0; i < frames - 2; ++i) {
            ASSERT_FALSE(called()) << "callback before the close animation ended (frame " << i << ")";
            Frame();
        }
        // Six more frames cover the two left out above and any rounding, so by now the callback
        // must have run.
        Seconds(0.1);
        ASSERT_TRUE(called());
    }
};

enum class CloseBy { Confirm, Cancel, BackKey };

// One way of closing and the value the callback must then receive.
struct CloseCase {
    CloseBy by;
    bool expected;
};

class TextDialogCloseTest : public TextDialogTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(TextDialogCloseTest, ReportsTheButtonAfterTheCloseAnimationOnce) {
    int calls = 0;
    // Empty until the callback runs. A plain bool could not tell "never called" from "called with
    // false", which is the expected answer in two of the three cases.
    std::optional<bool> got;
    TextDialog* dialog = TextDialog::ShowText(
        "Quit the level?", [&](bool confirm) { ++calls, got = confirm; }, "DialogCanvas");
    ASSERT_NE(dialog, nullptr);
    // The reference turns false once the object is destroyed. The plain dialog pointer would
    // dangle by then, so the check after closing goes through this one.
    Ref<GameObject> object = dialog->gameObject();
    Open();
    switch (GetParam().by) {
        case CloseBy::Confirm:
            ASSERT_TRUE(Tap(std::string(kPanel) + "/Confirm"));
            break;
        case CloseBy::Cancel:
            ASSERT_TRUE(Tap(std::string(kPanel) + "/Cancel"));
            break;
        case CloseBy::BackKey:
            Back();
            break;
    }
    // The dialog must count as closing as soon as the input has been handled, well before the
    // callback reports anything.
    ASSERT_TRUE(dialog->isClosing());
    EXPECT_EQ(calls, 0) << "the callback waits for the close animation";
    // In the Confirm case a Back that got through would show up below as a false answer or a
    // second call.
    Back();  // a second close while closing changes nothing
    CloseAnimationAndExpectCallbackAtEnd([&] { return calls > 0; });
    EXPECT_EQ(calls, 1);
    // An empty optional equals neither true nor false, so this also fails when no answer came.
    EXPECT_EQ(got, GetParam().expected);
    EXPECT_FALSE(object) << "destroyed after closing";
    // A further second gives a late second callback time to show itself.
    Seconds(1.0);
    EXPECT_EQ(calls, 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, TextDialogCloseTest,
                         ::testing::Values(CloseCase{CloseBy::Confirm, true},
                                           CloseCase{CloseBy::Cancel, false},
                                           CloseCase{CloseBy::BackKey, false}));

TEST_F(TextDialogTest, BackKeyAfterConfirmKeepsTheConfirmation) {
    std::optional<bool> got;
    TextDialog* dialog = TextDialog::ShowText(
        "Buy?", [&](bool c) { got = c; }, "DialogCanvas");
    Open();
    // Called directly and not tapped. Back and OnCancel would each report false, and got keeps
    // only the latest value, so a final true shows that neither replaced the first answer.
    dialog->OnConfirm();
    Back();
    dialog->OnCancel();  // too late: it is closing
    Seconds(0.5);
    EXPECT_EQ(got, true);
}

TEST_F(TextDialogTest, TitleFromTheTableOrGivenOrHidden) {
    TextDialog* table = TextDialog::ShowText("Body", "DialogCanvas");
    ASSERT_NE(table, nullptr);
    // ShowText takes no title, so this one comes from the English table the fixture loaded.
    EXPECT_EQ(table->titleText->GetText(), "Notice");
    EXPECT_TRUE(table->titleBar->activeSelf());
    EXPECT_EQ(table->contentText->GetText(), "Body");

    // The first dialog stays open, because its content height is the measure for the untitled one
    // further down.
    TextDialog* given = TextDialog::Show("Withdraw", "Sure?", nullptr, "DialogCanvas");
    EXPECT_EQ(given->titleText->GetText(), "Withdraw");
    EXPECT_TRUE(given->titleBar->activeSelf());

    // An empty title hides the whole bar, not just its text.
    TextDialog* untitled = TextDialog::Show("", "Only a message", nullptr, "DialogCanvas");
    EXPECT_FALSE(untitled->titleBar->activeSelf());
    EXPECT_EQ(untitled->contentText->GetText(), "Only a message");
    EXPECT_GT(untitled->contentText->transform()->size().y, table->contentText->transform()->size().y)
        << "the message takes the title strip's room";
    EXPECT_EQ(dialogHost_->GetChild(dialogHost_->childCount() - 1), untitled->gameObject())
        << "the newest dialog is the host's last child";

    // With the table emptied, a dialog opened from here on has no title to look up and shows the
    // fallback.
    LangConst::Reset();
    TextDialog* unloaded = TextDialog::ShowText("Body", "DialogCanvas");
    EXPECT_EQ(unloaded->titleText->GetText(), "N/A");
}

TEST_F(TextDialogTest, CaptionsFromTheTableUnlessSetByCode) {
    TextDialog* dialog = TextDialog::ShowText("Body", "DialogCanvas");
    dialog->SetConfirmBtnText("Top Up");
    // The frame runs after the caption was set, so anything that fills captions from the table has
    // had its chance to overwrite it.
    Frame();
    EXPECT_EQ(dialog->cancelText->GetText(), "Cancel");
    EXPECT_EQ(dialog->confirmText->GetText(), "Top Up");
    // No frame follows, so the language change itself must refresh the captions of a dialog that
    // is already open.
    manager_->ChangeLanguage("zh-CN");
    EXPECT_EQ(dialog->cancelText->GetText(), "取消");
    EXPECT_EQ(dialog->confirmText->GetText(), "Top Up") << "a caption set by code stays";
}

TEST_F(TextDialogTest, OneBackKeyClosesEveryOpenDialog) {
    std::vector<std::string> order;
    TextDialog::ShowText(
        "first", [&](bool c) { order.push_back(c ? "first:true" : "first:false"); }, "DialogCanvas");
    // The second dialog sits in the other host, so the one key press has to reach both hosts and
    // not just the topmost dialog.
    SingleTextDialog::ShowText(
        "second", [&] { order.push_back("second"); }, "LoadingCanvas");
    Open();
    Back();
    Seconds(0.5);
    // The order of the two callbacks is left open. The text dialog reports false for the back key;
    // the single one has no answer to give.
    EXPECT_THAT(order, ::testing::UnorderedElementsAre("first:false", "second"));
    EXPECT_EQ(dialogHost_->childCount(), 0u);
    EXPECT_EQ(loadingHost_->childCount(), 0u);
}

TEST_F(TextDialogTest, SingleTextDialogButtonAndBackKeyBothDismiss) {
    int calls = 0;
    SingleTextDialog::ShowText(
        "Saved", [&] { ++calls; }, "DialogCanvas");
    Open();
    ASSERT_TRUE(Tap(std::string(kSinglePanel) + "/Confirm"));
    EXPECT_EQ(calls, 0);
    Seconds(0.5);
    EXPECT_EQ(calls, 1);

    // Adds to the same counter, so the button's dismissal accounts for 1 and the back key's brings
    // it to 2.
    SingleTextDialog* dialog = SingleTextDialog::Open(
        "", "Again", [&] { ++calls; }, "DialogCanvas");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->titleBar->activeSelf());
    Open();
    Back();
    Seconds(0.5);
    EXPECT_EQ(calls, 2);
}

TEST_F(TextDialogTest, WithoutCallbackItStillClosesAndGoes) {
    TextDialog* dialog = TextDialog::ShowText("x", "DialogCanvas");
    Ref<GameObject> object = dialog->gameObject();
    Open();
    Back();
    Seconds(0.5);
    EXPECT_FALSE(object);
}

TEST_F(TextDialogTest, MissingHostShowsNothing) {
    EXPECT_EQ(TextDialog::ShowText("x", "NoSuchCanvas"), nullptr);
    SingleTextDialog::ShowText("x", "NoSuchCanvas");
    // Gives anything the two refused calls might have left behind a frame to run in.
    Frame();
}

TEST_F(TextDialogTest, SoundsFollowTheUiSoundSwitch) {
    TextDialog::ShowText("x", "DialogCanvas");
    Open();
    Back();
    Seconds(0.5);
    EXPECT_EQ(SoundsNamed("Sound/ui/dialog_open"), 1) << "no value stored: sounds on";
    EXPECT_EQ(SoundsNamed("Sound/ui/dialog_close"), 1);
    // The object is named "Sound_" plus the last part of the clip's path.
    EXPECT_EQ(engine_.Find("Sound_dialog_open"), nullptr) << "the one-shot object goes after the clip";

    // Forgets the first round, so that an empty list at the end speaks for the second dialog
    // alone.
    sounds_->Clear();
    ControlUtils::SaveUiMusicEnable(false);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(platform_.prefs.GetInt("UiMusicIsEnable", -1), 0);
    TextDialog::ShowText("x", "DialogCanvas");
    Open();
    Back();
    Seconds(0.5);
    EXPECT_TRUE(sounds_->OneShots().empty());
}

TEST_F(TextDialogTest, OneShotObjectLivesForTheClip) {
    const float length = AudioHelper::ClipLength("Sound/ui/dialog_open");
    // The test waits for the length less 0.05 s, which must stay above zero.
    ASSERT_GT(length, 0.05f);
    GameObject* sound = AudioHelper::Playing("Sound/ui/dialog_open", 1.0f, true);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->name(), "Sound_dialog_open");
    Ref<GameObject> ref = sound;
    // Looks just before and just after the clip's end: for a clip of 0.4 s, at 0.35 s and again at
    // 0.45 s.
    Seconds(length - 0.05);
    EXPECT_TRUE(ref);
    Seconds(0.1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(SoundsNamed("Sound/ui/dialog_open"), 1);
    // An empty clip name creates no object.
    EXPECT_EQ(AudioHelper::Playing("", 1.0f, false), nullptr);
}

TEST_F(TextDialogTest, SceneChangeMidCloseEndsEverythingQuietly) {
    int calls = 0;
    TextDialog::ShowText(
        "x", [&](bool) { ++calls; }, "DialogCanvas");
    Loading::Show("LoadingCanvas");
    Toast::Show("t", "DialogCanvas");
    Open();
    Back();
    engine_.LoadScene("Other");
    // Long enough for the close animation and for the toast's two seconds, so a timer that
    // outlived the old scene would have fired by now.
    Seconds(3.0);
    EXPECT_EQ(calls, 0) << "a dialog that died with its scene never calls back";
    EXPECT_EQ(Loading::Current(), nullptr);
}

}  // namespace
}  // namespace ts::testuikit

namespace ts::testuikit {
namespace {

// Awaits a confirmation inside its routine.
class Asker : public Component {
public:
    std::optional<bool> answer;
    // The content is taken by value, so the coroutine keeps its own copy. A reference to the
    // caller's temporary string would dangle once the routine is suspended.
    Routine Ask(std::string content) {
        // The false is the answer when the dialog goes without giving one or never opens. The
        // inner function must pass done on to the dialog, since that is what resumes the routine
        // with the real answer.
        answer = co_await BaseDialog::Ask<bool>(false, [&](OnClick done) {
            return TextDialog::ShowText(content, std::move(done), "DialogCanvas");
        });
    }
};

TEST_F(TextDialogTest, ARoutineAwaitsTheAnswerAndADialogThatGoesAnswersNo) {
    auto* asker = canvasObject_->AddChild("Asker")->AddComponent<Asker>();
    asker->StartCoroutine(asker->Ask("Quit the level?"));
    Open();
    EXPECT_FALSE(asker->answer);
    ASSERT_TRUE(Tap(std::string(kPanel) + "/Confirm"));
    Seconds(kDialogCloseSeconds + 0.1);
    EXPECT_EQ(asker->answer, std::optional<bool>(true));

    asker->answer.reset();
    asker->StartCoroutine(asker->Ask("Again?"));
    Open();
    GameObject* dialog = engine_.Find(kPanel);
    ASSERT_NE(dialog, nullptr);
    // The path leads to the panel; its parent is the slot, the root of the whole pop-up.
    Destroy(dialog->parent());  // the dialog goes without an answer (its page closed)
    Frame(2);
    EXPECT_EQ(asker->answer, std::optional<bool>(false));

    // The round before also ended in false, so without this reset the last check would pass on the
    // old value.
    asker->answer.reset();
    ASSERT_TRUE(engine_.FindWithTag("DialogCanvas"));
    engine_.FindWithTag("DialogCanvas")->SetActive(false);  // no host: no dialog, the answer is no
    asker->StartCoroutine(asker->Ask("Nobody hears"));
    Frame(2);
    EXPECT_EQ(asker->answer, std::optional<bool>(false));
}

}  // namespace
}  // namespace ts::testuikit

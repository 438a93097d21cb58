// The language manager and the label and picture components that follow it.

#include "UiKitFixture.h"
#include "core/IconHandler.h"
#include "core/LangHandler.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Text.h"

namespace ts::testuikit {
namespace {

using LanguageTest = UiKitTest;

// Builds a text with its handler and fills in the key and function before any frame runs, so the
// handler's first update already finds them. Without a function the translated text is shown as it
// is.
Text* Label(GameObject* parent, std::string name, std::string key, LangConst::TextFunc func = {}) {
    GameObject* go = parent->AddChild(std::move(name));
    Text* text = go->AddComponent<Text>();
    auto* handler = go->AddComponent<LangHandler>();
    handler->LangKey = std::move(key);
    handler->func = std::move(func);
    return text;
}

TEST_F(LanguageTest, LabelsShowTheirKeyAndFollowEveryLanguageChange) {
    Text* title = Label(canvasObject_, "Title", "10129");
    // The function gets the translated text and returns what is shown. It runs again after a
    // language change, so the Chinese text has its 5 and 50 too. Every text under this key must
    // hold both {0} and {1}: replace throws when find returns npos.
    Text* invite = Label(canvasObject_, "Invite", "10163", [](const std::string& t) {
        std::string s = t;
        s.replace(s.find("{0}"), 3, "5");
        s.replace(s.find("{1}"), 3, "50");
        return s;
    });
    Text* empty = Label(canvasObject_, "Empty", "");
    Text* unknown = Label(canvasObject_, "Unknown", "99999");
    Frame();  // Start shows the texts
    EXPECT_EQ(title->GetText(), "Notice");
    EXPECT_EQ(invite->GetText(), "Earn 5 diamonds for every friend you invite, up to 50 a day.");
    EXPECT_EQ(empty->GetText(), "") << "an empty key is an empty text, not N/A";
    EXPECT_EQ(unknown->GetText(), "[N/A:99999]");

    // No frame runs between the change and the checks, so the labels must be updated inside
    // ChangeLanguage itself.
    manager_->ChangeLanguage("zh-CN");
    EXPECT_EQ(title->GetText(), "提示");
    EXPECT_EQ(invite->GetText(), "每邀请一位好友可得5钻石，每日最多50钻石。");
    EXPECT_EQ(platform_.prefs.GetString("Language-setting"), "zh-CN");

    manager_->ChangeLanguage("xx-XX");  // not in the table: the default column, code still stored
    EXPECT_EQ(title->GetText(), "Notice");
    EXPECT_EQ(platform_.prefs.GetString("Language-setting"), "xx-XX");
    EXPECT_EQ(manager_->lastLanguageType, "xx-XX");

    // A new key is shown at once, still in the default column because the current code is not in
    // the table.
    title->GetComponent<LangHandler>()->UpdateLangKey("10333");
    EXPECT_EQ(title->GetText(), "Loading…");
}

TEST_F(LanguageTest, LabelsAreToldBeforePicturesAndDestroyedOnesNotAtAll) {
    std::vector<std::string> order;
    GameManagerle::onLanguageChanged.AddListener([&] { order.push_back("labels"); }, manager_);
    GameManagerle::onIconChanged.AddListener([&](const std::string& l) { order.push_back("icons:" + l); },
                                             manager_);
    Text* gone = Label(canvasObject_, "Gone", "10129");
    Frame();
    // The count is taken after a frame, when the label has subscribed. It includes the listener
    // added above, so only the difference of one is meaningful.
    const size_t labelsBefore = GameManagerle::onLanguageChanged.listenerCount();
    Destroy(gone->gameObject());
    // The destruction gets a frame to take effect before the listeners are counted again.
    Frame();
    EXPECT_EQ(GameManagerle::onLanguageChanged.listenerCount(), labelsBefore - 1) << "unsubscribed";
    manager_->ChangeLanguage("hi-IN");
    EXPECT_EQ(order, (std::vector<std::string>{"labels", "icons:hi-IN"}));
    // The events are static and outlive the test, while the listeners hold a reference to the
    // local list, so they must be removed before it goes out of scope.
    GameManagerle::onLanguageChanged.RemoveAllListeners();
    GameManagerle::onIconChanged.RemoveAllListeners();
}

TEST_F(LanguageTest, SetupLanguageTakesTheStoredSettingWhenNothingWasAsked) {
    std::string told;
    GameManagerle::onIconChanged.AddListener([&](const std::string& l) { told = l; }, manager_);
    // An empty code means that no language was asked for, which makes SetupLanguage fall back to
    // the stored one.
    manager_->lastLanguageType.clear();
    UserUtils::SaveLanguageSetting("zh-CN");
    manager_->SetupLanguage();
    EXPECT_EQ(told, "zh-CN");
    GameManagerle::onIconChanged.RemoveAllListeners();
}

TEST_F(LanguageTest, ManagerIsFoundByTagAndSurvivesSceneChanges) {
    EXPECT_EQ(GetGameManagerle(), manager_);
    EXPECT_EQ(manager_->gameObject()->name(), "MultiLanguageManager");
    // Asking for a persistent manager again returns the existing one instead of adding a second.
    EXPECT_EQ(GameManagerle::CreatePersistent(engine_), manager_) << "one manager";
    engine_.LoadScene("Other");
    Frame();
    EXPECT_EQ(GetGameManagerle(), manager_);
}

TEST_F(LanguageTest, PicturesReloadFromTheLanguageFolder) {
    GameObject* go = canvasObject_->AddChild("WinTitle");
    auto* image = go->AddComponent<Image>();
    auto* icon = go->AddComponent<IconHandler>();
    icon->FolderName = "Image/lang";
    icon->IconName = "title_win";
    Frame();
    ASSERT_NE(image->sprite, nullptr);
    const auto english = image->sprite->texture;

    manager_->ChangeLanguage("zh-CN");
    ASSERT_NE(image->sprite, nullptr);
    EXPECT_NE(image->sprite->texture, english) << "the Chinese picture";
    EXPECT_TRUE(image->enabled());

    manager_->ChangeLanguage("pt-BR");  // the table has the language, the pictures do not
    EXPECT_EQ(image->sprite, nullptr);
    EXPECT_FALSE(image->enabled()) << "an empty image is hidden rather than drawn as a plain box";

    // Only the stored setting changes here, without ChangeLanguage. UpdateIconName then looks in
    // the folder of the stored language, and finding a picture turns the hidden image on again.
    UserUtils::SaveLanguageSetting("en-GB");
    icon->UpdateIconName("title_lose");
    ASSERT_NE(image->sprite, nullptr);
    EXPECT_TRUE(image->enabled());
}

}  // namespace
}  // namespace ts::testuikit

#pragma once
// HomeSettingScript: the settings page over the home page. It shows the player's game card (name,
// when the account was made, today's plays, the money figure, the app's version with a red dot
// when the server knows a newer one) and offers the UI-sound and music switches, the language,
// the version check, customer service, sharing the game and logging out.
//
// Each time the page is shown the switches are set from the stored settings (without writing them
// back), the card already known is drawn at once and asked for again, and the language chooser is
// filled from the enabled languages the start-up handed over. A switch stores its state at once;
// the music switch also pauses or resumes the music that plays. Choosing a language switches the
// texts of every open page (their labels listen to the language manager) and asks the home page
// for its ticker in the new language. Without a card the version check, customer service and share
// do nothing; a failed card request keeps the card there was.
//
// Logging out asks first (LogoutDialog); confirmed, the stored login and the two shown-today marks
// are deleted and the main scene starts again, logged out. The back button and the back key slide
// the page out.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"
#include "records/account.h"
#include "records/home.h"

namespace ts {

class CheckButtonScript;
class Dropdown;
class GameObject;
class HomePageScript;
class Text;

class HomeSettingScript : public Component {
public:
    static constexpr float kSlideSeconds = 0.3f;

    Ref<HomePageScript> homePageScript;  // set by the home page
    Ref<GameObject> UiMusicCheckButton;
    Ref<GameObject> BgMusicCheckButton;
    Ref<CheckButtonScript> UiMusicBtnScript;
    Ref<CheckButtonScript> BgMusicBtnScript;
    Ref<Text> UserName;
    Ref<Text> CreateTime;
    Ref<Text> TodayPlaying;
    Ref<Text> MoneyText;
    Ref<Text> VersionText;
    Ref<Dropdown> LanguageSpinner;
    Ref<GameObject> VersionRedPoint;

    std::vector<EnableLanguageBean> LanguageListData;
    std::optional<GameCardDtoBean> gameCardDtoBean;

    // Asks the server for the card; the answer is kept and drawn, a failure changes nothing.
    void GetGameCard();
    // Keeps a card the start-up fetched, drawn at once while the page is shown.
    void SetGameCard(const GameCardDtoBean& card);
    void SetInfoData();
    // The enabled languages, from the start-up; the chooser is filled while the page is shown.
    void SetLanguageData(std::vector<EnableLanguageBean> data);
    void SetLanguageSpinnerData();

    // The controls.
    void ChangeLanguage();
    void ShowVersionDialog();
    void Kefu();
    void Share();
    void Logout();
    void OnBackPressed();

    // Whether the server's version is newer than this app's (both dotted digits; anything else
    // cannot be compared and is not newer).
    static bool IsNewerVersion(std::string_view appVersion, std::string_view cardVersion);

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    TS_COMPONENT(HomeSettingScript, Component)
    TS_REQUIRED(UiMusicCheckButton, BgMusicCheckButton, UiMusicBtnScript, BgMusicBtnScript, UserName,
                CreateTime, TodayPlaying, MoneyText, VersionText, LanguageSpinner, VersionRedPoint)
    TS_FIELDS(homePageScript)
    TS_HANDLERS(ChangeLanguage, ShowVersionDialog, Kefu, Share, Logout, OnBackPressed)

private:
    bool Shown() const;
    // The language of the chooser's option `index`, or "" outside the list.
    std::string LanguageAt(int index) const;

    bool closing_ = false;
    bool filling_ = false;  // the chooser's options are being replaced: its changes are not the player's
};

}  // namespace ts

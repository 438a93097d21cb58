#pragma once
// The fixed names of the local store and of scene changes: preference keys, scene names and the
// keys of the parameters handed over when a scene is loaded or a level returns home.

#include <string_view>

namespace ts {

struct ConstantField {
    ConstantField() = delete;

    // Preference keys (see UserUtils for their kinds and defaults).
    static constexpr std::string_view UserInfo = "UserInfo";
    static constexpr std::string_view Token = "Token";
    static constexpr std::string_view FirstInstall = "FirstInstall";
    static constexpr std::string_view FirstGetLanguage = "FirstGetLanguage";
    static constexpr std::string_view CurrentLanguage = "Language-setting";
    static constexpr std::string_view BgMusicEnable = "BgMusicIsEnable";
    static constexpr std::string_view UiMusicEnable = "UiMusicIsEnable";
    static constexpr std::string_view VibrateEnable = "VibrateIsEnable";
    static constexpr std::string_view CountryCodeName = "CountryCodeName";
    static constexpr std::string_view LowBalanceTips = "LowBalanceTips";
    static constexpr std::string_view NoticeDialogShow = "NoticeDialogShow";

    // Scenes.
    static constexpr std::string_view Scene_GameHome = "GameMainScene";
    static constexpr std::string_view Scene_LoginAndRegister = "LoginScenes";

    // Parameters of a scene change: the social sign-in platforms for the login scene, and
    // whether it opens on registration.
    static constexpr std::string_view Toshowthree = "toshowthree";
    static constexpr std::string_view Register = "register";
    // Return tags of a level: show a dialog on the home page, or open the recharge page.
    static constexpr std::string_view BackHomeShowDialog = "home_page_show_dialog";
    static constexpr std::string_view BackHomeToRecharge = "back_home_to_recharge";
    // Route name of the withdrawal record page.
    static constexpr std::string_view ToWithDrawRecordPage = "to_ti_xian_page";
};

}  // namespace ts

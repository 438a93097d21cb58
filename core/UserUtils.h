#pragma once
// UserUtils: the local account and settings store.
//
// Every value lives in the platform's preference store (Platform::Current().Prefs()) under the
// keys of ConstantField and is read and written there directly; the store decides when its
// content reaches the disk. Logged in means exactly: the "Token" text is not empty.
//
//   key                 kind     default    meaning
//   "UserInfo"          text     ""         the login record as JSON
//   "Token"             text     ""         the login token
//   "FirstInstall"      integer  1          1 until the first install report was accepted
//   "FirstGetLanguage"  integer  1          1 until the first language choice succeeded
//   "Language-setting"  text     "en-GB"    the current language code
//   "BgMusicIsEnable"   integer  1          background music switch
//   "UiMusicIsEnable"   integer  1          UI sound switch
//   "VibrateIsEnable"   integer  0          vibration switch
//   "CountryCodeName"   text     "default"  the country last chosen on a login form
//   "LowBalanceTips"    text     "0"        day (local midnight, Unix seconds) the tip was shown
//   "NoticeDialogShow"  text     "0"        day the notice dialog was shown
//
// A shown-today mark answers "may show" while the stored day is before today's local midnight,
// so each item shows at most once per local calendar day. Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/StoredRecords.h"

namespace ts {

// How ClearLoginInfo loads a scene: the current engine's SceneChanger service (the app's scene
// manager, a test's recorder), or else the engine's LoadScene (at the end of the frame).
struct SceneChanger {
    std::function<void(std::string_view sceneName)> load;
};

class UserUtils {
public:
    UserUtils() = delete;

    static bool IsLogin();
    static std::string GetToken();

    // Stores the login record as JSON under "UserInfo" and its token under "Token" (after every
    // login, registration, social sign-in or verification).
    static void SaveLoginInfo(const LoginResultBean& infoData);
    // The stored login record while logged in; none when logged out, when no record is stored
    // or when the stored text does not read as one.
    static std::optional<LoginResultBean> GetLoginInfo();

    // Deletes the login ("UserInfo", "Token") and both shown-today marks, then loads the login
    // scene (toLoginSence) or the main scene, which shows its logged-out state. Every other
    // setting stays.
    static void ClearLoginInfo(bool toLoginSence);

    // The language of a device that has chosen none.
    static constexpr std::string_view DefaultLanguage = "en-GB";
    static std::string GetLanguageSetting();
    static void SaveLanguageSetting(std::string_view LanguageName);
    static std::string GetCountrySetting();
    static void SaveCountrySetting(std::string_view CountryCode);

    // 1 until SetFirstStartUpOver.
    static int IsFirstInstall();
    static void SetFirstStartUpOver();
    static bool IsFirstGetLanguage();
    // Writes 0 when the first language choice succeeded, else 1 (so it is tried again).
    static void FirstGetLanguageSuccess(bool firstGetOk);

    // Whether the low-balance tip may show today; showAnyWay re-arms it at once.
    static bool GetLowBalanceTipsShow();
    static void SaveLowBalanceTipsShow(bool showAnyWay);
    static bool GetNoticeDialogShow();
    static void SaveNoticeDialogShow();

    // The device identifier sent as "Imei" and inside the signature.
    static std::string GetIMEI();
    // The version name of this build ("0.1.0").
    static std::string GetAppVersionName();
    // The number naming this app build: 1 for the desktop build.
    static int GetAppID();

    static std::string GetPasteText();
    static void SetPasteText(std::string_view text);

    // The app information received at start-up, for this run (not stored); none before it came.
    static void SetAppInformationResp(AppInformationResp data);
    static const std::optional<AppInformationResp>& GetAppInformation();
    // The last balance received in this run (not stored), or none.
    static inline std::optional<DiamondBalanceResultBean> diamondBalanceResultData;

private:
    static inline std::optional<AppInformationResp> appInformation;
    static bool MayShowToday(std::string_view key);
};

}  // namespace ts

/*
 * Keeps login, language, country and reminder state in the platform's preference store, and passes
 * device id and clipboard calls on to the platform. The stored token alone decides whether a user
 * is logged in: SaveLoginInfo writes it beside the JSON record and ClearLoginInfo deletes both.
 * Daily reminders save the day they were shown, which MayShowToday compares with the current day.
 * App information stays out of the store and is held in a static member.
 */
#include "core/UserUtils.h"

#include <charconv>
#include <cstdint>

#include "core/ConstantField.h"
#include "core/DateTimeUtils.h"
#include "core/JsonHelper.h"
#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"

#ifndef TILESTACK_VERSION_NAME
#define TILESTACK_VERSION_NAME "0.0.0"
#endif

namespace ts {
namespace {

constexpr std::string_view kDefaultCountry = "default";

PreferenceStore& Prefs() {
    return Platform::Current().Prefs();
}

void LoadScene(std::string_view name) {
    if (Engine* engine = Engine::Current()) {
        // A SceneChanger service takes precedence over the engine's own loading. Its function is
        // tested too, since calling an empty std::function throws.
        if (const auto* changer = engine->services().Find<SceneChanger>(); changer && changer->load)
            changer->load(name);
        else
            engine->LoadScene(std::string(name));
    } else {
        Log::Warning("No engine to load the scene " + std::string(name));
    }
}

}  // namespace

bool UserUtils::IsLogin() {
    return !GetToken().empty();
}

std::string UserUtils::GetToken() {
    return Prefs().GetString(ConstantField::Token, "");
}

void UserUtils::SaveLoginInfo(const LoginResultBean& infoData) {
    PreferenceStore& prefs = Prefs();
    prefs.SetString(ConstantField::UserInfo, JsonHelper::ToJson(infoData));
    // The separate copy lets GetToken and IsLogin answer without parsing the record. A record with
    // an empty Token therefore counts as logged out.
    prefs.SetString(ConstantField::Token, infoData.Token);
}

std::optional<LoginResultBean> UserUtils::GetLoginInfo() {
    if (!IsLogin()) return std::nullopt;
    const std::string stored = Prefs().GetString(ConstantField::UserInfo, "");
    if (stored.empty()) return std::nullopt;
    Result<LoginResultBean> record = JsonHelper::FromJson<LoginResultBean>(stored);
    if (!record) {
        // The unreadable record and the token both stay stored, so IsLogin can be true while this
        // returns nothing; callers must handle that case.
        if (Log::DebugEnabled()) Log::Warning("The stored login record does not read: " + record.error());
        return std::nullopt;
    }
    return std::move(*record);
}

void UserUtils::ClearLoginInfo(bool toLoginSence) {
    PreferenceStore& prefs = Prefs();
    prefs.DeleteKey(ConstantField::UserInfo);
    prefs.DeleteKey(ConstantField::Token);
    // The reminder days go with the login, so both reminders may show again on the same day after
    // the next login.
    prefs.DeleteKey(ConstantField::LowBalanceTips);
    prefs.DeleteKey(ConstantField::NoticeDialogShow);
    // Comes last, so the new scene already finds the login gone.
    LoadScene(toLoginSence ? ConstantField::Scene_LoginAndRegister : ConstantField::Scene_GameHome);
}

std::string UserUtils::GetLanguageSetting() {
    return Prefs().GetString(ConstantField::CurrentLanguage, DefaultLanguage);
}

void UserUtils::SaveLanguageSetting(std::string_view LanguageName) {
    Prefs().SetString(ConstantField::CurrentLanguage, LanguageName);
}

std::string UserUtils::GetCountrySetting() {
    return Prefs().GetString(ConstantField::CountryCodeName, kDefaultCountry);
}

void UserUtils::SaveCountrySetting(std::string_view CountryCode) {
    Prefs().SetString(ConstantField::CountryCodeName, CountryCode);
}

int UserUtils::IsFirstInstall() {
    return Prefs().GetInt(ConstantField::FirstInstall, 1);
}

void UserUtils::SetFirstStartUpOver() {
    Prefs().SetInt(ConstantField::FirstInstall, 0);
}

bool UserUtils::IsFirstGetLanguage() {
    // A missing key reads as 1, so a fresh device starts with its first choice open.
    return Prefs().GetInt(ConstantField::FirstGetLanguage, 1) == 1;
}

void UserUtils::FirstGetLanguageSuccess(bool firstGetOk) {
    // The stored value is the reverse of the argument: true writes 0, which closes the first
    // choice.
    Prefs().SetInt(ConstantField::FirstGetLanguage, firstGetOk ? 0 : 1);
}

bool UserUtils::MayShowToday(std::string_view key) {
    const std::string stored = Prefs().GetString(key, "0");
    std::int64_t day = 0;
    // from_chars stops at the first character that is no digit, so "12x" parses as 12; the check
    // of end below rejects such a text.
    const auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), day);
    // The store only ever holds numbers here; anything else counts as "never shown".
    if (error != std::errc() || end != stored.data() + stored.size()) return true;
    // Strictly less: a stored 5 blocks the reminder while GetDateNow gives 5 and allows it from 6
    // on.
    return day < DateTimeUtils::GetDateNow();
}

bool UserUtils::GetLowBalanceTipsShow() {
    return MayShowToday(ConstantField::LowBalanceTips);
}

void UserUtils::SaveLowBalanceTipsShow(bool showAnyWay) {
    // "0" lies before any positive day number, so MayShowToday allows the tip again at once.
    Prefs().SetString(ConstantField::LowBalanceTips,
                      showAnyWay ? std::string("0") : std::to_string(DateTimeUtils::GetDateNow()));
}

bool UserUtils::GetNoticeDialogShow() {
    return MayShowToday(ConstantField::NoticeDialogShow);
}

void UserUtils::SaveNoticeDialogShow() {
    Prefs().SetString(ConstantField::NoticeDialogShow, std::to_string(DateTimeUtils::GetDateNow()));
}

std::string UserUtils::GetIMEI() {
    return Platform::Current().Device().DeviceId();
}

std::string UserUtils::GetAppVersionName() {
    return TILESTACK_VERSION_NAME;
}

int UserUtils::GetAppID() {
    return 1;
}

std::string UserUtils::GetPasteText() {
    return Platform::Current().Clipboard().GetText();
}

void UserUtils::SetPasteText(std::string_view text) {
    Platform::Current().Clipboard().SetText(text);
}

void UserUtils::SetAppInformationResp(AppInformationResp data) {
    appInformation = std::move(data);
}

const std::optional<AppInformationResp>& UserUtils::GetAppInformation() {
    // Empty until SetAppInformationResp has run. The reference shows the data of a later call too,
    // so copy what must stay unchanged.
    return appInformation;
}

}  // namespace ts

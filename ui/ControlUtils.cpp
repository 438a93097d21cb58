/*
 * Reads and writes three on/off switches straight from the platform's preferences; nothing is
 * cached, so a saved change counts at the next query.
 */
#include "ui/ControlUtils.h"

#include "engine/platform/Platform.h"

namespace ts {
namespace {

bool IsOn(std::string_view key, int fallback) {
    // The fallback applies while the key has no stored value; a stored 2 reads as off.
    return Platform::Current().Prefs().GetInt(key, fallback) == 1;
}
void Save(std::string_view key, bool enable) {
    Platform::Current().Prefs().SetInt(key, enable ? 1 : 0);
}

}  // namespace

bool ControlUtils::IsBgMusicEnable() {
    return IsOn(kBgMusicKey, 1);
}
void ControlUtils::SaveBgMusicEnable(bool enable) {
    Save(kBgMusicKey, enable);
}
bool ControlUtils::IsUiMusicEnable() {
    return IsOn(kUiMusicKey, 1);
}
void ControlUtils::SaveUiMusicEnable(bool enable) {
    Save(kUiMusicKey, enable);
}
bool ControlUtils::IsVibrateEnable() {
    return IsOn(kVibrateKey, 0);
}
void ControlUtils::SaveVibrateEnable(bool enable) {
    Save(kVibrateKey, enable);
}

void ControlUtils::CallVibrate(bool checkEnable) {
    // With checkEnable false the switch is not consulted.
    if (checkEnable && !IsVibrateEnable()) return;
    Platform::Current().Vibrator().Vibrate();
}

}  // namespace ts

#pragma once
// ControlUtils: the background-music, UI-sound and vibration switches, kept in the preference
// store as integers (1 on, anything else off): "BgMusicIsEnable" and "UiMusicIsEnable" default
// to on, "VibrateIsEnable" to off. Main thread only.

#include <string_view>

#include "core/ConstantField.h"

namespace ts {

class ControlUtils {
public:
    ControlUtils() = delete;

    static constexpr std::string_view kBgMusicKey = ConstantField::BgMusicEnable;
    static constexpr std::string_view kUiMusicKey = ConstantField::UiMusicEnable;
    static constexpr std::string_view kVibrateKey = ConstantField::VibrateEnable;

    static bool IsBgMusicEnable();
    static void SaveBgMusicEnable(bool enable);
    static bool IsUiMusicEnable();
    static void SaveUiMusicEnable(bool enable);
    static bool IsVibrateEnable();
    static void SaveVibrateEnable(bool enable);

    // Vibrates the device once, unless `checkEnable` is set and vibration is switched off.
    static void CallVibrate(bool checkEnable);
};

}  // namespace ts

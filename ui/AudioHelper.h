#pragma once
// AudioHelper: one-shot UI sounds.
//
// Playing(clip, volume, checkEnable) makes a temporary object "Sound_<clip name>" whose
// OneShotSound component plays the clip once and destroys the
// object when the clip has run its length; overlapping calls play overlapping. Nothing plays
// for an absent clip, or with `checkEnable` set while the UI-sound switch is off.
//
// Clips are resource paths ("Sound/ui/dialog_open") played through the shared AudioPlayer; the
// clip's name is the last part of the path and its length comes from the asset manifest.

#include <string>
#include <string_view>

#include "engine/scene/Component.h"

namespace ts {

class GameObject;

// Plays its clip when it wakes and destroys its object after the clip's length.
class OneShotSound : public Component {
public:
    std::string clip;
    float volume = 1.0f;

    void Awake() override;
};

class AudioHelper {
public:
    AudioHelper() = delete;

    // Plays a one-shot; returns the temporary object, or null when nothing plays.
    static GameObject* Playing(std::string_view clip, float volume, bool checkEnable);

    // The clip's length in seconds from the asset manifest (0 when it is not listed).
    static float ClipLength(std::string_view clip);
};

}  // namespace ts

#pragma once
// AudioHelper: one-shot UI sounds.
//
// Playing(clip, volume, checkEnable) makes a temporary object "Sound_<clip name>" whose
// OneShotSound component plays the clip once through the UI sound output and destroys the
// object when the clip has run its length; overlapping calls play overlapping. Nothing plays
// for an absent clip, or with `checkEnable` set while the UI-sound switch is off.
//
// Clips are named by resource path ("Sound/ui/dialog_open"); the clip's name is the last part of
// the path. The output is a small seam (UiSoundOutput) so that tests record what was played and
// the program plugs in the engine's mixer.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace ts {

class GameObject;

// Where UI one-shots go.
class UiSoundOutput {
public:
    virtual ~UiSoundOutput() = default;
    // Starts the clip; returns its length in seconds, or a negative value when there is no such
    // clip.
    virtual float PlayOneShot(std::string_view clip, float volume) = 0;
};

// Remembers every one-shot; clips are 0.25 s long unless `lengths` says otherwise.
class RecordingSoundOutput final : public UiSoundOutput {
public:
    struct Played {
        std::string clip;
        float volume;
    };
    float PlayOneShot(std::string_view clip, float volume) override;

    std::vector<Played> played;
    float length = 0.25f;
};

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

    // The output one-shots go to (none: they are silent, but their objects still come and go).
    static void SetOutput(std::shared_ptr<UiSoundOutput> output);
    static UiSoundOutput* Output();
};

}  // namespace ts

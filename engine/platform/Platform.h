#pragma once
// Platform: the one place the engine and the game reach the device's services.
//
//     Platform::Current().Prefs().SetInt("VibrateIsEnable", 1);
//     Platform::Current().Browser().OpenUrl(url);
//
// The program installs the desktop platform at start-up; tests install a TestPlatform (see
// engine/platform/TestDoubles.h). Whoever has not installed one gets the desktop platform on
// first use. The platform is destroyed at exit, which saves the preferences. Main thread only.

#include <memory>

#include "engine/platform/DeviceInfo.h"
#include "engine/platform/DeviceServices.h"
#include "engine/platform/Environment.h"
#include "engine/platform/Folders.h"
#include "engine/platform/PreferenceStore.h"

namespace ts {

struct PlatformServices {
    Folders folders;
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<DeviceInfo> device;
    std::unique_ptr<Clipboard> clipboard;
    std::unique_ptr<Browser> browser;
    std::unique_ptr<ShareSheet> shareSheet;
    std::unique_ptr<Vibrator> vibrator;
};

class Platform {
public:
    // Every service must be present.
    explicit Platform(PlatformServices services);
    ~Platform();

    // The desktop: preferences in "<data folder>/prefs.json", identifier and locale of this
    // device, the system clipboard and browser, sharing by clipboard, no vibration.
    static std::unique_ptr<Platform> CreateDesktop(const Environment& env);

    // The installed platform (the desktop one, made from the process environment, if none is).
    static Platform& Current();
    // Makes `platform` current and returns the one it replaces (possibly none).
    static std::unique_ptr<Platform> Install(std::unique_ptr<Platform> platform);

    const Folders& folders() const { return services_.folders; }
    PreferenceStore& Prefs() { return *services_.prefs; }
    DeviceInfo& Device() { return *services_.device; }
    ts::Clipboard& Clipboard() { return *services_.clipboard; }
    ts::Browser& Browser() { return *services_.browser; }
    ts::ShareSheet& ShareSheet() { return *services_.shareSheet; }
    ts::Vibrator& Vibrator() { return *services_.vibrator; }

private:
    PlatformServices services_;
};

}  // namespace ts

/*
 * Builds the set of desktop services and holds the process-wide platform that callers share. The
 * current platform is created on first request, unless one was installed before. Destroying a
 * platform saves its preferences.
 */
#include "engine/platform/Platform.h"

#include <cassert>

#include "engine/Log.h"
#include "engine/platform/PrivateFiles.h"

namespace ts {
namespace {

std::unique_ptr<Platform>& InstalledPlatform() {
    // Constructed on the first call and destroyed at normal exit, which runs the platform's
    // destructor.
    static std::unique_ptr<Platform> platform;
    return platform;
}

}  // namespace

Platform::Platform(PlatformServices services) : services_(std::move(services)) {
    assert(services_.prefs && services_.device && services_.clipboard && services_.browser &&
           services_.shareSheet && services_.vibrator);
}

Platform::~Platform() {
    if (services_.prefs) (void)services_.prefs->Save();
}

std::unique_ptr<Platform> Platform::CreateDesktop(const Environment& env) {
    PlatformServices services;
    services.folders = Folders::Resolve(env);
    const auto& data = services.folders.persistentData;
    // A failure is logged and start-up goes on, with preferences held in memory.
    if (Status folder = EnsurePrivateFolder(data); !folder) {
        Log::Error("Data folder unavailable, nothing will be kept after this run: " + folder.error());
    }
    services.prefs = std::make_unique<FilePreferenceStore>(data / "prefs.json");
    services.device = std::make_unique<SystemDeviceInfo>(data, env);
    auto clipboard = std::make_unique<SystemClipboard>();
    // The share sheet keeps a reference to the clipboard. Moving the pointer below leaves the
    // object at its address, and PlatformServices destroys shareSheet before clipboard.
    services.shareSheet = std::make_unique<DesktopShareSheet>(*clipboard);
    services.clipboard = std::move(clipboard);
    services.browser = std::make_unique<SystemBrowser>();
    services.vibrator = std::make_unique<DesktopVibrator>();
    return std::make_unique<Platform>(std::move(services));
}

Platform& Platform::Current() {
    auto& platform = InstalledPlatform();
    if (!platform) platform = CreateDesktop(Environment::System());
    return *platform;
}

// Installing null empties the slot, so the next Current builds a desktop platform.
std::unique_ptr<Platform> Platform::Install(std::unique_ptr<Platform> platform) {
    return std::exchange(InstalledPlatform(), std::move(platform));
}

}  // namespace ts

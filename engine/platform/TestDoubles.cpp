/*
 * Implements the recording clipboard and browser, and swaps a full set of doubles in as the
 * current platform for as long as a TestPlatform lives. Parts builds the doubles and keeps a typed
 * pointer to each; the constructor binds its references through those pointers, then hands
 * ownership to the installed Platform.
 */
#include "engine/platform/TestDoubles.h"

namespace ts {

void RecordingClipboard::SetText(std::string_view value) {
    text = std::string(value);
    copied.push_back(text);
}

std::string RecordingClipboard::GetText() {
    ++reads;
    return text;
}

Status RecordingBrowser::OpenUrl(std::string_view url) {
    // A refused address goes only to `refused` and yields a failure, so tests can check both the
    // record and the caller's handling.
    if (!IsOpenableUrl(url)) {
        refused.emplace_back(url);
        return Fail("refused to open an address that is not a web or mail address");
    }
    opened.emplace_back(url);
    return {};
}

// The doubles are made before the platform that owns them, so the references can be bound.
struct TestPlatform::Parts {
    PlatformServices services;
    MemoryPreferenceStore* prefs;
    RecordingClipboard* clipboard;
    RecordingBrowser* browser;
    RecordingShareSheet* shareSheet;
    RecordingVibrator* vibrator;
    FixedDeviceInfo* device;

    explicit Parts(TestPlatformOptions options) {
        services.folders = std::move(options.folders);
        prefs = Own(services.prefs, std::make_unique<MemoryPreferenceStore>());
        clipboard = Own(services.clipboard, std::make_unique<RecordingClipboard>());
        browser = Own(services.browser, std::make_unique<RecordingBrowser>());
        shareSheet = Own(services.shareSheet, std::make_unique<RecordingShareSheet>());
        vibrator = Own(services.vibrator, std::make_unique<RecordingVibrator>());
        device = Own(services.device, std::make_unique<FixedDeviceInfo>(std::move(options.deviceId),
                                                                        std::move(options.locale)));
    }

    template <typename Base, typename Concrete>
    static Concrete* Own(std::unique_ptr<Base>& slot, std::unique_ptr<Concrete> object) {
        // The pointer must be taken before the move, which leaves `object` null.
        Concrete* raw = object.get();
        slot = std::move(object);
        return raw;
    }
};

TestPlatform::TestPlatform(TestPlatformOptions options)
    : TestPlatform(std::make_unique<Parts>(std::move(options))) {}

// previous_ is declared last, so the references are bound before the services are moved out.
// Moving the owning pointers does not move the doubles, so the references still hold.
TestPlatform::TestPlatform(std::unique_ptr<Parts> parts)
    : prefs(*parts->prefs),
      clipboard(*parts->clipboard),
      browser(*parts->browser),
      shareSheet(*parts->shareSheet),
      vibrator(*parts->vibrator),
      device(*parts->device),
      previous_(Platform::Install(std::make_unique<Platform>(std::move(parts->services)))) {}

TestPlatform::~TestPlatform() {
    // Nested instances must be destroyed newest first, or an older platform is put back too early.
    Platform::Install(std::move(previous_));
}

}  // namespace ts

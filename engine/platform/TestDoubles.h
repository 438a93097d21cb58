#pragma once
// Recording doubles of the platform services, for tests that assert what the game opened,
// copied, shared or vibrated, and TestPlatform, which installs a whole set of them.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/DeviceInfo.h"
#include "engine/platform/DeviceServices.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PreferenceStore.h"

namespace ts {

class RecordingClipboard final : public Clipboard {
public:
    void SetText(std::string_view text) override;
    std::string GetText() override;

    std::string text;                 // what the clipboard holds now; tests may set it
    std::vector<std::string> copied;  // every text set, oldest first
    int reads = 0;                    // how often the game read the clipboard
};

class RecordingBrowser final : public Browser {
public:
    // Records the address; refuses, like the real browser, what IsOpenableUrl refuses.
    Status OpenUrl(std::string_view url) override;

    std::vector<std::string> opened;   // every address opened, oldest first
    std::vector<std::string> refused;  // every address refused
};

class RecordingShareSheet final : public ShareSheet {
public:
    void ShareText(const ShareRequest& request) override { shared.push_back(request); }
    bool SharesByClipboard() const override { return sharesByClipboard; }

    std::vector<ShareRequest> shared;
    bool sharesByClipboard = false;  // true to stand in for the desktop's sharing by clipboard
};

class RecordingVibrator final : public Vibrator {
public:
    void Vibrate() override { ++count; }

    int count = 0;
};

class FixedDeviceInfo final : public DeviceInfo {
public:
    FixedDeviceInfo(std::string id, std::optional<std::string> locale)
        : id_(std::move(id)), locale_(std::move(locale)) {}
    const std::string& DeviceId() override { return id_; }
    std::optional<std::string> Locale() const override { return locale_; }
    SafeAreaInsets SafeArea() const override { return safeArea_; }

    void SetLocale(std::optional<std::string> locale) { locale_ = std::move(locale); }
    void SetSafeArea(SafeAreaInsets insets) { safeArea_ = insets; }

private:
    std::string id_;
    std::optional<std::string> locale_;
    SafeAreaInsets safeArea_;
};

struct TestPlatformOptions {
    std::string deviceId = "0123456789abcdef0123456789abcdef";
    std::optional<std::string> locale = "en-GB";
    Folders folders;  // nothing is written there by the doubles
};

// A platform of doubles, installed as the current platform for the object's lifetime; the
// previous platform comes back when it is destroyed. The references stay valid meanwhile.
class TestPlatform {
public:
    explicit TestPlatform(TestPlatformOptions options = {});
    ~TestPlatform();
    TestPlatform(const TestPlatform&) = delete;
    TestPlatform& operator=(const TestPlatform&) = delete;

    MemoryPreferenceStore& prefs;
    RecordingClipboard& clipboard;
    RecordingBrowser& browser;
    RecordingShareSheet& shareSheet;
    RecordingVibrator& vibrator;
    FixedDeviceInfo& device;

private:
    struct Parts;
    TestPlatform(std::unique_ptr<Parts> parts);
    std::unique_ptr<Platform> previous_;
};

}  // namespace ts

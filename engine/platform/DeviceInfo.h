#pragma once
// What the game knows about the device: a stable identifier, the user's locale and the parts of the
// screen that system bars, rounded corners or a camera cut-out cover.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/Environment.h"

namespace ts {

// Screen pixels covered along each edge; what lies inside is free for controls.
struct SafeAreaInsets {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;
    // The device's identifier: 32 lower-case hexadecimal digits, the same on every run.
    virtual const std::string& DeviceId() = 0;
    // The user's locale as a language tag ("en-GB", "de"), or none when the system names none.
    virtual std::optional<std::string> Locale() const = 0;
    // The covered edges of the screen; none on the desktop window (SDL 2 has no safe-area query).
    virtual SafeAreaInsets SafeArea() const { return {}; }
};

// The identifier kept in "<dataFolder>/device-id", made from 128 random bits the first time (or
// when the file holds anything else). When the file cannot be written, the identifier lives for
// this run only and the failure is logged.
std::string LoadOrCreateDeviceId(const std::filesystem::path& dataFolder);

// A POSIX locale name ("en_GB.UTF-8", "pt_BR@euro", "de") as a language tag ("en-GB", "pt-BR",
// "de"); "C", "POSIX", empty or malformed names give none.
std::optional<std::string> LocaleFromPosix(std::string_view name);

// The locale of the messages the user reads: LC_ALL, else LC_MESSAGES, else LANG.
std::optional<std::string> DeviceLocale(const Environment& env);

// The real device: identifier from the data folder, locale from the environment.
class SystemDeviceInfo final : public DeviceInfo {
public:
    SystemDeviceInfo(std::filesystem::path dataFolder, const Environment& env);
    const std::string& DeviceId() override;
    std::optional<std::string> Locale() const override { return locale_; }

private:
    std::filesystem::path dataFolder_;
    std::optional<std::string> locale_;
    std::string deviceId_;
};

}  // namespace ts

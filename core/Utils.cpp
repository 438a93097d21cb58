/*
 * Holds one Settings object that SetBuildSettings replaces whole and the other methods read.
 */
#include "core/Utils.h"

#include <utility>

namespace ts {
namespace {

// Built on first use, so early callers find empty settings.
Settings& Installed() {
    static Settings settings;
    return settings;
}

}  // namespace

void Utils::SetBuildSettings(Settings settings) {
    Installed() = std::move(settings);
}

const Settings& Utils::BuildSettings() {
    return Installed();
}

bool Utils::IsDebugMode() {
    return Installed().DebugMode();
}

bool Utils::DebugLocalhostMode() {
    return Installed().DebugLocalhostMode();
}

}  // namespace ts

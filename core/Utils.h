#pragma once
// Utils: the build settings of this run and the build tests derived from them.
//
// The program loads its Settings (engine/platform/Settings.h) once at start and installs them
// here; until then, every accessor sees empty settings, whose debug test is "a build without
// NDEBUG". Main thread only.

#include "engine/platform/Settings.h"

namespace ts {

class Utils {
public:
    Utils() = delete;

    static void SetBuildSettings(Settings settings);
    static const Settings& BuildSettings();

    // Whether this is a debug build ("debug.mode"; on by default in builds without NDEBUG).
    // Debug builds write the debug log.
    static bool IsDebugMode();
    // Whether the client talks to the debug server ("debug.localhost_mode"; IsDebugMode() by default).
    static bool DebugLocalhostMode();
};

}  // namespace ts

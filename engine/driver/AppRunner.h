#pragma once
// AppRunner: the client's main loop behind its command line.
//
//     tilestack [--headless] [--frames N] [--screenshot FILE.png] [--size WxH]
//
// Without --headless it opens a window (WxH points, 540 × 960 unless told) and runs until the
// window closes or N frames have run; when SDL video cannot start (no display) it says "no
// display: running headless" and runs headless instead. Headless runs draw into a software
// renderer of WxH pixels, stepping a simulated clock, for N frames (1 unless told). With
// --screenshot the last frame is written as a PNG in both modes. The lines it prints on stdout
// name the driver that runs.

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "engine/Result.h"

namespace ts {

class Engine;

struct AppOptions {
    bool headless = false;
    int frames = 0;  // 0: until the window closes (headless, or with a screenshot: one frame)
    std::filesystem::path screenshot;
    int width = 540;
    int height = 960;
};

// Reads the flags above (arguments after the program name).
Result<AppOptions> ParseAppOptions(std::span<const std::string_view> args);
inline constexpr std::string_view kAppUsage =
    "usage: tilestack [--headless] [--frames N] [--screenshot FILE.png] [--size WxH]";

// Builds the scene with `buildScene` and runs it as the options say. Returns the process exit
// code: 0 when the run ended normally, 1 when it could not start or the screenshot failed.
int RunApp(const AppOptions& options, const std::function<void(Engine&)>& buildScene);
// Parses argv and runs; bad flags print the usage and give 2.
int RunApp(int argc, char** argv, const std::function<void(Engine&)>& buildScene);

}  // namespace ts

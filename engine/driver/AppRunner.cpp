/*
 * Turns command-line arguments into AppOptions and runs a scene by them, giving back the process
 * exit code. The argv overload of RunApp parses and hands over to the other one, which tries a
 * window first and falls back to RunHeadless on the same engine. In both modes the screen is set
 * up before the scene builder is called, and frames run after it.
 */
#include "engine/driver/AppRunner.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/driver/HeadlessScreen.h"
#include "engine/driver/WindowDriver.h"
#include "engine/headless/HeadlessDriver.h"

namespace ts {

namespace {

// The whole text has to be a number: from_chars stops at the first character it cannot use, so for
// 12px the end pointer falls short and the result is false, although out already holds 12. Empty
// or overflowing text gives an error code.
bool ParseInt(std::string_view text, int& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// Flushed at once, so a line shows up even when stdout is a pipe and the loop goes on running.
void Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

int RunHeadless(Engine& engine, const AppOptions& options, const std::function<void(Engine&)>& buildScene) {
    // Only the last frame's pixels are wanted: draw it when it is captured.
    auto screen = HeadlessScreen::Create(engine, options.width, options.height, HeadlessDrawing::OnCapture);
    if (!screen) {
        std::fprintf(stderr, "tilestack: %s\n", screen.error().c_str());
        return 1;
    }
    Say("headless driver: " + std::to_string(options.width) + "x" + std::to_string(options.height) +
        " pixels");
    buildScene(engine);
    HeadlessDriver(engine).Step(options.frames > 0 ? options.frames : 1);
    if (!options.screenshot.empty()) {
        if (Status saved = (*screen)->SaveScreenshot(options.screenshot); !saved) {
            std::fprintf(stderr, "tilestack: %s\n", saved.error().c_str());
            return 1;
        }
        Say("screenshot: " + options.screenshot.string());
    }
    return 0;
}

}  // namespace

Result<AppOptions> ParseAppOptions(std::span<const std::string_view> args) {
    AppOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Moves i on to the value, so the loop does not read it again as an option.
        const auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames") {
            auto v = value();
            if (!v || !ParseInt(*v, options.frames) || options.frames < 1)
                return Fail("--frames needs a count of 1 or more");
        } else if (arg == "--screenshot") {
            auto v = value();
            if (!v || v->empty()) return Fail("--screenshot needs a file name");
            options.screenshot = std::string(*v);
        } else if (arg == "--size") {
            auto v = value();
            // For 540x960, x is 3 and the halves are 540 and 960. A missing value counts as having
            // no x, which ends the condition before v is dereferenced.
            const size_t x = v ? v->find('x') : std::string_view::npos;
            if (x == std::string_view::npos || !ParseInt(v->substr(0, x), options.width) ||
                !ParseInt(v->substr(x + 1), options.height) || options.width < 1 || options.height < 1 ||
                options.width > 16384 || options.height > 16384)
                return Fail("--size needs WIDTHxHEIGHT, as 540x960");
        } else {
            return Fail("unknown option " + std::string(arg));
        }
    }
    return options;
}

int RunApp(const AppOptions& options, const std::function<void(Engine&)>& buildScene) {
    Engine engine;
    if (options.headless) return RunHeadless(engine, options, buildScene);
    auto window = WindowDriver::Create(engine, {options.width, options.height});
    if (!window) {
        // Create installs systems and queues events only once the window and renderer exist, so
        // the engine can still be used headless after a failure.
        Say("no display: running headless");
        return RunHeadless(engine, options, buildScene);
    }
    WindowDriver& driver = **window;
    Say("window driver: " + std::to_string(options.width) + "x" + std::to_string(options.height) +
        " points, " + std::to_string(driver.renderer().width()) + "x" +
        std::to_string(driver.renderer().height()) + " pixels");
    buildScene(engine);
    // A screenshot without a frame count is of the first frame.
    const int frames = options.frames == 0 && !options.screenshot.empty() ? 1 : options.frames;
    // Starts true when no screenshot is wanted. Otherwise it can turn true only in the last frame,
    // so closing the window earlier gives exit code 1.
    bool saved = options.screenshot.empty();
    // With frames at 0 the loop runs until RunFrame returns false, and last never holds because
    // frame starts at 1.
    for (int frame = 1; frames == 0 || frame <= frames; ++frame) {
        const bool last = frame == frames;
        if (!driver.RunFrame(last ? options.screenshot : std::filesystem::path{})) break;
        if (last && !options.screenshot.empty()) {
            saved = driver.screenshotStatus().ok();
            if (saved) Say("screenshot: " + options.screenshot.string());
        }
    }
    return saved ? 0 : 1;
}

int RunApp(int argc, char** argv, const std::function<void(Engine&)>& buildScene) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    auto options = ParseAppOptions(args);
    if (!options) {
        std::fprintf(stderr, "tilestack: %s\n%s\n", options.error().c_str(), std::string(kAppUsage).c_str());
        return 2;
    }
    return RunApp(*options, buildScene);
}

}  // namespace ts

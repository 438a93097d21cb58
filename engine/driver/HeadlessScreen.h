#pragma once
// HeadlessScreen: the screen of a headless run. Frames are drawn by a software renderer into a
// memory surface of the given size, needing no display, and any frame can be written as a PNG
// with the pixels a window would show. The engine's headless driver steps the clock and feeds
// input; the screen only draws.
//
//     Engine engine;
//     HeadlessDriver driver(engine);                 // engine/headless: simulated clock, input
//     auto screen = HeadlessScreen::Create(engine, 540, 960);
//     ... build the scene ...
//     driver.Step(30);
//     (*screen)->SaveScreenshot("frame.png");

#include <filesystem>
#include <memory>

#include "engine/Result.h"
#include "engine/render/Renderer.h"

namespace ts {

class Engine;

class HeadlessScreen {
public:
    // Installs the UI and render systems on `engine` (at set-up, between frames; the engine must
    // outlive the screen) and announces the screen size for the next frame.
    static Result<std::unique_ptr<HeadlessScreen>> Create(Engine& engine, int width, int height);
    ~HeadlessScreen();

    // Writes the last frame drawn.
    Status SaveScreenshot(const std::filesystem::path& file);
    // A new screen size, from the next frame on.
    Status Resize(int width, int height);

    Renderer& renderer() { return *renderer_; }

private:
    explicit HeadlessScreen(Engine& engine) : engine_(engine) {}

    Engine& engine_;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace ts

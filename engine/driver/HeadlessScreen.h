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
//
// Drawing every frame costs what a software renderer costs (see docs/PERFORMANCE.md); runs that
// only look at some frames can draw on capture instead: the tree is then drawn as it stands when
// a capture is asked for, between frames, after the last frame's layout.

#include <filesystem>
#include <memory>

#include "engine/Result.h"
#include "engine/render/Renderer.h"

namespace ts {

class Engine;

enum class HeadlessDrawing { EveryFrame, OnCapture };

class HeadlessScreen {
public:
    // Installs the UI and render systems on `engine` (at set-up, between frames; the engine must
    // outlive the screen) and announces the screen size for the next frame.
    static Result<std::unique_ptr<HeadlessScreen>> Create(
        Engine& engine, int width, int height, HeadlessDrawing drawing = HeadlessDrawing::EveryFrame);
    ~HeadlessScreen();

    // The pixels of the screen: the last frame drawn, or with OnCapture the tree drawn now.
    Result<TexturePtr> Capture();
    // Writes what Capture gives as a PNG.
    Status SaveScreenshot(const std::filesystem::path& file);
    // A new screen size, from the next frame on.
    Status Resize(int width, int height);

    Renderer& renderer() { return *renderer_; }

private:
    HeadlessScreen(Engine& engine, HeadlessDrawing drawing) : engine_(engine), drawing_(drawing) {}

    Engine& engine_;
    HeadlessDrawing drawing_;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace ts

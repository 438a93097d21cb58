#pragma once
// HeadlessDriver: runs the engine without a display. Frames are drawn by a software renderer into
// a memory surface of the given size, the engine's clock is stepped by a fixed simulated frame
// length (1/60 s unless told otherwise), and any frame can be written as a PNG with the pixels a
// window would show.
//
//     auto driver = HeadlessDriver::Create(engine, {.width = 540, .height = 960});
//     (*driver)->RunFrames(30);
//     (*driver)->SaveScreenshot("frame.png");

#include <filesystem>
#include <memory>

#include "engine/Result.h"
#include "engine/render/Renderer.h"

namespace ts {

class Engine;

struct HeadlessOptions {
    int width = 540;
    int height = 960;
    double frameSeconds = 1.0 / 60.0;
};

class HeadlessDriver {
public:
    // Installs the UI and render systems on `engine` (which must outlive the driver) and
    // announces the screen size.
    static Result<std::unique_ptr<HeadlessDriver>> Create(Engine& engine, HeadlessOptions options = {});
    ~HeadlessDriver();

    // Runs `count` frames of `frameSeconds` each.
    void RunFrames(int count = 1);
    // Writes the last frame drawn.
    Status SaveScreenshot(const std::filesystem::path& file);
    // A new screen size, from the next frame on.
    Status Resize(int width, int height);

    Renderer& renderer() { return *renderer_; }
    Engine& engine() { return engine_; }

private:
    HeadlessDriver(Engine& engine, HeadlessOptions options) : engine_(engine), options_(options) {}

    Engine& engine_;
    HeadlessOptions options_;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace ts

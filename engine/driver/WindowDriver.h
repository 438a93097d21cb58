#pragma once
// WindowDriver: runs the engine in an SDL window.
//
// The window is resizable and high-DPI aware: the engine's screen is the drawable size in
// pixels (a Retina-style window of 540 × 960 points draws 1080 × 1920 pixels), and pointer
// positions are converted from window points to those pixels, origin bottom-left. Mouse buttons
// and touches become pointers (the mouse and the first finger are pointer 0; touches that SDL
// also reports as mouse events are taken once), the wheel scrolls, keys and typed text go to the
// engine's input (letter and digit keys carry their character, for editing shortcuts), and text
// input is switched on while the selected control takes text. Resizes and focus changes are
// passed on as they happen.
//
// Frames are paced by vsync when the renderer has it and capped at the engine's target frame rate
// (Time::targetFrameRate, 60 by default; 0 or less runs unpaced). A frame that changes nothing
// on screen is neither drawn nor presented (RenderSystem's unchanged frames), and when the engine
// has nothing running on its own either (Engine::SecondsUntilFrameNeeded) the loop waits for the
// next event or the next routine deadline, at most kStillWaitMs, instead of spinning: a still
// screen costs almost no CPU.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/Result.h"
#include "engine/math/Vector2.h"
#include "engine/render/Renderer.h"

struct SDL_Window;
union SDL_Event;

namespace ts {

class Engine;

struct WindowOptions {
    int width = 540;  // window points
    int height = 960;
    std::string title = "Tilestack";
    VSync vsync = VSync::On;
};

class WindowDriver {
public:
    // Opens the window; fails when SDL video cannot start (no display).
    static Result<std::unique_ptr<WindowDriver>> Create(Engine& engine, WindowOptions options = {});
    ~WindowDriver();

    // Handles pending window events and runs one frame; with `screenshot`, writes that frame
    // before showing it. False once the window was closed.
    bool RunFrame(const std::filesystem::path& screenshot = {});
    bool quitRequested() const { return quit_; }
    // Whether the last frame was drawn and presented (false: nothing had changed).
    bool lastFrameDrawn() const { return lastFrameDrawn_; }
    // The longest wait of a still screen between two frames.
    static constexpr uint32_t kStillWaitMs = 100;
    // Whether the last screenshot asked of RunFrame was written.
    const Status& screenshotStatus() const { return screenshotStatus_; }

    Renderer& renderer() { return *renderer_; }
    SDL_Window* window() const { return window_; }

private:
    WindowDriver(Engine& engine) : engine_(engine) {}
    void PumpEvents();
    void Redraw();
    void Handle(const SDL_Event& event);
    Vector2 ToScreen(float windowX, float windowY) const;
    int PointerOfFinger(int64_t fingerId, bool create);

    Engine& engine_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    bool quit_ = false;
    bool textInput_ = false;
    int screenWidth_ = 0, screenHeight_ = 0;
    std::unordered_map<int64_t, int> fingers_;
    uint64_t lastFrameTicks_ = 0;
    bool lastFrameDrawn_ = false;
    Status screenshotStatus_;
};

}  // namespace ts

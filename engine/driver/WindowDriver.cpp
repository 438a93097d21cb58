/*
 * Opens an SDL window and runs engine frames in it, translating SDL events into the engine's
 * input. Each RunFrame drains the SDL queue through Handle, switches text input to suit the UI,
 * runs the engine with the real time passed, and then presents, waits or sleeps. The screen size
 * in pixels, read from the renderer, is shared by pointer conversion and resize detection. The
 * destructor takes things down from the engine side back to SDL.
 */
#include "engine/driver/WindowDriver.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/UISystem.h"

namespace ts {

namespace {

Key KeyOf(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;  // the phone's back key
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        case SDLK_PAGEUP:
            return Key::PageUp;
        case SDLK_PAGEDOWN:
            return Key::PageDown;
        default:
            return Key::Unknown;
    }
}

// The engine's key set has no letters: a key with a character is reported with that character
// (as typed without modifiers), which is how editing shortcuts are recognised.
std::string CharacterOf(SDL_Keycode sym) {
    // SDL's keycodes for these keys are their ASCII values, so the cast gives the character
    // itself. Shift does not change it: Shift+A still reports a, with the shift flag beside it.
    if ((sym >= SDLK_a && sym <= SDLK_z) || (sym >= SDLK_0 && sym <= SDLK_9))
        return std::string(1, static_cast<char>(sym));
    return {};
}

InputEvent Event(InputEventType type) {
    InputEvent e;
    e.type = type;
    return e;
}

}  // namespace

Result<std::unique_ptr<WindowDriver>> WindowDriver::Create(Engine& engine, WindowOptions options) {
    // The Android back key arrives as a key (KeyCode::Escape) instead of closing the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return Fail(std::string("no video: ") + SDL_GetError());
    // SDL falls back to drivers that show nothing when no display is reachable; only an
    // explicit SDL_VIDEODRIVER choice of one of them counts as a window.
    const std::string_view videoDriver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((videoDriver == "offscreen" || videoDriver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        // No driver object exists yet whose destructor would do this, so the start-up is undone by
        // hand.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return Fail("no display");
    }
    std::unique_ptr<WindowDriver> driver(new WindowDriver(engine));
    driver->window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                         options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    // From here on an early return destroys the driver, whose destructor closes the window if
    // there is one and shuts the SDL subsystems down. The error text is built before that.
    if (!driver->window_) return Fail(std::string("cannot open a window: ") + SDL_GetError());
    auto renderer = Renderer::CreateForWindow(driver->window_, options.vsync);
    if (!renderer) return Fail(renderer.error());
    driver->renderer_ = std::move(*renderer);
    SDL_StopTextInput();  // SDL starts with text input on; controls turn it on when they need it
    driver->screenWidth_ = driver->renderer_->width();
    driver->screenHeight_ = driver->renderer_->height();
    InputEvent resize = Event(InputEventType::Resize);
    resize.width = driver->screenWidth_;
    resize.height = driver->screenHeight_;
    engine.input().Push(std::move(resize));
    UISystem::Install(engine);
    RenderSystem& render = RenderSystem::Install(engine);
    render.SetRenderer(driver->renderer_.get());
    // RunFrame depends on this: only a frame reported as not drawn lets it wait for events.
    render.SetSkipUnchangedFrames(true);
    // A call posted from another thread ends a wait for input (the event itself does nothing).
    engine.SetWakeUp([] {
        // SDL_PushEvent may be called from other threads and copies the event, so a local one will
        // do.
        SDL_Event wake{};
        wake.type = SDL_USEREVENT;
        SDL_PushEvent(&wake);
    });
    driver->lastFrameTicks_ = SDL_GetPerformanceCounter();
    return driver;
}

WindowDriver::~WindowDriver() {
    // Cleared first, so a call posted later does not push into an event queue that SDL has shut
    // down.
    engine_.SetWakeUp({});
    if (RenderSystem* render = RenderSystem::Of(engine_); render && render->renderer() == renderer_.get())
        render->SetRenderer(nullptr);
    // The renderer was made for this window, so it has to go before the window does, and after the
    // render system has let go of it.
    renderer_.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Scales window points to drawable pixels and flips y, as SDL counts down from the top. In a
// 540x960 window with a 1080x1920 drawable, (100, 200) becomes (200, 1920 - 400) = (200, 1520).
// The minimum of 1 keeps a zero window size from dividing by zero.
Vector2 WindowDriver::ToScreen(float windowX, float windowY) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    const float sx = static_cast<float>(screenWidth_) / static_cast<float>(std::max(1, w));
    const float sy = static_cast<float>(screenHeight_) / static_cast<float>(std::max(1, h));
    return {windowX * sx, static_cast<float>(screenHeight_) - windowY * sy};
}

// Maps SDL's finger ids to small pointer ids that are reused. With fingers on 0 and 1, lifting the
// first frees 0 and the next touch gets it. With create false an unknown finger gives -1, so a
// motion or lift without a press seen here is dropped.
int WindowDriver::PointerOfFinger(int64_t fingerId, bool create) {
    if (auto it = fingers_.find(fingerId); it != fingers_.end()) return it->second;
    if (!create) return -1;
    int id = 0;  // the lowest free pointer id
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == id; })) ++id;
    fingers_[fingerId] = id;
    return id;
}

void WindowDriver::Handle(const SDL_Event& e) {
    Input& input = engine_.input();
    const auto pointer = [&](InputEventType type, int id, Vector2 position) {
        InputEvent event = Event(type);
        event.pointer = id;
        event.position = position;
        input.Push(std::move(event));
    };
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_RENDER_DEVICE_RESET:
            renderer_->ReleaseUploads();  // the device lost them; they upload again when drawn
            Redraw();
            break;
        case SDL_RENDER_TARGETS_RESET:
            Redraw();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches also arrive as fingers; take them once.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            pointer(e.type == SDL_MOUSEBUTTONDOWN ? InputEventType::PointerDown : InputEventType::PointerUp,
                    0, ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            pointer(InputEventType::PointerMove, 0,
                    ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            // The mouse position is sent as a move first, because the Scroll event uses its
            // position field for the wheel amounts.
            SDL_GetMouseState(&x, &y);
            pointer(InputEventType::PointerMove, 0, ToScreen(static_cast<float>(x), static_cast<float>(y)));
            pointer(InputEventType::Scroll, 0, {e.wheel.preciseX, e.wheel.preciseY});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger coordinates run from 0 to 1 with y downwards: on a screen 1920 pixels high, y
            // = 0.25 becomes 1440 from the bottom.
            const Vector2 p{e.tfinger.x * static_cast<float>(screenWidth_),
                            (1.0f - e.tfinger.y) * static_cast<float>(screenHeight_)};
            const int id = PointerOfFinger(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            if (e.type == SDL_FINGERDOWN) {
                // A finger has no hover, so the pointer is moved to the spot before it is pressed
                // there.
                pointer(InputEventType::PointerMove, id, p);
                pointer(InputEventType::PointerDown, id, p);
            } else if (e.type == SDL_FINGERMOTION) {
                pointer(InputEventType::PointerMove, id, p);
            } else {
                pointer(InputEventType::PointerUp, id, p);
                fingers_.erase(e.tfinger.fingerId);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            InputEvent event = Event(e.type == SDL_KEYDOWN ? InputEventType::KeyDown : InputEventType::KeyUp);
            event.key = KeyOf(e.key.keysym.sym);
            event.text = CharacterOf(e.key.keysym.sym);
            // Letters and digits pass as Key::Unknown with text; a key with neither a known code
            // nor a character is dropped.
            if (event.key == Key::Unknown && event.text.empty()) break;
            event.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
            // The GUI key counts as control too, so Command shortcuts on a Mac work like Ctrl ones
            // elsewhere.
            event.control = (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
            input.Push(std::move(event));
            break;
        }
        case SDL_TEXTINPUT: {
            InputEvent event = Event(InputEventType::Text);
            event.text = CleanTypedText(e.text.text);
            if (!event.text.empty()) input.Push(std::move(event));
            break;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    (void)renderer_->Resize(0, 0);
                    // The size is compared in the renderer's pixels, not taken from the event, and
                    // a Resize is queued only when it differs from the stored one.
                    if (renderer_->width() != screenWidth_ || renderer_->height() != screenHeight_) {
                        screenWidth_ = renderer_->width();
                        screenHeight_ = renderer_->height();
                        InputEvent event = Event(InputEventType::Resize);
                        event.width = screenWidth_;
                        event.height = screenHeight_;
                        input.Push(std::move(event));
                    }
                    break;
                }
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                    Redraw();  // what the window showed may be gone
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_FOCUS_LOST: {
                    InputEvent event = Event(InputEventType::Focus);
                    event.focused = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                    input.Push(std::move(event));
                    break;
                }
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

void WindowDriver::Redraw() {
    if (RenderSystem* render = RenderSystem::Of(engine_)) render->ForceRedraw();
}

void WindowDriver::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event);
}

bool WindowDriver::RunFrame(const std::filesystem::path& screenshot) {
    PumpEvents();
    if (quit_) return false;
    const UISystem* ui = UISystem::Of(engine_);
    // SDL is called only when the wish changes; on phones these calls can also show and hide the
    // on-screen keyboard. Without a UI system the wish is false.
    if (const bool wants = ui && ui->WantsTextInput(); wants != textInput_) {
        textInput_ = !textInput_;
        textInput_ ? SDL_StartTextInput() : SDL_StopTextInput();
    }
    const uint64_t now = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const double delta = static_cast<double>(now - lastFrameTicks_) / frequency;
    lastFrameTicks_ = now;
    // Forces a draw, since an unchanged frame would be skipped and leave nothing new to save.
    if (!screenshot.empty()) Redraw();
    engine_.RunFrame(delta);
    const RenderSystem* render = RenderSystem::Of(engine_);
    const bool drew = !render || render->drewLastFrame();
    if (!screenshot.empty()) {
        // Saved before Present, because SDL treats the back buffer as undefined once it has been
        // presented.
        screenshotStatus_ = renderer_->SaveScreenshot(screenshot);
        if (!screenshotStatus_) Log::Error(screenshotStatus_.error());
    }
    // An undrawn frame would show what the window already shows.
    if (drew) renderer_->Present();
    lastFrameDrawn_ = drew;
    if (!drew) {
        // A still screen: nothing changes until input, a posted call, a routine's deadline or a
        // timer that only an Update watches (a toast's time, a caret's blink), which the longest
        // wait bounds.
        const double still = engine_.SecondsUntilFrameNeeded();
        // A deadline 0.03 s away gives 30 ms, one 5 s away is cut to 100 ms.
        const double waitMs = std::min(static_cast<double>(kStillWaitMs), still * 1000.0);
        if (waitMs >= 2.0) {
            // With a null event the call leaves whatever ended the wait in the queue, for
            // PumpEvents in the next frame. That frame's delta covers the time waited.
            SDL_WaitEventTimeout(nullptr, static_cast<int>(waitMs));
            return true;
        }
    }
    // Hold the frame rate at the engine's target. With working vsync the present already waits
    // and this never sleeps; a renderer that claims vsync and does not wait still keeps the cap.
    const int fps = engine_.time().targetFrameRate();
    if (fps > 0) {
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
        const double budget = 1.0 / fps;
        // At 60 frames a second the budget is about 16.7 ms; after 5 ms of work the delay is 11
        // ms, the fraction cut off.
        if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
    }
    return true;
}

}  // namespace ts

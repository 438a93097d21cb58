#include "engine/driver/WindowDriver.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/ui/UISystem.h"

namespace ts {

namespace {

KeyCode KeyOf(SDL_Keycode sym) {
    if (sym >= SDLK_a && sym <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sym - SDLK_0));
    switch (sym) {
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_KP_ENTER:
            return KeyCode::KeypadEnter;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_AC_BACK:
            return KeyCode::Escape;  // the Android back key
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_INSERT:
            return KeyCode::Insert;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_LGUI:
            return KeyCode::LeftCommand;
        case SDLK_RGUI:
            return KeyCode::RightCommand;
        default:
            return KeyCode::None;
    }
}

KeyModifiers ModifiersOf(Uint16 mod) {
    KeyModifiers m = KeyModifiers::None;
    if (mod & KMOD_SHIFT) m = m | KeyModifiers::Shift;
    if (mod & KMOD_CTRL) m = m | KeyModifiers::Control;
    if (mod & KMOD_ALT) m = m | KeyModifiers::Alt;
    if (mod & KMOD_GUI) m = m | KeyModifiers::Command;
    return m;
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
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return Fail("no display");
    }
    std::unique_ptr<WindowDriver> driver(new WindowDriver(engine));
    driver->window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                         options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    if (!driver->window_) return Fail(std::string("cannot open a window: ") + SDL_GetError());
    auto renderer = Renderer::CreateForWindow(driver->window_, options.vsync);
    if (!renderer) return Fail(renderer.error());
    driver->renderer_ = std::move(*renderer);
    SDL_StopTextInput();  // SDL starts with text input on; controls turn it on when they need it
    driver->screenWidth_ = driver->renderer_->width();
    driver->screenHeight_ = driver->renderer_->height();
    UISystem::Install(engine).queue().Push(input::ScreenResize{driver->screenWidth_, driver->screenHeight_});
    RenderSystem::Install(engine).SetRenderer(driver->renderer_.get());
    driver->lastFrameTicks_ = SDL_GetPerformanceCounter();
    return driver;
}

WindowDriver::~WindowDriver() {
    if (RenderSystem* render = RenderSystem::Of(engine_); render && render->renderer() == renderer_.get())
        render->SetRenderer(nullptr);
    renderer_.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Vector2 WindowDriver::ToScreen(float windowX, float windowY) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    const float sx = static_cast<float>(screenWidth_) / static_cast<float>(std::max(1, w));
    const float sy = static_cast<float>(screenHeight_) / static_cast<float>(std::max(1, h));
    return {windowX * sx, static_cast<float>(screenHeight_) - windowY * sy};
}

int WindowDriver::PointerOfFinger(int64_t fingerId, bool create) {
    if (auto it = fingers_.find(fingerId); it != fingers_.end()) return it->second;
    if (!create) return -1;
    int id = 0;  // the lowest free pointer id
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == id; })) ++id;
    fingers_[fingerId] = id;
    return id;
}

void WindowDriver::Handle(const SDL_Event& e) {
    InputQueue& queue = UISystem::Install(engine_).queue();
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_RENDER_DEVICE_RESET:
            renderer_->ReleaseUploads();  // the device lost them; they upload again when drawn
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                queue.Push(input::PointerDown{
                    0, ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
            else
                queue.Push(input::PointerUp{
                    0, ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            queue.Push(input::PointerMove{
                0, ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
            break;
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            queue.Push(input::Scroll{ToScreen(static_cast<float>(x), static_cast<float>(y)),
                                     {e.wheel.preciseX, e.wheel.preciseY}});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const Vector2 p{e.tfinger.x * static_cast<float>(screenWidth_),
                            (1.0f - e.tfinger.y) * static_cast<float>(screenHeight_)};
            const int id = PointerOfFinger(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            if (e.type == SDL_FINGERDOWN)
                queue.Push(input::PointerDown{id, p});
            else if (e.type == SDL_FINGERMOTION)
                queue.Push(input::PointerMove{id, p});
            else {
                queue.Push(input::PointerUp{id, p});
                fingers_.erase(e.tfinger.fingerId);
            }
            break;
        }
        case SDL_KEYDOWN:
            queue.Push(
                input::KeyDown{KeyOf(e.key.keysym.sym), ModifiersOf(e.key.keysym.mod), e.key.repeat != 0});
            break;
        case SDL_KEYUP:
            queue.Push(input::KeyUp{KeyOf(e.key.keysym.sym), ModifiersOf(e.key.keysym.mod)});
            break;
        case SDL_TEXTINPUT:
            queue.Push(input::TextInput{CleanTypedText(e.text.text)});
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    (void)renderer_->Resize(0, 0);
                    if (renderer_->width() != screenWidth_ || renderer_->height() != screenHeight_) {
                        screenWidth_ = renderer_->width();
                        screenHeight_ = renderer_->height();
                        queue.Push(input::ScreenResize{screenWidth_, screenHeight_});
                    }
                    break;
                }
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    queue.Push(input::FocusChange{true});
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    queue.Push(input::FocusChange{false});
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

void WindowDriver::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event);
}

bool WindowDriver::RunFrame(const std::filesystem::path& screenshot) {
    PumpEvents();
    if (quit_) return false;
    UISystem& ui = UISystem::Install(engine_);
    if (ui.WantsTextInput() != textInput_) {
        textInput_ = !textInput_;
        textInput_ ? SDL_StartTextInput() : SDL_StopTextInput();
    }
    const uint64_t now = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const double delta = static_cast<double>(now - lastFrameTicks_) / frequency;
    lastFrameTicks_ = now;
    engine_.RunFrame(delta);
    if (!screenshot.empty()) {
        screenshotStatus_ = renderer_->SaveScreenshot(screenshot);
        if (!screenshotStatus_) Log::Error(screenshotStatus_.error());
    }
    renderer_->EndFrame();
    // Hold the frame rate at the engine's target. With working vsync the present already waits
    // and this never sleeps; a renderer that claims vsync and does not wait still keeps the cap.
    const int fps = engine_.time().targetFrameRate();
    if (fps > 0) {
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
        const double budget = 1.0 / fps;
        if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
    }
    return true;
}

}  // namespace ts

#pragma once
// AnimeHelper: the slide of a full-screen page in from the right edge and out again, over a
// dimming layer.
//
// OpenPage activates `page` (and its moving part: the child called `name` when there is one,
// else the page itself), lays a black dimming layer "渐变背景板" directly beneath the moving part
// that fades from 0 to 0.5 opacity over time × 1.2, puts the moving part's world x at the screen
// width and slides it to world x = 0 over `time`; when the slide ends the layer goes and `action`
// runs. ClosePage slides the moving part from where it is to world x = screen width over a layer
// fading from 0.5 to 0 over time × 0.8; at the end the layer goes, the page is hidden and then
// `action` runs.
//
// So world x = 0 must be a page's resting place and the screen width a place fully off screen:
// give page roots (or their moving parts) pivot x = 0 under a canvas that starts at the screen's
// left edge. A new slide of the same moving part replaces a running one (its layer goes, its
// action is dropped); a layer whose page is destroyed mid-slide goes with it.
//
// Page containers (the home's PageManager) find their slides in the engine's services as
// `PageSlides`; ProvidePageSlides installs these slides there. They slide a page by its left
// edge (its pivot x becomes 0, its rect stays) and put a closed page back at its resting place, so
// a page shown later without a slide is on the screen.

#include <functional>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ts {

class Engine;
class GameObject;

// The slides of full-screen pages, as a service of the engine (Engine::services()).
struct PageSlides {
    using Slide = std::function<void(GameObject* page, float seconds, std::function<void()> done)>;
    Slide open;   // activates the page and slides it in; `done` runs once it is in
    Slide close;  // slides the page out and hides it; then `done` runs
};

// The temporary dimming layer of a slide; removes itself when its page is gone.
class PageDimLayer : public Component {
public:
    static constexpr std::string_view kName = "渐变背景板";
    Ref<GameObject> movingPart;

    void Update() override;
};

class AnimeHelper {
public:
    AnimeHelper() = delete;

    static constexpr float kDefaultTime = 0.3f;

    static void OpenPage(GameObject* page, std::function<void()> action = {});
    static void OpenPage(GameObject* page, std::string_view name, float time, std::function<void()> action);
    static void ClosePage(GameObject* page, std::function<void()> action = {});
    static void ClosePage(GameObject* page, std::string_view name, float time, std::function<void()> action);

    // Offers OpenPage and ClosePage as the engine's PageSlides.
    static void ProvidePageSlides(Engine& engine);
};

}  // namespace ts

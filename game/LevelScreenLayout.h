#pragma once
// LevelScreenLayout: places the level screen's parts on a page of any shape.
//
// The page is split from its edges inwards. The safe area is the page less the insets the device
// reports (DeviceInfo::SafeArea, screen pixels; none on the desktop). Inside it:
//   top bar     the balance control (left), the level's name over its reward (middle) and the
//               settings button (right), pinned to the top edge; the bar's strip runs up to the
//               page's own edge behind any inset;
//   bottom      the prop buttons pinned to the bottom edge, the tray above them, the bag above
//               the tray (beside it, to the right, where the safe area is wide enough: landscape);
//   board       the largest square that fits between the two, centred there (a fixed
//               `boardWidth` instead, when one is given).
// The parts keep the sizes they were drawn at for the 1080 × 1920 reference page and are scaled
// by one factor, min(safe width / 1080, safe height / 1920), so they fit whatever the canvas's
// match setting makes of the screen: a short landscape canvas shrinks them, a tall one leaves
// them as drawn. The top bar's labels, the balance control and the prop row are scaled; the tray,
// the bag (with their slots) and the settings button are resized by the factor instead, since
// tiles land in those slots keeping their world size and the button's press effect owns its
// scale. The board is sized, never scaled: its width is what sets the grid unit.
// The panels over the board (pass page, game over, settings) cover the safe area and are scaled
// by the same factor, so their frames fit too.
//
// It lays out when it is enabled, when the screen size changes and when the page's size changes
// for any other reason (checked once per frame, nothing is touched while it stays the same). When
// the board's size changes while it holds tiles, the board is told to place them again.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"

namespace ts {

class ComponentRegistry;
class GameObject;
class RectTransform;

class LevelScreenLayout final : public Component {
public:
    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kReferenceHeight = 1920.0f;

    // The parts, bound by the page template; a missing one is skipped.
    Ref<RectTransform> topBar;  // the strip behind the top bar
    Ref<RectTransform> levelName;
    Ref<RectTransform> reward;
    Ref<RectTransform> settings;  // the settings button
    Ref<RectTransform> board;     // the board controller's object
    Ref<RectTransform> bag;
    Ref<RectTransform> tray;
    Ref<RectTransform> props;
    // The board's width in reference units; 0: the largest square that fits.
    float boardWidth = 0.0f;

    // Names of the page's children laid out besides the bound parts: the balance control (made
    // under the page with the level panels) and the panels over the board.
    static constexpr const char* kBalance = "DiamondBalance";
    static constexpr std::array<const char*, 3> kPanels = {"PassGamePage", "GameOverPanel",
                                                           "GamingSettingPanel"};

    // The factor the parts are drawn at on a safe area of this size.
    static float PartScale(Vector2 safeSize);
    // The board's rectangle (page-local, origin at the page's lower-left corner) on a page of
    // `pageSize` with `insets` in page units; `fixedWidth` > 0 keeps that width.
    static Rect BoardRect(Vector2 pageSize, const SafeAreaInsets& insets, float fixedWidth);

    // A part of the level screen where the screen shows it: x to the right and y downwards from
    // the screen's top-left corner, in screen pixels.
    struct Control {
        std::string name;
        Rect screenRect;
        bool interactive = false;  // takes taps
    };
    // The level screen's parts on `page` (a GamePage) by name — board, tray, bag, undo, moveout,
    // shuffle, balance, settings, levelName, reward — those present, on a screen `screenHeight`
    // pixels high.
    static std::vector<Control> Controls(const GameObject& page, float screenHeight);

    // Lays the page out now.
    void Apply();

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    TS_COMPONENT(LevelScreenLayout, Component)
    TS_FIELDS(topBar, levelName, reward, settings, board, bag, tray, props, boardWidth)

private:
    SafeAreaInsets InsetsInPageUnits() const;

    // A part laid out by resizing rather than scaling: the tray and the bag, whose slots take
    // tiles reparented with their world size kept (a scaled slot would scale them too), and the
    // settings button, whose press effect sets its scale.
    struct DrawnRect {
        Ref<RectTransform> rect;
        Vector2 position;
        Vector2 size;
        float pixelsPerUnitMultiplier = 1.0f;  // of its image, whose borders scale too
    };
    void Resize(RectTransform* root, float scale);

    std::vector<DrawnRect> drawn_;       // the resized parts' children as the template drew them
    std::optional<Vector2> laidOutFor_;  // the page size of the last layout
    size_t laidOutChildren_ = 0;         // and the page's number of children then
    int screenListener_ = 0;
};

}  // namespace ts

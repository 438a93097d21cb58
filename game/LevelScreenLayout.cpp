/*
 * Places the parts of the level page from sizes drawn for a reference page, multiplied by one
 * scale that fits the safe area. Apply does the whole pass: top bar, bottom row, tray and bag
 * contents, board, then the panels. It runs on enabling, on a screen size change and from
 * LateUpdate when the page's size or child count differs from the last pass. Resize works from the
 * geometry recorded in drawn_, so repeated passes don't add up. Controls changes nothing and
 * reports where the visible parts are.
 */
#include "game/LevelScreenLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/graphics/Image.h"
#include "engine/platform/Platform.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/ItemSlotScript.h"
#include "game/PanelScript.h"

namespace ts {

namespace {

// The parts as drawn for the reference page, in its units.
constexpr float kMargin = 24.0f;  // from the safe area's sides
constexpr float kTopBarHeight = 200.0f;
// Drawn at 425 × 178.5, which with its offset of 8 stays inside the 200 of the top bar.
constexpr float kBalanceScale = 0.85f;  // the balance control's template is 500 × 210
constexpr Vector2 kBalanceSize{500.0f, 210.0f};
constexpr Vector2 kSettingsSize{120.0f, 120.0f};
constexpr float kSettingsTop = 30.0f;
constexpr float kTitleGap = 16.0f;
constexpr float kLevelNameTop = 14.0f;
constexpr float kLevelNameHeight = 90.0f;
constexpr float kRewardTop = 108.0f;
constexpr float kRewardHeight = 64.0f;
constexpr Vector2 kPropsSize{900.0f, 170.0f};
constexpr float kPropsBottom = 30.0f;
constexpr Vector2 kTraySize{976.0f, 190.0f};
constexpr float kTrayBottom = 220.0f;
constexpr Vector2 kBagSize{452.0f, 175.0f};
// The tray ends at 220 + 190 = 410, which leaves a gap of 16.
constexpr float kBagBottom = 426.0f;
constexpr float kBoardBottom = 617.0f;  // the bag's top and a gap
// Where the safe area is this wide (landscape), the bag stands beside the tray and the board
// takes the row the bag would have had.
constexpr float kBagBesideWidth = 976.0f + 2.0f * 452.0f + 4.0f * kMargin;
// Comes to 426, so the board starts 191 units lower than with the bag above the tray.
constexpr float kBoardBottomBagBeside = kTrayBottom + 190.0f + 16.0f;

// The width is in drawn units, and the limit works out at 976 + 904 + 96 = 1976.
bool BagBeside(float drawnWidth) {
    return drawnWidth >= kBagBesideWidth;
}
constexpr float kBoardTop = kTopBarHeight + 16.0f;

// Looks at the ancestors only, so a rect doesn't count as a child of itself.
bool IsChildOf(const RectTransform* rect, const RectTransform* root) {
    for (const RectTransform* p = rect->parent(); p; p = p->parent())
        if (p == root) return true;
    return false;
}

// Places `rect` at `anchor` of its parent with its `pivot` at `offset` from there, `size` as
// drawn, scaled by `scale`.
void Place(RectTransform* rect, Vector2 anchor, Vector2 pivot, Vector2 offset, Vector2 size, float scale) {
    // A part the page doesn't have is passed over, so callers needn't check.
    if (!rect) return;
    rect->SetAnchors(anchor, anchor);
    rect->SetPivot(pivot);
    rect->SetSizeDelta(size);
    rect->SetLocalScale(scale);
    rect->SetAnchoredPosition(offset);
}

struct SafeArea {
    Vector2 page;
    SafeAreaInsets insets;
    // At least 1, because the scale is derived from this size and later divided by; insets as
    // large as the page would otherwise give zero or less.
    float width() const { return std::max(1.0f, page.x - insets.left - insets.right); }
    float height() const { return std::max(1.0f, page.y - insets.top - insets.bottom); }
};

}  // namespace

// The smaller ratio makes the reference page fit both ways. A safe area twice as wide but just as
// high still gives 1, and the spare width shows up as a larger drawn width.
float LevelScreenLayout::PartScale(Vector2 safeSize) {
    return std::min(safeSize.x / kReferenceWidth, safeSize.y / kReferenceHeight);
}

Rect LevelScreenLayout::BoardRect(Vector2 pageSize, const SafeAreaInsets& insets, float fixedWidth) {
    const SafeArea area{pageSize, insets};
    const float s = PartScale({area.width(), area.height()});
    const float bottom =
        insets.bottom + (BagBeside(area.width() / s) ? kBoardBottomBagBeside : kBoardBottom) * s;
    const float top = pageSize.y - insets.top - kBoardTop * s;
    const float width = area.width() - 2.0f * kMargin * s;
    // The board is a square as large as both directions allow, unless a fixed width is given. For
    // a 1080 × 1920 page without insets at s = 1, bottom is 617 and top 1704; the width of 1032 is
    // less than the height of 1087, so the side is 1032, centred at y = 1160.5.
    const float side = fixedWidth > 0 ? fixedWidth : std::max(1.0f, std::min(width, top - bottom));
    const float centreX = insets.left + area.width() * 0.5f;
    const float centreY = (bottom + top) * 0.5f;
    return {centreX - side * 0.5f, centreY - side * 0.5f, side, side};
}

SafeAreaInsets LevelScreenLayout::InsetsInPageUnits() const {
    const SafeAreaInsets pixels = Platform::Current().Device().SafeArea();
    // World units are screen pixels; the page's own units are the canvas's.
    const float pixelsPerUnit = std::abs(rectTransform()->lossyScale().y);
    // At 2 pixels per unit an inset of 60 pixels becomes 30 units. A page scaled to zero falls
    // back to 1 instead of dividing by zero, and negative insets count as none.
    const float k = pixelsPerUnit > 0 ? 1.0f / pixelsPerUnit : 1.0f;
    const auto units = [k](float px) { return std::max(0.0f, px) * k; };
    return {units(pixels.left), units(pixels.top), units(pixels.right), units(pixels.bottom)};
}

void LevelScreenLayout::Apply() {
    const Vector2 page = rectTransform()->size();
    // Noted before the early return, so a page that has no size yet isn't laid out again every
    // frame, but as soon as its size changes.
    laidOutFor_ = page;
    laidOutChildren_ = rectTransform()->childCount();
    if (page.x <= 0 || page.y <= 0) return;
    const SafeArea area{page, InsetsInPageUnits()};
    const SafeAreaInsets& in = area.insets;
    const float s = PartScale({area.width(), area.height()});
    const float drawnWidth = area.width() / s;  // the safe area's width in drawn units, >= 1080

    // Top bar: offsets from the page's top-left and top-right corners.
    if (RectTransform* strip = topBar.Get()) {
        strip->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        strip->SetPivot({0.5f, 1.0f});
        strip->SetLocalScale(1.0f);
        // Stretched anchors with a width delta of 0 give the full page width. The height includes
        // the top inset, so the strip reaches the screen's edge while its contents stay below the
        // inset.
        strip->SetSizeDelta({0.0f, in.top + kTopBarHeight * s});
        strip->SetAnchoredPosition({0.0f, 0.0f});
    }
    // Looked up anew on each pass, since the control may be made after the first one.
    GameObject* balance = gameObject()->Find(kBalance);
    Place(balance ? balance->rectTransform() : nullptr, {0.0f, 1.0f}, {0.0f, 1.0f},
          {in.left + kMargin * s, -(in.top + 8.0f * s)}, kBalanceSize, kBalanceScale * s);
    // Sized by s at scale 1, whereas the texts below keep their drawn size and are scaled by s.
    Place(settings.Get(), {1.0f, 1.0f}, {1.0f, 1.0f},
          {-(in.right + kMargin * s), -(in.top + kSettingsTop * s)}, kSettingsSize * s, 1.0f);
    // The title fills what the balance and settings controls leave: it starts at 24 + 425 + 16 =
    // 465, and at a drawn width of 1080 it is 1080 - 465 - 160 = 455 wide.
    const float titleLeft = kMargin + kBalanceSize.x * kBalanceScale + kTitleGap;
    const float titleWidth = std::max(1.0f, drawnWidth - titleLeft - (kMargin + kSettingsSize.x + kTitleGap));
    Place(levelName.Get(), {0.0f, 1.0f}, {0.0f, 1.0f},
          {in.left + titleLeft * s, -(in.top + kLevelNameTop * s)}, {titleWidth, kLevelNameHeight}, s);
    Place(reward.Get(), {0.0f, 1.0f}, {0.0f, 1.0f}, {in.left + titleLeft * s, -(in.top + kRewardTop * s)},
          {titleWidth, kRewardHeight}, s);

    // Bottom: centred on the safe area, offsets from the page's bottom edge.
    const float centreX = (in.left - in.right) * 0.5f;
    Place(props.Get(), {0.5f, 0.0f}, {0.5f, 0.0f}, {centreX, in.bottom + kPropsBottom * s}, kPropsSize, s);
    // Tray and bag are sized rather than scaled, so their contents don't follow by themselves; the
    // Resize calls below bring the slots along.
    Place(tray.Get(), {0.5f, 0.0f}, {0.5f, 0.0f}, {centreX, in.bottom + kTrayBottom * s}, kTraySize * s,
          1.0f);
    if (BagBeside(drawnWidth)) {
        // Gives 738 across and 227.5 up, level with the tray's middle. At the limit width of 1976
        // the bag's right edge lies at 738 + 226 = 964, which is 24 short of the safe area's side.
        const float besideX = (kTraySize.x + kBagSize.x) * 0.5f + kMargin;
        const float besideY = kTrayBottom + (kTraySize.y - kBagSize.y) * 0.5f;
        Place(bag.Get(), {0.5f, 0.0f}, {0.5f, 0.0f}, {centreX + besideX * s, in.bottom + besideY * s},
              kBagSize * s, 1.0f);
    } else {
        Place(bag.Get(), {0.5f, 0.0f}, {0.5f, 0.0f}, {centreX, in.bottom + kBagBottom * s}, kBagSize * s,
              1.0f);
    }
    Resize(tray.Get(), s);
    Resize(bag.Get(), s);

    // The board: sized, not scaled, so the tiles' grid unit follows its width.
    if (RectTransform* boardRect = board.Get()) {
        const Rect r = BoardRect(page, in, boardWidth);
        const Vector2 before = boardRect->size();
        // The pivot is the middle of the top edge, so the offset is that point of the rect and not
        // its centre.
        Place(boardRect, {0.0f, 0.0f}, {0.5f, 1.0f}, {r.center().x, r.yMax()}, r.size(), 1.0f);
        // The tiles are laid out again only after a real change of size, and only on an active
        // board that has tiles. A board that merely moved takes its children along.
        if (before != boardRect->size())
            if (auto* controller = boardRect->GetComponent<PanelScript>();
                controller && controller->TileCount() > 0 && controller->gameObject()->activeInHierarchy())
                controller->IsViewSizeChanged();
    }

    // The panels over the board: the safe area, in drawn units.
    for (const char* name : kPanels) {
        GameObject* panel = gameObject()->Find(name);
        if (!panel) continue;
        // The panel's size is divided by s and its scale is s, so it covers the safe area exactly
        // while its contents keep their drawn units.
        Place(panel->rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {centreX, (in.bottom - in.top) * 0.5f},
              {drawnWidth, area.height() / s}, s);
    }
}

// Lists the parts in table order and leaves out missing or inactive ones, so a caller can't count
// on a fixed number of entries.
std::vector<LevelScreenLayout::Control> LevelScreenLayout::Controls(const GameObject& page,
                                                                    float screenHeight) {
    static constexpr struct {
        const char* name;
        const char* path;
        bool interactive;
    } kParts[] = {
        {"board", "Panel", true},
        {"tray", "SellPanel", false},
        {"bag", "BagPanel", false},
        {"undo", "Props/RevokeBtn", true},
        {"moveout", "Props/MoveOutBtn", true},
        {"shuffle", "Props/UpsetBtn", true},
        {"balance", kBalance, true},
        {"settings", "SettingButton", true},
        {"levelName", "LevelTitle", false},
        {"reward", "LevelBonus", false},
    };
    std::vector<Control> controls;
    for (const auto& part : kParts) {
        GameObject* object = page.Find(part.path);
        if (!object || !object->activeInHierarchy()) continue;
        // World y grows upwards and the result counts down from the top of the screen: a part at y
        // = 100 and 50 high on a screen of 1920 gets y = 1920 - 150 = 1770.
        const Rect world = object->rectTransform()->worldRect();
        controls.push_back(
            {part.name, {world.x, screenHeight - world.yMax(), world.width, world.height}, part.interactive});
    }
    return controls;
}

// Fits the inside of the tray or bag to the scale. The root itself keeps the place and size Apply
// gave it; here it gets just its image's multiplier.
void LevelScreenLayout::Resize(RectTransform* root, float scale) {
    if (!root) return;
    const auto known = [&](const RectTransform* rect) {
        return std::any_of(drawn_.begin(), drawn_.end(),
                           [&](const DrawnRect& d) { return d.rect.Get() == rect; });
    };
    // The template's own children, recorded the first time (before any tile lands in a slot).
    const auto multiplier = [](const RectTransform* rect) {
        const auto* image = rect->GetComponent<Image>();
        return image ? image->pixelsPerUnitMultiplier : 1.0f;
    };
    // The recording must come before the first scaling, as later values would already contain a
    // scale. The root is entered with zero geometry because its own is never read.
    if (!known(root)) {
        drawn_.push_back({root, {}, {}, multiplier(root)});
        std::vector<RectTransform*> pending{root};
        while (!pending.empty()) {
            RectTransform* rect = pending.back();
            pending.pop_back();
            for (size_t i = 0; i < rect->childCount(); ++i) {
                RectTransform* child = rect->GetChild(i);
                // A tile and everything below it belong to the game and not to the template, so
                // they aren't recorded.
                if (child->GetComponent<ItemSlotScript>()) continue;
                drawn_.push_back({child, child->anchoredPosition(), child->sizeDelta(), multiplier(child)});
                pending.push_back(child);
            }
        }
    }
    for (const DrawnRect& d : drawn_) {
        RectTransform* rect = d.rect.Get();
        // The list holds tray and bag together, so rects of the other root are skipped, as are
        // those destroyed since.
        if (!rect || (rect != root && !IsChildOf(rect, root))) continue;
        // Calculated from the recorded multiplier and not the current one: 1 at a scale of 2 gives
        // 0.5 on each pass.
        if (auto* image = rect->GetComponent<Image>())
            image->pixelsPerUnitMultiplier = d.pixelsPerUnitMultiplier / scale;
        if (rect == root) continue;
        // Tiles already lying in a slot take its new size and keep their place in it (a stack in a
        // bag slot keeps its steps, in proportion).
        struct Held {
            RectTransform* tile;
            Vector2 offset;  // world, from the slot's centre
        };
        std::vector<Held> held;
        // The slot and the tile offsets must be measured before the slot changes, or the old
        // proportions would be lost.
        const Rect before = rect->worldRect();
        for (size_t i = 0; i < rect->childCount(); ++i)
            if (RectTransform* tile = rect->GetChild(i); tile->GetComponent<ItemSlotScript>())
                held.push_back({tile, tile->worldRect().center() - before.center()});
        rect->SetAnchoredPosition(d.position * scale);
        rect->SetSizeDelta(d.size * scale);
        if (held.empty()) continue;
        const Rect after = rect->worldRect();
        // A slot that grows from 100 to 150 high gives 1.5, so a tile 10 above its centre ends up
        // 15 above. A slot without height keeps the offsets unchanged.
        const float ratio = before.height > 0 ? after.height / before.height : 1.0f;
        for (const Held& h : held) {
            h.tile->SetSizeDelta(rect->size());
            const Vector2 wanted = after.center() + h.offset * ratio;
            // Moves the tile by the distance between the centres, which is right wherever its
            // pivot lies.
            h.tile->SetPosition(h.tile->position() + (wanted - h.tile->worldRect().center()));
        }
    }
}

// Lays the page out at once as well, since the listener reports later changes only.
void LevelScreenLayout::OnEnable() {
    if (UISystem* ui = UISystem::Of(engine()))
        screenListener_ = ui->AddScreenSizeListener([this](int, int) { Apply(); }, this);
    Apply();
}

void LevelScreenLayout::OnDisable() {
    if (UISystem* ui = UISystem::Of(engine()); ui && screenListener_)
        ui->RemoveScreenSizeListener(screenListener_);
    // Cleared even when there is no UI system, so an old handle isn't used for a later removal.
    screenListener_ = 0;
}

// Compares two stored values each frame and does the full pass only on a difference; the count
// covers direct children of the page.
void LevelScreenLayout::LateUpdate() {
    // Parts made under the page later (the balance control, the panels) are placed too.
    if (laidOutFor_ != rectTransform()->size() || laidOutChildren_ != rectTransform()->childCount()) Apply();
}

}  // namespace ts

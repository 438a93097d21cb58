// The copies Instantiate makes of the engine's UI and widget components.

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectMask2D.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Dropdown.h"
#include "engine/widgets/InputField.h"
#include "engine/widgets/Instantiate.h"
#include "engine/widgets/LoopListView.h"
#include "engine/widgets/ScrollRect.h"
#include "engine/widgets/Toggle.h"
#include "engine/widgets/layout/LayoutElement.h"
#include "engine/widgets/layout/LayoutGroup.h"

#if __has_include("engine/graphics/Text.h")
#include "engine/graphics/Text.h"
#define TS_HAVE_TEXT_LABEL 1
#endif
#if __has_include("engine/graphics/RoundCorner.h")
#include "engine/graphics/BorderCorner.h"
#include "engine/graphics/RoundCorner.h"
#endif
#if __has_include("engine/graphics/Image.h")
#include "engine/graphics/Image.h"
#define TS_HAVE_IMAGE 1
#endif

namespace ts {

namespace {

// Base-class fields. The Graphic registration uses this alone, while the Text and Image copies
// call it before adding their own fields, so a new Graphic field added here reaches those as well.
void CopyGraphic(const Graphic& from, Graphic& to) {
    to.color = from.color;
    to.raycastTarget = from.raycastTarget;
}

// Part shared by Button, Toggle, InputField and Dropdown. targetGraphic goes through c.Map because
// a plain assignment would leave the clone pointing at the source's own graphic.
void CopySelectable(const Selectable& from, Selectable& to, const CloneContext& c) {
    to.SetInteractable(from.interactable());
    to.transition = from.transition;
    to.colors = from.colors;
    to.targetGraphic = c.Map(from.targetGraphic);
}

// Base step for the stacks and the grid, which add their own fields on top.
void CopyLayoutGroup(const LayoutGroup& from, LayoutGroup& to) {
    to.padding = from.padding;
    to.childAlignment = from.childAlignment;
}

// Serves both HorizontalLayoutGroup and VerticalLayoutGroup, since the copied fields live in their
// common base. A field added to that base needs a line here to reach clones of either kind.
void CopyStack(const HorizontalOrVerticalLayoutGroup& from, HorizontalOrVerticalLayoutGroup& to) {
    CopyLayoutGroup(from, to);
    to.spacing = from.spacing;
    to.childForceExpandWidth = from.childForceExpandWidth;
    to.childForceExpandHeight = from.childForceExpandHeight;
    to.childControlWidth = from.childControlWidth;
    to.childControlHeight = from.childControlHeight;
}

}  // namespace

// Gives CloneRegistry one copy function per component type. Each receives the source, the new
// component and the CloneContext; values are assigned or go through a setter, and references to
// other objects in the scene go through the context. A member not named in its lambda is not
// carried over by it, so a new component field needs a line here too.
void RegisterWidgetCloning() {
    static bool done = false;
    // Makes a repeated call harmless: the types are registered once per run.
    if (done) return;
    done = true;
    CloneRegistry::Register<Graphic>(
        [](const Graphic& f, Graphic& t, const CloneContext&) { CopyGraphic(f, t); });
    CloneRegistry::Register<CanvasGroup>([](const CanvasGroup& f, CanvasGroup& t, const CloneContext&) {
        t.alpha = f.alpha;
        t.interactable = f.interactable;
        t.blocksRaycasts = f.blocksRaycasts;
        t.ignoreParentGroups = f.ignoreParentGroups;
    });
    CloneRegistry::Register<Canvas>([](const Canvas& f, Canvas& t, const CloneContext&) {
        t.uiScaleMode = f.uiScaleMode;
        t.referenceResolution = f.referenceResolution;
        t.screenMatchMode = f.screenMatchMode;
        t.matchWidthOrHeight = f.matchWidthOrHeight;
        t.scaleFactor = f.scaleFactor;
        t.overrideSorting = f.overrideSorting;
        t.sortingOrder = f.sortingOrder;
    });
    // There is nothing to carry over, but the type still gets its entry in the registry, as
    // RectMask2D does below.
    CloneRegistry::Register<GraphicRaycaster>(
        [](const GraphicRaycaster&, GraphicRaycaster&, const CloneContext&) {});
    CloneRegistry::Register<RectMask2D>([](const RectMask2D&, RectMask2D&, const CloneContext&) {});
    // Takes over the Selectable part alone. This copy leaves onClick as it is, so listeners added
    // to the source button are not passed on by it.
    CloneRegistry::Register<Button>(
        [](const Button& f, Button& t, const CloneContext& c) { CopySelectable(f, t, c); });
    CloneRegistry::Register<Toggle>([](const Toggle& f, Toggle& t, const CloneContext& c) {
        CopySelectable(f, t, c);
        // Bound before the state is set, because a change of state ends in ShowGraphic, which
        // needs the check mark to switch it.
        t.graphic = c.Map(f.graphic);
        t.SetIsOnWithoutNotify(f.isOn());
        // Comes after the state: a new Toggle starts without a group, so it takes the source's
        // value with no group rule stepping in. If the clone is not active yet, SetGroup just
        // stores the reference and OnEnable registers it later. If it is active and on, and so is
        // the group, SetGroup turns the other members off and tells their listeners.
        t.SetGroup(c.MapPtr(f.group()));
    });
    CloneRegistry::Register<ToggleGroup>([](const ToggleGroup& f, ToggleGroup& t, const CloneContext&) {
        // The toggle list is not copied: cloned toggles add themselves through SetGroup or
        // OnEnable, and a copied list would hold the source's toggles.
        t.allowSwitchOff = f.allowSwitchOff;
    });
    CloneRegistry::Register<InputField>([](const InputField& f, InputField& t, const CloneContext& c) {
        CopySelectable(f, t, c);
        t.textComponent = c.Map(f.textComponent);
        t.placeholder = c.Map(f.placeholder);
        t.caretGraphic = c.Map(f.caretGraphic);
        t.caretBlinkRate = f.caretBlinkRate;
        t.asteriskChar = f.asteriskChar;
        t.onFocusSelectAll = f.onFocusSelectAll;
        t.tabNavigation = f.tabNavigation;
        t.readOnly = f.readOnly;
        t.SetContentType(f.contentType());
        t.SetCharacterLimit(f.characterLimit());
        // Comes last, so that the text is set with the copied content type and character limit in
        // place instead of the clone's defaults.
        t.SetTextWithoutNotify(f.text());
    });
    CloneRegistry::Register<Dropdown>([](const Dropdown& f, Dropdown& t, const CloneContext& c) {
        CopySelectable(f, t, c);
        t.templateObject = c.Map(f.templateObject);
        t.captionText = c.Map(f.captionText);
        t.captionImage = c.Map(f.captionImage);
        t.itemText = c.Map(f.itemText);
        t.itemImage = c.Map(f.itemImage);
        t.SetOptions(f.options());
        // The value refers to the options, so the list has to be set before it.
        t.SetValueWithoutNotify(f.value());
    });
    CloneRegistry::Register<ScrollRect>([](const ScrollRect& f, ScrollRect& t, const CloneContext& c) {
        // Remapped, since sharing the source's content would make two scroll rects drive the same
        // object.
        t.content = c.Map(f.content);
        t.viewport = c.Map(f.viewport);
        t.horizontal = f.horizontal;
        t.vertical = f.vertical;
        t.movementType = f.movementType;
        t.elasticity = f.elasticity;
        t.inertia = f.inertia;
        t.decelerationRate = f.decelerationRate;
        t.scrollSensitivity = f.scrollSensitivity;
    });
    CloneRegistry::Register<LayoutElement>([](const LayoutElement& f, LayoutElement& t, const CloneContext&) {
        t.ignoreLayout = f.ignoreLayout;
        t.minWidth = f.minWidth;
        t.minHeight = f.minHeight;
        t.preferredWidth = f.preferredWidth;
        t.preferredHeight = f.preferredHeight;
        t.flexibleWidth = f.flexibleWidth;
        t.flexibleHeight = f.flexibleHeight;
        t.priority = f.priority;
    });
    CloneRegistry::Register<HorizontalLayoutGroup>([](const HorizontalLayoutGroup& f,
                                                      HorizontalLayoutGroup& t,
                                                      const CloneContext&) { CopyStack(f, t); });
    CloneRegistry::Register<VerticalLayoutGroup>(
        [](const VerticalLayoutGroup& f, VerticalLayoutGroup& t, const CloneContext&) { CopyStack(f, t); });
    CloneRegistry::Register<GridLayoutGroup>(
        [](const GridLayoutGroup& f, GridLayoutGroup& t, const CloneContext&) {
            // Starts from CopyLayoutGroup rather than CopyStack: the grid copies a spacing of its
            // own and no child expand or control flags.
            CopyLayoutGroup(f, t);
            t.cellSize = f.cellSize;
            t.spacing = f.spacing;
            t.startCorner = f.startCorner;
            t.startAxis = f.startAxis;
            t.constraint = f.constraint;
            t.constraintCount = f.constraintCount;
        });
    CloneRegistry::Register<ContentSizeFitter>(
        [](const ContentSizeFitter& f, ContentSizeFitter& t, const CloneContext&) {
            t.horizontalFit = f.horizontalFit;
            t.verticalFit = f.verticalFit;
        });
    CloneRegistry::Register<DropdownItem>([](const DropdownItem& f, DropdownItem& t, const CloneContext& c) {
        // A plain assignment would tie the cloned item to the source's dropdown.
        t.dropdown = c.Map(f.dropdown);
    });
    CloneRegistry::Register<LoopListView>([](const LoopListView& f, LoopListView& t, const CloneContext& c) {
        t.scrollRect = c.Map(f.scrollRect);
        t.direction = f.direction;
        t.itemSize = f.itemSize;
        t.spacing = f.spacing;
        t.padding = f.padding;
        t.columns = f.columns;
    });
    CloneRegistry::Register<LoopListFooterTap>([](const LoopListFooterTap& f, LoopListFooterTap& t,
                                                  const CloneContext& c) { t.list = c.Map(f.list); });
    // The label and image of the render library, unless it registered copies of its own.
#ifdef TS_HAVE_TEXT_LABEL
    if (!CloneRegistry::IsRegistered<Text>())
        CloneRegistry::Register<Text>([](const Text& f, Text& t, const CloneContext&) {
            // Called explicitly, since this lambda does not go through the one registered for
            // Graphic.
            CopyGraphic(f, t);
            t.text = f.text;
            t.fontSize = f.fontSize;
            t.lineSpacing = f.lineSpacing;
            t.alignment = f.alignment;
            t.horizontalOverflow = f.horizontalOverflow;
            t.verticalOverflow = f.verticalOverflow;
            t.resizeTextForBestFit = f.resizeTextForBestFit;
            t.resizeTextMinSize = f.resizeTextMinSize;
            t.resizeTextMaxSize = f.resizeTextMaxSize;
            t.fonts = f.fonts;
        });
#endif
#ifdef TS_HAVE_IMAGE
    // The check sees what is registered at this moment, so a library that wants its own Image copy
    // kept has to register it before this function runs.
    if (!CloneRegistry::IsRegistered<Image>())
        CloneRegistry::Register<Image>([](const Image& f, Image& t, const CloneContext&) {
            CopyGraphic(f, t);
            t.sprite = f.sprite;
            t.type = f.type;
            t.preserveAspect = f.preserveAspect;
            t.fillCenter = f.fillCenter;
            t.fillMethod = f.fillMethod;
            t.fillAmount = f.fillAmount;
            t.fillOrigin = f.fillOrigin;
            t.fillClockwise = f.fillClockwise;
            t.pixelsPerUnitMultiplier = f.pixelsPerUnitMultiplier;
        });
#endif
#ifdef TS_HAVE_CORNERS
    CloneRegistry::Register<RoundCorner>([](const RoundCorner& f, RoundCorner& t, const CloneContext&) {
        CopyGraphic(f, t);
        t.triangleCount = f.triangleCount;
        t.radius = f.radius;
        t.leftTopRadius = f.leftTopRadius;
        t.leftBottomRadius = f.leftBottomRadius;
        t.rightTopRadius = f.rightTopRadius;
        t.rightBottomRadius = f.rightBottomRadius;
    });
    CloneRegistry::Register<BorderCorner>([](const BorderCorner& f, BorderCorner& t, const CloneContext&) {
        CopyGraphic(f, t);
        t.triangleCount = f.triangleCount;
        t.radius = f.radius;
        t.borderWidth = f.borderWidth;
        t.borderColor = f.borderColor;
    });
#endif
}

}  // namespace ts

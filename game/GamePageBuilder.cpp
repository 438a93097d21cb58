#include "game/GamePageBuilder.h"

#include <string>

#include "core/LangConst.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Text.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "game/BagPanelScript.h"
#include "game/ClearIconSc.h"
#include "game/GetPropDialogScript.h"
#include "game/ItemSlotScript.h"
#include "game/NumberConerSc.h"
#include "game/PanelScript.h"
#include "game/PressTarget.h"
#include "game/SellPanelScript.h"

namespace ts {

namespace {

constexpr const char* kPictures[] = {
    "01_apple",    "02_banana",   "03_grapes", "04_cherries", "05_watermelon", "06_carrot",   "07_mushroom",
    "08_pear",     "09_gem",      "10_heart",  "11_star",     "12_moon",       "13_cloud",    "14_bolt",
    "15_drop",     "16_leaf",     "17_flower", "18_clover",   "19_candy",      "20_lollipop", "21_cupcake",
    "22_donut",    "23_icecream", "24_bell",   "25_crown",    "26_fish",       "27_cat",      "28_paw",
    "29_umbrella", "30_balloon",  "31_snail"};

// Sprite borders as the asset manifest lists them: left, top, right, bottom.
SpritePtr LoadSprite(const char* path, float left = 0, float top = 0, float right = 0, float bottom = 0) {
    return TextureCache::Shared().LoadSprite(path, SpriteBorder{left, bottom, right, top});
}

Image* AddImage(GameObject* object, SpritePtr sprite, bool raycast = false, Color color = Color::White()) {
    auto* image = object->AddComponent<Image>();
    if (sprite && sprite->HasBorder()) image->type = Image::Type::Sliced;
    image->SetSprite(std::move(sprite));
    image->raycastTarget = raycast;
    image->SetColor(color);
    return image;
}

Text* AddText(GameObject* object, std::string text, int size, Color color,
              TextAnchor anchor = TextAnchor::MiddleCenter) {
    auto* label = object->AddComponent<Text>();
    label->SetText(std::move(text));
    label->fontSize = size;
    label->alignment = anchor;
    label->SetColor(color);
    label->raycastTarget = false;
    return label;
}

void Stretch(RectTransform* rect) {
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    rect->SetAnchoredPosition({0, 0});
}

// A rect anchored at one point of its parent (`anchor`, 0..1 each way) with its pivot there too.
void Place(RectTransform* rect, Vector2 anchor, Vector2 offset, Vector2 size,
           Vector2 pivot = Vector2::Half()) {
    rect->SetAnchors(anchor, anchor);
    rect->SetPivot(pivot);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(offset);
}

// A rect anchored at the parent's top centre, `top` units below its top edge.
void PlaceFromTop(RectTransform* rect, float top, Vector2 size) {
    Place(rect, {0.5f, 1.0f}, {0.0f, -top}, size, {0.5f, 1.0f});
}

GameObject* MakeCanvas(Scene& scene, const char* name, int sortingOrder) {
    GameObject* object = scene.CreateGameObject(name);
    object->SetTag(name);
    auto* canvas = object->AddComponent<Canvas>();
    canvas->SetReferenceResolution(GamePageBuilder::kReferenceWidth, GamePageBuilder::kReferenceHeight);
    canvas->SetMatchWidthOrHeight(1.0f);
    canvas->sortingOrder = sortingOrder;
    object->AddComponent<GraphicRaycaster>();
    return object;
}

constexpr Vector2 kSlotSize{120.0f, 135.0f};
constexpr Color kInk{0.23f, 0.17f, 0.36f, 1.0f};

// A row of slots centred in `parent`.
std::vector<RectTransform*> MakeSlots(GameObject* parent, int count, float spacing, bool drawn) {
    std::vector<RectTransform*> slots;
    const float width = float(count) * kSlotSize.x + float(count - 1) * spacing;
    for (int i = 0; i < count; ++i) {
        GameObject* slot = parent->AddChild("Slot" + std::to_string(i));
        const float x = -width / 2 + kSlotSize.x / 2 + float(i) * (kSlotSize.x + spacing);
        Place(slot->rectTransform(), {0.5f, 0.5f}, {x, 0.0f}, kSlotSize);
        if (drawn) AddImage(slot, LoadSprite("Image/ui/game/slot"), false, Color{1, 1, 1, 0.55f});
        slots.push_back(slot->rectTransform());
    }
    return slots;
}

GameObject* MakePropButton(GameObject* row, const char* name, const char* icon, float x,
                           NumberConerSc** badgeOut) {
    GameObject* button = row->AddChild(name);
    Place(button->rectTransform(), {0.5f, 0.5f}, {x, 0.0f}, {210.0f, 150.0f});
    AddImage(button, LoadSprite("Image/ui/button/accent", 35, 35, 35, 44), true);
    button->AddComponent<PressTarget>();
    GameObject* iconObject = button->AddChild("Icon");
    Place(iconObject->rectTransform(), {0.5f, 0.5f}, {0.0f, 6.0f}, {108.0f, 108.0f});
    AddImage(iconObject, LoadSprite(icon))->preserveAspect = true;
    GameObject* badge = button->AddChild("Number");
    Place(badge->rectTransform(), {1.0f, 1.0f}, {-14.0f, -14.0f}, {56.0f, 56.0f});
    AddImage(badge, LoadSprite("Image/ui/badge/number", 22, 22, 22, 22));
    GameObject* label = badge->AddChild("Text");
    Stretch(label->rectTransform());
    auto* corner = badge->AddComponent<NumberConerSc>();
    corner->text = AddText(label, "", 30, Color::White());
    *badgeOut = corner;
    return button;
}

}  // namespace

GamePage GamePageBuilder::Build(Scene& scene, const GamePageOptions& options) {
    GamePage page;
    page.canvas = MakeCanvas(scene, "UICanvas", 0);

    GameObject* root = page.canvas->AddChild("GamePage");
    page.page = root;
    Stretch(root->rectTransform());
    auto* fade = root->AddComponent<CanvasGroup>();

    GameObject* background = root->AddChild("Background");
    Stretch(background->rectTransform());
    AddImage(background, LoadSprite("Image/ui/game/background"));

    GameObject* header = root->AddChild("LevelTitle");
    PlaceFromTop(header->rectTransform(), 60.0f, {600.0f, 90.0f});
    Text* title = AddText(header, "", 58, kInk);

    // The board: the layout's 64 columns span its width; rows run down from its top edge.
    GameObject* boardObject = root->AddChild("Panel");
    boardObject->SetTag("IconPanel");
    RectTransform* boardRect = boardObject->rectTransform();
    // Stretched across the canvas less fixed margins, so a wider screen widens the board.
    boardRect->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    boardRect->SetPivot({0.5f, 1.0f});
    boardRect->SetSizeDelta({options.boardWidth - kReferenceWidth, 1070.0f});
    boardRect->SetAnchoredPosition({0.0f, -190.0f});

    GameObject* bagObject = root->AddChild("BagPanel");
    bagObject->SetTag("BagPanel");
    PlaceFromTop(bagObject->rectTransform(), 1250.0f, {3 * kSlotSize.x + 2 * 18.0f + 56.0f, 175.0f});
    AddImage(bagObject, LoadSprite("Image/ui/game/bag", 31, 31, 31, 31));
    auto* bag = bagObject->AddComponent<BagPanelScript>();
    bag->pagsSlot = MakeSlots(bagObject, BagPanelScript::kSlots, 18.0f, true);

    GameObject* trayObject = root->AddChild("SellPanel");
    PlaceFromTop(trayObject->rectTransform(), 1450.0f, {7 * kSlotSize.x + 6 * 12.0f + 64.0f, 190.0f});
    AddImage(trayObject, LoadSprite("Image/ui/game/tray", 35, 35, 35, 35));
    auto* tray = trayObject->AddComponent<SellPanelScript>();
    tray->BagPanel = bagObject->rectTransform();
    tray->panels = MakeSlots(trayObject, SellPanelScript::kSlots, 12.0f, true);

    GameObject* props = root->AddChild("Props");
    PlaceFromTop(props->rectTransform(), 1685.0f, {900.0f, 170.0f});

    auto* board = boardObject->AddComponent<PanelScript>();
    board->itemSlot = &GamePageBuilder::CreateTile;
    board->sellPanelScript = tray;
    board->bagPanelScript = bag;
    board->fadeGroup = fade;
    board->MoveOutBtn =
        MakePropButton(props, "MoveOutBtn", "Image/图标/2022-11-12/移出道具", -270.0f, &board->MoveOutNumber);
    board->RevokeBtn =
        MakePropButton(props, "RevokeBtn", "Image/图标/2022-11-12/撤回道具", 0.0f, &board->RevokeNumber);
    board->UpsetBtn =
        MakePropButton(props, "UpsetBtn", "Image/图标/2022-11-12/洗牌道具", 270.0f, &board->UpsetNumber);
    board->templateSprites = {LoadSprite("Image/tile/face"), LoadSprite("Image/tile/back")};
    for (const char* name : kPictures)
        board->iconLevel2.push_back(LoadSprite(("Image/tile/pictures/" + std::string(name)).c_str()));
    tray->panelScript = board;
    tray->bagPanelScript = bag;
    title->SetText(FormatText(LangConst::GetValue("10096"), std::to_string(board->GameLevel)));

    page.board = board;
    page.tray = tray;
    page.bag = bag;
    page.dialogCanvas = MakeCanvas(scene, "DialogCanvas", 1000);
    page.loadingCanvas = MakeCanvas(scene, "LoadingCanvas", 1100);
    scene.CreateGameObject("EventSystem")->AddComponent<EventSystem>();
    return page;
}

GameObject* GamePageBuilder::CreateTile(GameObject* parent) {
    GameObject* object = parent->AddChild("IconSlot");
    object->SetTag("ItemSlot");
    auto* canvas = object->AddComponent<Canvas>();
    canvas->overrideSorting = true;
    SpritePtr face = LoadSprite("Image/tile/face");
    Image* background = AddImage(object, face, true);
    GameObject* iconObject = object->AddChild("icon");
    Image* icon = AddImage(iconObject, nullptr);
    icon->preserveAspect = true;
    auto* tile = object->AddComponent<ItemSlotScript>();
    tile->background = background;
    tile->icon = icon;
    tile->faceSprite = std::move(face);
    tile->backSprite = LoadSprite("Image/tile/back");
    return object;
}

GameObject* GamePageBuilder::CreateClearIconSlot(GameObject* parent) {
    GameObject* object = parent->AddChild("ClearIconSlot");
    object->SetActive(false);
    RectTransform* rect = object->rectTransform();
    rect->SetAnchors(Vector2::Half(), Vector2::Half());
    rect->SetPivot({0.0f, 0.0f});
    auto* canvas = object->AddComponent<Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = ItemSlotScript::kLiftedSortingOrder + 10;
    GameObject* flash = object->AddChild("Flash");
    Stretch(flash->rectTransform());
    AddImage(flash, LoadSprite("Image/ui/panel/card", 31, 31, 31, 31), false,
             Color{1.0f, 0.97f, 0.8f, 0.95f});
    // Sparks around the middle; the effect drives each outwards along its offset.
    constexpr Vector2 kSparks[] = {{-140, 30}, {-80, 55},   {0, 62},    {80, 55},
                                   {140, 30},  {-110, -45}, {110, -45}, {0, -60}};
    for (size_t i = 0; i < std::size(kSparks); ++i) {
        GameObject* spark = object->AddChild("Spark" + std::to_string(i));
        Place(spark->rectTransform(), Vector2::Half(), kSparks[i], {34.0f, 34.0f});
        spark->rectTransform()->SetLocalRotation(float(i) * 45.0f);
        AddImage(spark, LoadSprite("Image/tile/pictures/11_star"), false, Color{1.0f, 0.85f, 0.3f, 1.0f});
    }
    object->AddComponent<ClearIconSc>();
    return object;
}

GameObject* GamePageBuilder::CreateGetPropPanel(GameObject* parent) {
    GameObject* object = parent->AddChild("GetPropPanel");
    object->SetActive(false);
    Stretch(object->rectTransform());
    auto* group = object->AddComponent<CanvasGroup>();
    // The dimming layer also keeps taps from reaching the board.
    AddImage(object, LoadSprite("Image/ui/white"), true, Color{0.05f, 0.03f, 0.12f, 0.62f});

    GameObject* panel = object->AddChild("Panel");
    Place(panel->rectTransform(), Vector2::Half(), {0.0f, 40.0f}, {820.0f, 800.0f});
    AddImage(panel, LoadSprite("Image/ui/panel/dialog", 41, 41, 41, 41), true);

    GameObject* titleObject = panel->AddChild("Title");
    PlaceFromTop(titleObject->rectTransform(), 50.0f, {700.0f, 80.0f});
    Text* title = AddText(titleObject, "", 56, kInk);

    GameObject* iconObject = panel->AddChild("Icon");
    PlaceFromTop(iconObject->rectTransform(), 160.0f, {230.0f, 230.0f});
    Image* icon = AddImage(iconObject, nullptr);
    icon->preserveAspect = true;

    GameObject* contentObject = panel->AddChild("Content");
    PlaceFromTop(contentObject->rectTransform(), 420.0f, {680.0f, 140.0f});
    Text* content = AddText(contentObject, "", 38, Color{0.35f, 0.3f, 0.45f, 1.0f});

    GameObject* buy = panel->AddChild("BuyBtn");
    Place(buy->rectTransform(), {0.5f, 0.0f}, {0.0f, 70.0f}, {440.0f, 132.0f}, {0.5f, 0.0f});
    AddImage(buy, LoadSprite("Image/ui/button/primary", 35, 35, 35, 44), true);
    auto* buyPress = buy->AddComponent<PressTarget>();
    GameObject* diamond = buy->AddChild("Diamond");
    Place(diamond->rectTransform(), {0.5f, 0.5f}, {-48.0f, 6.0f}, {72.0f, 72.0f});
    AddImage(diamond, LoadSprite("Image/ui/icon/diamond"))->preserveAspect = true;
    GameObject* amountObject = buy->AddChild("Amount");
    Place(amountObject->rectTransform(), {0.5f, 0.5f}, {-4.0f, 6.0f}, {200.0f, 80.0f}, {0.0f, 0.5f});
    Text* amount = AddText(amountObject, "", 50, Color::White(), TextAnchor::MiddleLeft);

    GameObject* close = panel->AddChild("CloseBtn");
    Place(close->rectTransform(), {1.0f, 1.0f}, {-20.0f, -20.0f}, {96.0f, 96.0f}, {1.0f, 1.0f});
    AddImage(close, LoadSprite("Image/ui/button/close"), true);
    auto* closePress = close->AddComponent<PressTarget>();

    auto* dialog = object->AddComponent<GetPropDialogScript>();
    dialog->titleText = title;
    dialog->contentText = content;
    dialog->propAmount = amount;
    dialog->iconView = icon;
    dialog->panel = panel->rectTransform();
    dialog->group = group;
    dialog->buyButton = buyPress;
    dialog->cancelButton = closePress;
    return object;
}

}  // namespace ts

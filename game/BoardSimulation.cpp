/*
 * Runs the game page headlessly and drives it by text operations. Both factories build the engine,
 * driver, UI system and screen, hook recorders into the board's services and step one frame so the
 * page starts; Create then hands the board a layout, while CreateForServer leaves the Ids to
 * AdoptLayout. Run turns an operation into a tap, a prop press or a resize and steps frames until
 * the board rests, so the next operation meets a settled board. Queries find a tile through its
 * Id's position in ids_, and ReportJson gathers them with the recorded sounds and toasts.
 */
#include "game/BoardSimulation.h"

#include <algorithm>
#include <charconv>

#include "core/FileUtils.h"
#include "core/JsonHelper.h"
#include "core/LangConst.h"
#include "core/NumberText.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/Text.h"
#include "engine/platform/Folders.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/HeadlessInput.h"
#include "engine/ui/UISystem.h"
#include "game/BagPanelScript.h"
#include "game/GameBoardHost.h"
#include "game/GetPropDialogScript.h"
#include "game/ItemSlotScript.h"
#include "game/LevelScreenLayout.h"
#include "game/NumberConerSc.h"
#include "game/PanelScript.h"
#include "game/PlayExchanges.h"
#include "game/SellPanelScript.h"
#include "ui/SortingLayers.h"

namespace ts {

namespace {

// The language maps are shared by the whole process, so a later simulation reuses what an earlier
// one loaded and its own workbook path is ignored. A workbook that cannot be read is no error
// here: the simulation goes on without its texts.
void LoadLanguage(std::filesystem::path workbook) {
    if (!LangConst::LangMaps().empty()) return;
    if (workbook.empty())
        workbook = Folders::Resolve(Environment::System()).streamingAssets / "LanguagePack.xlsx";
    auto bytes = FileUtils::GetFileBytes(workbook.string());
    if (bytes.empty()) return;
    (void)LangConst::LoadWorkbook(bytes);
}

// Keeps what follows the last slash, so "audio/click" becomes "click"; a path without a slash
// stays whole.
std::string ClipName(std::string_view clip) {
    const size_t slash = clip.rfind('/');
    return std::string(slash == std::string_view::npos ? clip : clip.substr(slash + 1));
}

// The whole text must be a number: "12a", "+5" and the empty text all fail, as does a value too
// large for int. "-5" parses, so callers check the range themselves.
bool ParseInt(std::string_view text, int& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc{} && end == text.data() + text.size();
}

JsonValue Number(float value) {
    return JsonValue::MakeNumber(ShortestText(value));
}

JsonValue Strings(const std::vector<std::string>& values) {
    JsonValue array = JsonValue::MakeArray();
    for (const auto& value : values) array.Push(JsonValue::MakeString(value));
    return array;
}

// The hosts of the main scene file, at their sorting layers, on portrait canvases of 1080 × 1920
// reference units that keep their height (the main scene's follow the width; the page lays
// itself out the same on either, and the board's units here stay those of the reference height).
GameObject* MakeHost(Scene& scene, const char* name, int sortingOrder) {
    GameObject* object = scene.CreateGameObject(name);
    object->SetTag(name);
    auto* canvas = object->AddComponent<Canvas>();
    canvas->SetMatchWidthOrHeight(1.0f);
    canvas->sortingOrder = sortingOrder;
    object->AddComponent<GraphicRaycaster>();
    return object;
}

}  // namespace

// Builds the canvases and the event system, then the screen under UICanvas, and fills page_, which
// nearly every other method here reads. It must succeed before the factories touch the board.
Status BoardSimulation::BuildScreen(const BoardSimulationOptions& options) {
    GamePageBuilder::RegisterComponents();
    Scene& scene = engine_->CreateScene("GameMainScene");
    GameObject* ui = MakeHost(scene, "UICanvas", SortingLayer::kBoard);
    GameObject* dialogs = MakeHost(scene, "DialogCanvas", SortingLayer::kDialogs);
    GameObject* loading = MakeHost(scene, "LoadingCanvas", SortingLayer::kLoadingOverlay);
    scene.CreateGameObject("EventSystem")->AddComponent<EventSystem>();
    GameObject* screen = Resources::Instantiate(GamePageBuilder::kGameScreen, ui);
    // A screen that did not load and one without a host or board end in the same error below.
    GameBoardHost* host = screen ? screen->GetComponentInChildren<GameBoardHost>() : nullptr;
    if (!host || !host->page().board)
        return Fail("the game screen \"" + std::string(GamePageBuilder::kGameScreen) + "\" did not load");
    page_ = host->page();
    page_.canvas = ui;
    page_.dialogCanvas = dialogs;
    page_.loadingCanvas = loading;
    // The width is set after the screen was instantiated, so the layout has to be applied again to
    // take it up.
    if (auto* layout = page_.page->GetComponent<LevelScreenLayout>()) {
        layout->boardWidth = options.boardWidth;
        layout->Apply();
    }
    return {};
}

BoardSimulation::~BoardSimulation() {
    // The tree goes before the renderer it may still point at.
    driver_.reset();
    // The driver was built on a reference to the engine, so it goes first.
    engine_.reset();
}

// The order matters: the screen must exist before its board can be set up, the hooks are in place
// before the first frame, and the layout is handed over only after that frame has started the
// page.
Result<std::unique_ptr<BoardSimulation>> BoardSimulation::Create(GameLevelDataBean layout,
                                                                 const BoardSimulationOptions& options) {
    LoadLanguage(options.languageWorkbook);
    std::unique_ptr<BoardSimulation> sim(new BoardSimulation());
    EngineOptions engineOptions;
    engineOptions.screenSize = {float(options.screenWidth), float(options.screenHeight)};
    sim->engine_ = std::make_unique<Engine>(engineOptions);
    sim->driver_ = std::make_unique<HeadlessDriver>(*sim->engine_);
    UISystem::Install(*sim->engine_);
    if (options.draw) {
        auto renderer = Renderer::CreateSoftware(options.screenWidth, options.screenHeight);
        // Only a drawing simulation can fail here; without options.draw, renderer_ stays null, and
        // SaveScreenshot and Resize test for that.
        if (!renderer) return Fail("no software renderer: " + renderer.error());
        sim->renderer_ = std::move(*renderer);
        RenderSystem& render = RenderSystem::Install(*sim->engine_);
        render.SetRenderer(nullptr);  // frames are drawn only for screenshots
        render.clearColor = Color{0.98f, 0.93f, 0.86f, 1.0f};
    }

    if (Status built = sim->BuildScreen(options); !built) return Fail(built.error());
    PanelScript* board = sim->page_.board;
    // No server answers here, so the board leaves the panels of the server's figures alone: the
    // balance stands in the top bar unrefreshed, and no game-over or pass page opens.
    board->ctrlDiamondBalanceSc = nullptr;
    board->gameOverPanel = nullptr;
    board->gamePassPage = nullptr;
    // The hooks keep this raw pointer. It stays valid when the unique_ptr is returned, since the
    // object itself does not move, and the destructor takes the engine down before the lists the
    // hooks write to.
    BoardSimulation* self = sim.get();
    board->GameLevel = options.level;
    if (GameObject* title = sim->page_.page->Find("LevelTitle"))
        if (auto* label = title->GetComponent<Text>())
            label->SetText(FormatText(LangConst::GetValue("10096"), std::to_string(options.level)));
    // Without a seed in the options the board keeps the one it already has.
    if (options.seed) board->seed = PlaySeed::Fixed(*options.seed);
    board->services.playSound = [self](std::string_view clip) { self->sounds_.push_back(ClipName(clip)); };
    board->services.toast = [self](const std::string& text) { self->toasts_.push_back(text); };
    board->services.vibrate = [self] { ++self->vibrations_; };
    // No overlay: the tool's pass report is never answered, so one would stay over the page.
    board->services.loading = [](bool) {};
    // A set price keeps the confirmation dialog from reading the user's balance record.
    board->services.propPrice = [] { return Decimal(5); };
    sim->engine_->services().Provide<PlayExchanges>(std::make_unique<LocalPlayExchanges>());
    LevelInfoByLevelResult info;
    info.LevelNum = options.level;
    board->levelInfoByLevelData = info;

    // The Ids are gathered before the layout is moved into the board below. Their order, layer by
    // layer, is the tile index that Tile relies on.
    for (const LayerDatasItem& layer : layout.LayerDatas)
        for (const LayerItemsItem& item : layer.LayerItems) sim->ids_.push_back(item.Id);
    sim->driver_->Step();  // Start of the page
    board->FormatData(std::move(layout));
    return sim;
}

// Unlike Create, this keeps the board's balance, game-over and pass panels and leaves toasts, the
// loading overlay and the prop price to their defaults, so toasts_ stays empty in reports. It
// never makes a renderer, whatever options.draw says, and ignores options.level. No layout is
// given: ids_ is empty, and no tile can be found by Id, until AdoptLayout runs.
Result<std::unique_ptr<BoardSimulation>> BoardSimulation::CreateForServer(
    const BoardSimulationOptions& options) {
    LoadLanguage(options.languageWorkbook);
    std::unique_ptr<BoardSimulation> sim(new BoardSimulation());
    EngineOptions engineOptions;
    engineOptions.screenSize = {float(options.screenWidth), float(options.screenHeight)};
    sim->engine_ = std::make_unique<Engine>(engineOptions);
    sim->driver_ = std::make_unique<HeadlessDriver>(*sim->engine_);
    UISystem::Install(*sim->engine_);
    if (Status built = sim->BuildScreen(options); !built) return Fail(built.error());
    PanelScript* board = sim->page_.board;
    BoardSimulation* self = sim.get();
    if (options.seed) board->seed = PlaySeed::Fixed(*options.seed);
    board->services.playSound = [self](std::string_view clip) { self->sounds_.push_back(ClipName(clip)); };
    board->services.vibrate = [self] { ++self->vibrations_; };
    sim->driver_->Step();  // Start of the page
    return sim;
}

// Call this once the board holds a level, and again whenever it takes another; otherwise Tile
// would look up positions in the previous level's list.
void BoardSimulation::AdoptLayout() {
    ids_.clear();
    for (const LayerDatasItem& layer : page_.board->CurGameLevelData.LayerDatas)
        for (const LayerItemsItem& item : layer.LayerItems) ids_.push_back(item.Id);
}

// The position of the Id in ids_ is the tile's index: with layers of 3 and 2 items, the second
// item of the second layer has index 4. An unknown Id gives null, and so may a known one whose
// tile is gone. If an Id occurs twice, the first one counts.
ItemSlotScript* BoardSimulation::Tile(std::string_view id) const {
    auto it = std::find(ids_.begin(), ids_.end(), id);
    if (it == ids_.end()) return nullptr;
    return page_.board->TileAt(levels::TileIndex(it - ids_.begin()));
}

std::optional<Vector2> BoardSimulation::VisiblePointOf(const ItemSlotScript& tile) const {
    return tile.VisiblePoint();
}

Status BoardSimulation::TapTile(std::string_view id) {
    ItemSlotScript* tile = Tile(id);
    if (!tile) {
        // Tile returns null for both cases, so the list is searched again to tell a wrong Id from
        // a cleared tile.
        if (std::find(ids_.begin(), ids_.end(), id) == ids_.end())
            return Fail("no tile has the Id \"" + std::string(id) + "\"");
        return Fail("the tile \"" + std::string(id) + "\" has been cleared");
    }
    std::optional<Vector2> point = VisiblePointOf(*tile);
    const auto corners = tile->rectTransform()->GetWorldCorners();
    // A tile with no visible point is tapped at its centre, halfway between opposite corners:
    // (100, 200) and (180, 280) give (140, 240). Success means only that the tap was sent, not
    // that the tile moved.
    driver_->Tap(point.value_or((corners[0] + corners[2]) * 0.5f));
    return {};
}

// Revive calls the board's handler directly; the other props go through a real tap on their
// button, so whatever blocks that button in the page blocks it here too.
Status BoardSimulation::PressProp(std::string_view prop) {
    PanelScript* board = page_.board;
    if (prop == "revive") {
        board->ReviveBtnClick();
        return {};
    }
    GameObject* button = prop == "undo"      ? board->RevokeBtn.Get()
                         : prop == "moveout" ? board->MoveOutBtn.Get()
                         : prop == "shuffle" ? board->UpsetBtn.Get()
                                             : nullptr;
    if (!button) return Fail("unknown prop \"" + std::string(prop) + "\"");
    driver_->Tap(CentreOf(*button));
    GameObject* dialog = page_.dialogCanvas->FindChild("GetPropPanel");
    // No dialog means there is nothing to confirm, which is not an error.
    if (!dialog) return {};
    // The frames run before the button is looked up, so the tap aims at where it has come to rest.
    driver_->StepUntilIdle();
    if (GameObject* buy = dialog->Find("DialogPanel/BuyBtn")) driver_->Tap(CentreOf(*buy));
    return {};
}

void BoardSimulation::Resize(int width, int height) {
    driver_->Resize(width, height);
    // The renderer has to follow the screen size, or a later screenshot would be drawn at the old
    // one. The step then lets the page lay itself out before anyone reads positions.
    if (renderer_) (void)renderer_->Resize(width, height);
    driver_->Step();
}

// Steps before it checks, so input just sent gets at least one frame to take effect before the
// board can count as settled. Returns false when maxFrames pass without rest, and at once when
// maxFrames is zero.
bool BoardSimulation::Settle(int maxFrames) {
    for (int frame = 0; frame < maxFrames; ++frame) {
        driver_->Step();
        // The next op's tap must not fall into the interval in which taps are dropped.
        const bool tapReady =
            engine_->time().fixedTime() - ItemSlotScript::lastClickTime > ItemSlotScript::kClickInterval;
        // An idle engine alone is not enough: the board must also report itself settled, and the
        // click interval must be over.
        if (engine_->IsIdle() && page_.board->IsSettled() && tapReady) return true;
    }
    return false;
}

// The prop names and the "resize:" prefix are matched first; any other text is taken as a tile Id,
// so a tile whose Id is "undo" could not be tapped through here.
Status BoardSimulation::Run(std::string_view op) {
    if (op.empty()) return Fail("an empty operation");
    Status status;
    if (op == "undo" || op == "moveout" || op == "shuffle" || op == "revive") {
        status = PressProp(op);
    } else if (op.starts_with("resize:")) {
        const std::string_view size = op.substr(7);
        // "resize:1080x1920" leaves "1080x1920", split at index 4 into 1080 and 1920. A second x
        // ends up in the height text, which then fails to parse.
        const size_t x = size.find('x');
        int width = 0, height = 0;
        if (x == std::string_view::npos || !ParseInt(size.substr(0, x), width) ||
            !ParseInt(size.substr(x + 1), height) || width < 64 || height < 64 || width > 16384 ||
            height > 16384)
            return Fail("\"" + std::string(op) + "\" is not resize:WxH with sizes from 64 to 16384");
        Resize(width, height);
    } else {
        status = TapTile(op);
    }
    if (!status) return status;
    // The operation has already been carried out at this point; the error tells only that the
    // board kept moving.
    if (!Settle()) return Fail("the board did not come to rest after \"" + std::string(op) + "\"");
    return {};
}

// Goes by the tile's direct parent rather than by the records of bag and tray, so a tile that undo
// put back into the bag is still reported there. An unknown Id also reads as "cleared".
std::string BoardSimulation::WhereIs(std::string_view id) const {
    ItemSlotScript* tile = Tile(id);
    if (!tile || tile->gameObject()->isDestroying() || !tile->rectTransform()->parent()) return "cleared";
    RectTransform* parent = tile->rectTransform()->parent();
    if (parent == page_.board->rectTransform()) return "board";
    const auto& bagSlots = page_.bag->pagsSlot;
    if (std::find(bagSlots.begin(), bagSlots.end(), parent) != bagSlots.end()) return "bag";
    const auto& traySlots = page_.tray->panels;
    if (std::find(traySlots.begin(), traySlots.end(), parent) != traySlots.end()) return "tray";
    return "cleared";  // on its way out (shrinking under the canvas)
}

// Reads the tray's own record, in its order, whereas WhereIs reads the tree.
std::vector<std::string> BoardSimulation::TrayIds() const {
    std::vector<std::string> ids;
    for (ItemSlotScript* tile : page_.tray->dataLs) ids.push_back(tile->slotPositionData->Id);
    return ids;
}

// Gives one list per slot, bottom to top, and an empty list for an empty slot, so the outer
// position is the slot number.
std::vector<std::vector<std::string>> BoardSimulation::BagIds() const {
    std::vector<std::vector<std::string>> slots;
    for (int slot = 0; slot < BagPanelScript::kSlots; ++slot) {
        std::vector<std::string> ids;
        for (ItemSlotScript* tile : page_.bag->TilesIn(slot)) ids.push_back(tile->slotPositionData->Id);
        slots.push_back(std::move(ids));
    }
    return slots;
}

std::vector<std::string> BoardSimulation::UndoIds() const {
    std::vector<std::string> ids;
    // An entry whose tile no longer exists is skipped, so this list can be shorter than the
    // history.
    for (const auto& entry : page_.tray->GetHistory())
        if (ItemSlotScript* tile = entry->item.Get()) ids.push_back(tile->slotPositionData->Id);
    return ids;
}

std::string BoardSimulation::State() const {
    switch (page_.board->state()) {
        case BoardState::Lost:
            return "lost";
        case BoardState::Cleared:
            return "cleared";
        // Every other board state counts as playing, including those before a level is loaded.
        default:
            return "playing";
    }
}

// Collects the state into one JSON object. Control rects are in the units LevelScreenLayout
// returns for the screen height, while tile rects are in board units, so the two cannot be
// compared directly.
std::string BoardSimulation::ReportJson() const {
    const PanelScript* board = page_.board;
    JsonValue root = JsonValue::MakeObject();
    root.Add("unit", Number(board->jsonNum2PxRatio));
    const Vector2 screen = engine_->screenSize();
    JsonValue screenSize = JsonValue::MakeArray();
    screenSize.Push(Number(screen.x));
    screenSize.Push(Number(screen.y));
    root.Add("screen", std::move(screenSize));
    JsonValue controls = JsonValue::MakeObject();
    for (const LevelScreenLayout::Control& control : LevelScreenLayout::Controls(*page_.page, screen.y)) {
        JsonValue rect = JsonValue::MakeArray();
        for (float v : {control.screenRect.x, control.screenRect.y, control.screenRect.width,
                        control.screenRect.height})
            rect.Push(Number(v));
        controls.Add(control.name, std::move(rect));
    }
    root.Add("controls", std::move(controls));
    JsonValue tiles = JsonValue::MakeObject();
    // Corner 0 is the bottom left, 1 the top left and 2 the top right, with y growing upwards.
    const auto boardCorners = board->rectTransform()->GetWorldCorners();
    const Vector2 topLeft = boardCorners[1];
    const Vector2 scale = board->rectTransform()->lossyScale();
    for (const std::string& id : ids_) {
        ItemSlotScript* tile = Tile(id);
        JsonValue entry = JsonValue::MakeObject();
        const std::string where = WhereIs(id);
        entry.Add("where", JsonValue::MakeString(where));
        if (tile) {
            entry.Add("covered", JsonValue::MakeBool(!tile->isOnTop));
            entry.Add("pictureShown", JsonValue::MakeBool(tile->icon && tile->icon->enabled()));
            entry.Add("picture", JsonValue::MakeNumber(std::to_string(tile->iconIndex)));
            entry.Add("mold", JsonValue::MakeNumber(std::to_string(tile->slotPositionData->Mold)));
        } else {
            // A tile that is gone still gets these keys, with null for picture and mold, so
            // readers find the same keys for each Id. Only "rect" is left out, as it is for tiles
            // off the board.
            entry.Add("covered", JsonValue::MakeBool(false));
            entry.Add("pictureShown", JsonValue::MakeBool(false));
            entry.Add("picture", JsonValue());
            entry.Add("mold", JsonValue());
        }
        if (tile && where == "board") {
            // Board units: the board's own rect units, measured from its top-left corner.
            const auto c = tile->rectTransform()->GetWorldCorners();
            JsonValue rect = JsonValue::MakeArray();
            // Dividing by the scale undoes the canvas scaling, and y is turned to grow downwards.
            // With the board's top left at (100, 1800), scale 0.5 and a tile's top left at (150,
            // 1700), the rect starts at (100, 200).
            rect.Push(Number((c[1].x - topLeft.x) / scale.x));
            rect.Push(Number((topLeft.y - c[1].y) / scale.y));
            rect.Push(Number((c[2].x - c[1].x) / scale.x));
            rect.Push(Number((c[1].y - c[0].y) / scale.y));
            entry.Add("rect", std::move(rect));
        }
        tiles.Add(id, std::move(entry));
    }
    root.Add("tiles", std::move(tiles));
    root.Add("tray", Strings(TrayIds()));
    JsonValue bag = JsonValue::MakeArray();
    for (const auto& slot : BagIds()) bag.Push(Strings(slot));
    root.Add("bag", std::move(bag));
    JsonValue cleared = JsonValue::MakeArray();
    for (int32_t picture : page_.tray->GetPassHistory())
        cleared.Push(JsonValue::MakeNumber(std::to_string(picture)));
    root.Add("clearIconHistory", std::move(cleared));
    root.Add("undo", Strings(UndoIds()));
    root.Add("toasts", Strings(toasts_));
    root.Add("sounds", Strings(sounds_));
    root.Add("state", JsonValue::MakeString(State()));
    return JsonHelper::ToJson(root);
}

// The renderer is attached for a single frame and detached again even if saving fails, because the
// status is held until then. That frame is an ordinary step, so time and running animations move
// on by it.
Status BoardSimulation::SaveScreenshot(const std::filesystem::path& file) {
    if (!renderer_) return Fail("the simulation does not draw");
    // A renderer exists only where Create also installed the render system, so the check above
    // covers this lookup too.
    RenderSystem* render = RenderSystem::Of(*engine_);
    render->SetRenderer(renderer_.get());
    driver_->Step();
    Status saved = renderer_->SaveScreenshot(file);
    render->SetRenderer(nullptr);
    return saved;
}

}  // namespace ts

#pragma once
// BoardSimulation: the game page in a headless engine, driven the way a player drives it — taps
// at screen points through the event system, presses of the prop buttons with their dialogs,
// screen resizes — on a simulated clock. The board tool, the scenario tests and the benchmark
// use it; nothing in it is a second model of the game: every answer is read off the real
// components.
//
// There is no server: the engine's PlayExchanges service is LocalPlayExchanges (each prop use
// granted, the prop staying available; the pass and failure reports kept, never answered) unless
// a test installs its own. Sounds, toasts and vibrations are recorded in order.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"
#include "engine/core/Engine.h"
#include "engine/headless/HeadlessDriver.h"
#include "game/GamePageBuilder.h"
#include "records/game.h"

namespace ts {

class ItemSlotScript;
class Renderer;

struct BoardSimulationOptions {
    float boardWidth = 640.0f;  // reference units (pixels on the 1080 × 1920 start screen)
    int32_t level = 1;
    // The seed of the board's random choices; none: fresh entropy for every play, as in the game.
    std::optional<uint64_t> seed = 1;
    int screenWidth = 1080;
    int screenHeight = 1920;
    bool draw = false;  // keep a software renderer for screenshots
    // The localisation workbook; empty: StreamingAssets/LanguagePack.xlsx as the folders resolve.
    std::filesystem::path languageWorkbook;
};

class BoardSimulation {
public:
    ~BoardSimulation();

    // Builds the page and starts the level; the fly-in has not run yet (see Settle).
    static Result<std::unique_ptr<BoardSimulation>> Create(GameLevelDataBean layout,
                                                           const BoardSimulationOptions& options = {});

    // The game page with its level panels and the board's default, server-backed exchanges; no
    // level is loaded (the caller loads one: PanelScript::LoadLevelData). Call AdoptLayout when
    // the layout has arrived, so tiles are found by Id.
    static Result<std::unique_ptr<BoardSimulation>> CreateForServer(
        const BoardSimulationOptions& options = {});
    // Takes the Ids of the layout on the board (after a level arrived from the server).
    void AdoptLayout();

    // One operation of the tool's list: a tile Id, "undo", "moveout", "shuffle", "revive" or
    // "resize:WxH"; then Settle.
    Status Run(std::string_view op);

    // A real tap at a point where the tile is the front-most thing (its centre when no part of it
    // shows); runs that frame only.
    Status TapTile(std::string_view id);
    // A press of a prop button ("undo", "moveout", "shuffle"), confirming the dialog if one opens;
    // "revive" presses the game-over panel's revive action.
    Status PressProp(std::string_view prop);
    void Resize(int width, int height);
    // Steps frames until no flight, shift, shuffle or other animation runs and a new tap would be
    // taken (the tap interval has passed). False if that never happened.
    bool Settle(int maxFrames = 20000);

    std::string ReportJson() const;
    Status SaveScreenshot(const std::filesystem::path& file);

    Engine& engine() { return *engine_; }
    HeadlessDriver& driver() { return *driver_; }
    const GamePage& page() const { return page_; }
    ItemSlotScript* Tile(std::string_view id) const;
    // Where the tile is: "board", "tray", "bag" or "cleared".
    std::string WhereIs(std::string_view id) const;
    std::vector<std::string> TrayIds() const;
    std::vector<std::vector<std::string>> BagIds() const;
    std::vector<std::string> UndoIds() const;
    std::string State() const;
    const std::vector<std::string>& sounds() const { return sounds_; }
    const std::vector<std::string>& toasts() const { return toasts_; }
    int vibrations() const { return vibrations_; }
    // Screen point (world coordinates) at which a tap reaches the tile, if any part of it shows.
    std::optional<Vector2> VisiblePointOf(const ItemSlotScript& tile) const;

private:
    BoardSimulation() = default;
    // The scene as the main scene file has it around the game page: its canvases, an event
    // system, and the game screen whose host builds the page with its level panels.
    Status BuildScreen(const BoardSimulationOptions& options);

    std::unique_ptr<Engine> engine_;
    std::unique_ptr<HeadlessDriver> driver_;
    std::unique_ptr<Renderer> renderer_;
    GamePage page_;
    std::vector<std::string> ids_;  // build order
    std::vector<std::string> sounds_;
    std::vector<std::string> toasts_;
    int vibrations_ = 0;
};

}  // namespace ts

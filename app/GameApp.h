#pragma once
// GameApp: the client's start-up, as main() runs it:
//
//     auto options = ts::ParseGameOptions(args);           // the game's flags and the runner's
//     ts::RegisterClientComponents();                      // every library's component types
//     ts::SetUpClient(*options);                           // settings, platform, log, handlers
//     return ts::RunApp(options->app, [&](ts::Engine& engine) {
//         ts::InstallClientSystems(engine);                // layout, scenes, music
//         ts::StartGame(engine);
//     });
//
// StartGame alone (with the engine's components, a RenderSystem and a SceneManager installed)
// is enough for tests that open the main scene.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/Result.h"
#include "engine/driver/AppRunner.h"

namespace ts {

class Engine;

// The scene the app opens with: the splash screen and its start-up sequence.
inline constexpr std::string_view kFirstScene = "GameMainScene";
inline constexpr std::string_view kLoginScene = "LoginScenes";

struct GameOptions {
    AppOptions app;                                 // --headless, --frames, --screenshot, --size
    std::optional<std::filesystem::path> settings;  // --settings FILE
    bool demo = false;                              // --demo: the engine's demo scene
    bool gallery = false;                           // --gallery: the UI gallery scene
    bool autoplay = false;                          // --autoplay (with --headless)
    int levels = 1;                                 // --levels N
    std::filesystem::path screenshots;              // --screenshots DIR
    std::string server;                             // --server URL
    std::string account;                            // --account EMAIL (autoplay's login)
    std::filesystem::path passwordFile;             // --password-file FILE (its password)
    bool help = false;                              // --help: the usage, nothing else
};

inline constexpr std::string_view kGameUsage =
    "usage: tilestack [--settings FILE] [--headless] [--frames N] [--screenshot FILE.png] [--size WxH]\n"
    "                 [--demo | --gallery]\n"
    "       tilestack --headless --autoplay [--levels N] [--screenshots DIR]\n"
    "                 [--server URL | --settings FILE] [--account EMAIL --password-file FILE]";

// Reads the game's flags and hands the rest to ParseAppOptions.
Result<GameOptions> ParseGameOptions(std::span<const std::string_view> args);

// Registers the component types of the engine, the UI, graphics, widgets, the UI kit, the app
// and the board with the global registry.
void RegisterClientComponents();

// Loads the settings (the named file, or the data folder's), installs the desktop platform and
// the build settings, sets the debug log, binds the scene loader of the login store to SceneMgr
// and installs the login-expired dialog. `options.server`, when set, replaces the base URL.
Status SetUpClient(const GameOptions& options);

// The systems the scenes need beyond the driver's: layout, scene files, the pages' slides
// (AnimeHelper's), music over the audio backend.
void InstallClientSystems(Engine& engine);

// Registers the app's components, provides the language setting's writer (the preference store)
// and the device locale (the platform's device), installs the UI system and loads the first scene.
void StartGame(Engine& engine);

}  // namespace ts

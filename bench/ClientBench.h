#pragma once
// What the client benchmarks share: the build tree they run from, the board of the game page,
// the autoplay's readiness test, and a local game server for the whole run (a fresh database in
// a temporary folder, silent audio, the client's components registered).

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/AutoplayServer.h"
#include "app/GameApp.h"
#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/PanelScript.h"

namespace ts::bench {

// The build tree: the benchmark executables live in build/bench/<area>.
inline std::filesystem::path BuildDir() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().parent_path();
}

inline PanelScript* Board(Engine& engine) {
    GameObject* panel = engine.FindWithTag("IconPanel");
    return panel ? panel->GetComponent<PanelScript>() : nullptr;
}

// The autoplay's readiness: tiles on the board, every animation settled, taps not locked out.
inline bool Ready(const PanelScript* board) {
    return board && board->TileCount() > 0 && board->IsSettled() && !board->isLock;
}

// The local server of the whole run, started on first use and stopped at exit; `name` tells the
// temporary data folders of two benchmarks apart.
struct LocalServer {
    std::filesystem::path data;
    std::optional<AutoplayServer> server;
    std::string error;

    explicit LocalServer(const std::string& name) {
        const std::filesystem::path build = BuildDir();
        data = std::filesystem::temp_directory_path() /
               ("tilestack-" + name + "-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(data);
        ::setenv("TILESTACK_BUILD_DIR", build.c_str(), 1);
        ::setenv("TILESTACK_DATA_DIR", data.c_str(), 1);
        ::setenv("TILESTACK_ASSETS_DIR", (build / "assets" / "StreamingAssets").c_str(), 1);
        ::setenv("TILESTACK_AUDIO", "silent", 1);
        auto started = AutoplayServer::Start();
        if (started)
            server.emplace(std::move(*started));
        else
            error = "the local server did not start: " + started.error();
        RegisterClientComponents();
    }
    ~LocalServer() {
        server.reset();
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
    }
};

}  // namespace ts::bench

// tilestack: the game client. See kGameUsage (app/GameApp.h) for the command line.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/Autoplay.h"
#include "app/DemoScene.h"
#include "app/GalleryScene.h"
#include "app/GameApp.h"
#include "engine/driver/AppRunner.h"

// Exit codes: 2 for options that do not parse, 1 when the client setup fails, 0 after printing the
// help; otherwise the chosen run's own result.
int main(int argc, char** argv) {
    // Skips the program name; the views point into argv, which outlives them.
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    auto options = ts::ParseGameOptions(args);
    if (!options) {
        std::fprintf(stderr, "tilestack: %s\n%s\n", options.error().c_str(),
                     std::string(ts::kGameUsage).c_str());
        return 2;
    }
    if (options->help) {
        std::printf("%s\n", std::string(ts::kGameUsage).c_str());
        return 0;
    }
    // Done ahead of every run mode; the demo and gallery scenes then start without SetUpClient.
    ts::RegisterClientComponents();
    if (options->demo) return ts::RunApp(options->app, ts::BuildDemoScene);
    if (options->gallery) return ts::RunApp(options->app, ts::BuildGalleryScene);

    if (options->autoplay) return ts::RunAutoplay(*options);  // sets the client up itself

    if (ts::Status ready = ts::SetUpClient(*options); !ready) {
        std::fprintf(stderr, "tilestack: %s\n", ready.error().c_str());
        return 1;
    }
    return ts::RunApp(options->app, [&options](ts::Engine& engine) {
        // Runs once the engine exists, with the client systems installed before the game starts.
        ts::InstallClientSystems(engine);
        ts::StartGame(engine);
    });
}

#include <algorithm>
#include <string_view>
#include <vector>

#include "app/DemoScene.h"
#include "app/GalleryScene.h"
#include "engine/core/EngineComponents.h"
#include "engine/driver/AppRunner.h"
#include "engine/graphics/GraphicsRegistration.h"
#include "engine/ui/UIRegistration.h"

int main(int argc, char** argv) {
    ts::RegisterEngineComponents();
    ts::RegisterUIComponents();
    ts::RegisterGraphicsComponents();

    // --gallery shows the UI gallery scene instead of the demo; the other flags apply as usual.
    std::vector<char*> args(argv, argv + argc);
    auto gallery = std::find_if(args.begin() + (args.empty() ? 0 : 1), args.end(),
                                [](const char* arg) { return std::string_view(arg) == "--gallery"; });
    if (gallery != args.end()) {
        args.erase(gallery);
        return ts::RunApp(static_cast<int>(args.size()), args.data(), ts::BuildGalleryScene);
    }
    return ts::RunApp(argc, argv, ts::BuildDemoScene);
}

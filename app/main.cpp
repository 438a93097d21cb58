#include "app/DemoScene.h"
#include "engine/core/EngineComponents.h"
#include "engine/driver/AppRunner.h"
#include "engine/graphics/GraphicsRegistration.h"
#include "engine/ui/UIRegistration.h"

int main(int argc, char** argv) {
    ts::RegisterEngineComponents();
    ts::RegisterUIComponents();
    ts::RegisterGraphicsComponents();
    return ts::RunApp(argc, argv, ts::BuildDemoScene);
}

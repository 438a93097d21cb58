#include "app/DemoScene.h"
#include "engine/driver/AppRunner.h"

int main(int argc, char** argv) {
    return ts::RunApp(argc, argv, ts::BuildDemoScene);
}

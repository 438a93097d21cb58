#pragma once
// The two folders the game reads and writes outside its resources:
// - the persistent data folder (preferences, device identifier, settings, image cache):
//   $TILESTACK_DATA_DIR, else $XDG_DATA_HOME/tilestack, else ~/.local/share/tilestack;
// - the streaming-assets folder (files shipped beside the game and read at run time, such as the
//   localisation workbook): $TILESTACK_ASSETS_DIR, else the build's assets/StreamingAssets found
//   next to the executable (in its folder or the one above it).

#include <filesystem>
#include <vector>

#include "engine/platform/Environment.h"

namespace ts {

struct Folders {
    std::filesystem::path persistentData;
    std::filesystem::path streamingAssets;

    // Both folders as the environment and the executable's place decide. Nothing is created.
    static Folders Resolve(const Environment& env);
};

// The data folder alone (see Folders).
std::filesystem::path ResolvePersistentDataFolder(const Environment& env);
// The streaming-assets folder, searched from `executableFolder` when the environment is silent.
std::filesystem::path ResolveStreamingAssetsFolder(const Environment& env,
                                                   const std::filesystem::path& executableFolder);
// The folder holding the running executable, or the working folder when it cannot be told.
std::filesystem::path ExecutableFolder();

// The resource folders: $TILESTACK_RESOURCES_DIR (folders separated by ':'), else the build's
// assets/Resources beside the streaming-assets folder, followed by the source tree's
// assets/Resources when $TILESTACK_SOURCE_DIR names it.
std::vector<std::filesystem::path> DefaultResourceFolders(const Environment& env);

}  // namespace ts

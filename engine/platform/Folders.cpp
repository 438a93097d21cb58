/*
 * Works out where the game's data, shipped assets and resources lie. Each lookup takes a non-empty
 * override variable first and falls back to standard or executable-relative places. The resource
 * folders are derived from the streaming-assets folder, so overriding that one moves them too.
 */
#include "engine/platform/Folders.h"

#include <pwd.h>
#include <unistd.h>

#include <system_error>

namespace ts {
namespace {

constexpr const char* kAppFolderName = "tilestack";

std::filesystem::path HomeFolder(const Environment& env) {
    if (auto home = env.GetNonEmpty("HOME")) return *home;
    // Covers a process started without HOME by asking the user database.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return std::filesystem::path(".");
}

}  // namespace

std::filesystem::path ResolvePersistentDataFolder(const Environment& env) {
    if (auto dir = env.GetNonEmpty("TILESTACK_DATA_DIR")) return *dir;
    // XDG base directories must be absolute; a relative value is ignored.
    if (auto xdg = env.GetNonEmpty("XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute()) {
        return std::filesystem::path(*xdg) / kAppFolderName;
    }
    return HomeFolder(env) / ".local" / "share" / kAppFolderName;
}

std::filesystem::path ResolveStreamingAssetsFolder(const Environment& env,
                                                   const std::filesystem::path& executableFolder) {
    if (auto dir = env.GetNonEmpty("TILESTACK_ASSETS_DIR")) return *dir;
    const std::filesystem::path relative = std::filesystem::path("assets") / "StreamingAssets";
    // For an executable in /opt/game/bin this tries /opt/game/bin/assets/StreamingAssets, then
    // /opt/game/assets/StreamingAssets.
    for (const auto& base : {executableFolder, executableFolder.parent_path()}) {
        // With an error code, a candidate that cannot be examined counts as absent instead of
        // throwing.
        std::error_code error;
        if (std::filesystem::is_directory(base / relative, error)) return base / relative;
    }
    // Neither candidate exists, so the caller gets a path that may not be there.
    return executableFolder / relative;
}

std::filesystem::path ExecutableFolder() {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || exe.empty()) return std::filesystem::current_path(error);
    return exe.parent_path();
}

Folders Folders::Resolve(const Environment& env) {
    return Folders{ResolvePersistentDataFolder(env), ResolveStreamingAssetsFolder(env, ExecutableFolder())};
}

std::vector<std::filesystem::path> DefaultResourceFolders(const Environment& env) {
    std::vector<std::filesystem::path> folders;
    if (auto list = env.GetNonEmpty("TILESTACK_RESOURCES_DIR")) {
        size_t start = 0;
        // Empty entries are skipped: "a::b" yields "a" at 0, nothing at 2 and "b" at 3, then start
        // becomes 5 and the loop ends. A list of just ":" gives no folders, not the defaults.
        while (start <= list->size()) {
            size_t end = list->find(':', start);
            if (end == std::string::npos) end = list->size();
            if (end > start) folders.emplace_back(list->substr(start, end - start));
            start = end + 1;
        }
        return folders;
    }
    const std::filesystem::path streaming = ResolveStreamingAssetsFolder(env, ExecutableFolder());
    // /x/assets/StreamingAssets becomes /x/assets/Resources.
    if (!streaming.empty()) folders.push_back(streaming.parent_path() / "Resources");
    if (auto source = env.GetNonEmpty("TILESTACK_SOURCE_DIR"))
        folders.push_back(std::filesystem::path(*source) / "assets" / "Resources");
    return folders;
}

}  // namespace ts

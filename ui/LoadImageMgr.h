#pragma once
// LoadImageMgr: the one loader of pictures the server names by URL (flags of the ranking list,
// avatars), with two caches.
//
// - Memory: every picture loaded in this run, by URL (`imageDic`), kept while the run lasts
//   up to a budget of pixel bytes; past it the pictures loaded longest ago make room (they are
//   still on disk).
// - Disk: one PNG per URL, "<data folder>/pics/<md5 of the URL>.png" (the digest of the URL's
//   GB2312 bytes, 32 lower-case hex digits). It survives restarts and is never pruned.
//
// LoadImage asks the memory, then the file, then the network; a download is shown and written
// to its file. A file counts only when it is a whole PNG (signature, every chunk, the end
// chunk) that decodes; a damaged or cut one is fetched again and replaced. Files are written to
// a temporary name and renamed over the old one, so a crash never leaves half a file behind.
// Downloads are https only, bounded in bytes, in time and in decoded pixels, and carry no headers.
//
// Lifetime. The manager is a component on a host object of the engine's persistent scene, made
// by instance() on first use: its caches last as long as the engine, and its web requests are
// polled in its Update. LoadImage and DownloadImage are routines of the caller's component
// (StartCoroutine them, or co_await them inside one): when that component is hidden or destroyed
// the routine ends, its download is aborted and nothing calls back.
//
//     StartCoroutine(LoadImageMgr::instance().LoadImage(url, [this](TexturePtr tex) { ... }));

#include <chrono>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/Texture.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/web/WebRequests.h"

namespace ts {

struct LoadImageLimits {
    size_t maxBytes = size_t{8} << 20;          // a download or cache file
    std::chrono::milliseconds timeout{20'000};  // the whole download
    std::chrono::milliseconds connectTimeout{10'000};
    int maxPixels = 4096 * 4096;              // width × height of one picture
    size_t memoryBudget = size_t{256} << 20;  // pixel bytes kept in memory
};

class LoadImageMgr final : public Component {
public:
    using LoadEnd = std::function<void(TexturePtr texture)>;
    using DownloadEnd = std::function<void(bool isOk, TexturePtr texture)>;

    // The engine's loader (Engine::Current()), made with its host on first use.
    static LoadImageMgr& instance();
    static LoadImageMgr& instance(Engine& engine);

    // Ends when the picture of `url` is known; calls `loadEnd` once, only when there is one.
    Routine LoadImage(std::string url, LoadEnd loadEnd);
    // Fetches a network or "file://" URL as a texture: downloadEnd(true, texture), or
    // downloadEnd(false, null) with the reason in the log.
    Routine DownloadImage(std::string url, DownloadEnd downloadEnd);
    // Writes the texture as the PNG cache file of `url`, replacing the old one; false (logged)
    // when it cannot.
    bool Save2LocalPath(std::string_view url, const Texture& texture);

    // The folder `dic` under the base folder (the persistent data folder), made if missing;
    // empty when there is no data folder or it cannot be made.
    static std::filesystem::path PathForFile(std::string_view dic);
    // The cache file of `url` ("{0}/{1}.png"), and its "file://{0}/{1}.png" URL.
    static std::filesystem::path CacheFile(std::string_view url);
    static std::string CacheFileUrl(std::string_view url);

    // The memory cache's picture of `url`, or null.
    TexturePtr Cached(std::string_view url) const;
    size_t cachedCount() const { return imageDic.size(); }
    // Downloads sent over the network in this run (tests, the log).
    int downloadCount() const { return downloads_; }

    LoadImageLimits limits;

    void Awake() override;
    void Update() override;

private:
    void Remember(const std::string& url, TexturePtr texture);
    Result<TexturePtr> Decode(const std::string& bytes, const std::string& name) const;
    Result<TexturePtr> ReadCacheFile(const std::filesystem::path& file) const;

    std::unique_ptr<WebRequests> web_;
    std::unordered_map<std::string, TexturePtr> imageDic;
    std::deque<std::string> order_;  // the memory cache's URLs, oldest first
    size_t memoryBytes_ = 0;
    int downloads_ = 0;
};

}  // namespace ts

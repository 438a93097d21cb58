/*
 * Fetches pictures by URL and hands them over as textures, looking first in memory, then among PNG
 * files on disk, then on the web. LoadImage drives the search and DownloadImage makes one attempt,
 * reading file URLs from the cache folder and sending others as web requests, which Update polls.
 * Each picture read or downloaded passes through Decode, which holds it to the pixel limit. One
 * found on disk is then remembered in memory, and one from the web is also written to disk.
 */
#include "ui/LoadImageMgr.h"

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <system_error>
#include <utility>

#include "core/AppUtil.h"
#include "core/Utils.h"
#include "engine/Log.h"
#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "net/LogMask.h"

namespace fs = std::filesystem;

namespace ts {
namespace {

constexpr std::string_view kFileScheme = "file://";
// Eight bytes with no zero among them, so the view made from the literal spans the whole
// signature.
constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

// The caller makes sure that four bytes follow `at`. The casts to uint8_t keep bytes above 0x7f
// from being sign-extended into the higher ones.
uint32_t BigEndian32(const std::string& bytes, size_t at) {
    return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
           (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
}

struct PngShape {
    uint32_t width = 0, height = 0;
};

// The picture's size when `bytes` is a whole PNG: the signature, a first IHDR chunk, chunks that
// stay inside the bytes and an IEND chunk that ends them exactly. A cut or padded file fails.
Result<PngShape> CheckWholePng(const std::string& bytes) {
    if (!bytes.starts_with(kPngSignature)) return Fail("not a PNG");
    size_t at = kPngSignature.size();
    PngShape shape;
    bool first = true;
    while (true) {
        // A chunk takes 12 bytes besides its data: 4 of length, 4 of type and 4 of checksum. `at`
        // never passes the end, so the subtraction cannot wrap.
        if (bytes.size() - at < 12) return Fail("the PNG is cut short");
        const uint32_t length = BigEndian32(bytes, at);
        const std::string_view type(bytes.data() + at + 4, 4);
        // Compared with what is left rather than added to `at`, so a huge length cannot overflow
        // the sum.
        if (length > bytes.size() - at - 12) return Fail("the PNG is cut short");
        if (first) {
            // Width and height are the first 8 bytes of the header's data, so a shorter chunk must
            // not be read for them.
            if (type != "IHDR" || length < 8) return Fail("the PNG has no header");
            shape.width = BigEndian32(bytes, at + 8);
            shape.height = BigEndian32(bytes, at + 12);
            first = false;
        }
        at += 12 + size_t{length};
        if (type == "IEND") break;
    }
    if (at != bytes.size()) return Fail("the PNG has bytes after its end");
    return shape;
}

bool StartsWithFileScheme(std::string_view url) {
    return url.starts_with(kFileScheme);
}

// A file URL is read only when it names a cache file ("pics/<32 hex digits>.png"): URLs come
// from the server, and no other file of the device is the server's to show.
bool IsCacheFilePath(const fs::path& file) {
    const std::string name = file.filename().string();
    // 32 digits and the 4 characters of ".png" make 36.
    if (name.size() != 36 || !name.ends_with(".png")) return false;
    for (size_t i = 0; i < 32; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i])) ||
            std::isupper(static_cast<unsigned char>(name[i])))
            return false;
    const fs::path folder = LoadImageMgr::PathForFile("pics");
    // Paths are compared as written, so one that reaches the folder by way of ".." does not match.
    return !folder.empty() && file.parent_path() == folder;
}

// Aborts a routine's download when the routine ends before its answer (stopped or destroyed).
struct DownloadGuard {
    // The manager owns the WebRequests that `web` points to, so the pointer is used only while
    // this Ref still finds the manager.
    Ref<LoadImageMgr> owner;
    WebRequests* web = nullptr;
    WebRequestId id = 0;
    DownloadGuard() = default;
    // A copy would abort the same request a second time.
    DownloadGuard(const DownloadGuard&) = delete;
    DownloadGuard& operator=(const DownloadGuard&) = delete;
    ~DownloadGuard() {
        if (owner.Get() && web && id != 0) web->Abort(id);
    }
};

}  // namespace

LoadImageMgr& LoadImageMgr::instance() {
    Engine* engine = Engine::Current();
    TS_ASSERT(engine != nullptr, "LoadImageMgr needs a running engine");
    return instance(*engine);
}

// A manager whose object is being destroyed counts as absent, and a new one takes its place in the
// services. The host sits in the persistent scene, apart from the scenes that ask for pictures.
LoadImageMgr& LoadImageMgr::instance(Engine& engine) {
    if (LoadImageMgr* live = engine.services().Find<LoadImageMgr>();
        live && !live->gameObject()->isDestroying())
        return *live;
    GameObject* host = engine.persistentScene().CreateGameObject("LoadImageMgr");
    auto* created = host->AddComponent<LoadImageMgr>();
    engine.services().Provide<LoadImageMgr>(*created, created);
    return *created;
}

void LoadImageMgr::Awake() {
    web_ = std::make_unique<WebRequests>(WebRequestsOptions{.caBundle = Utils::BuildSettings().CaBundle()});
}

void LoadImageMgr::Update() {
    web_->Poll();
    // Answers arrive on the web worker; keep frames coming until they are delivered.
    if (web_->RunningCount() > 0) engine().RequestFrame();
}

TexturePtr LoadImageMgr::Cached(std::string_view url) const {
    auto it = imageDic.find(std::string(url));
    return it == imageDic.end() ? nullptr : it->second;
}

void LoadImageMgr::Remember(const std::string& url, TexturePtr texture) {
    // The first texture of a URL stays. This also gives each URL a single place in order_, which
    // the eviction below relies on.
    if (!texture || imageDic.contains(url)) return;
    // Counted as 4 bytes a pixel: a 1024 x 1024 picture adds 4,194,304. Eviction must subtract by
    // the same formula or the total drifts.
    memoryBytes_ += size_t(texture->width()) * size_t(texture->height()) * 4;
    imageDic.emplace(url, std::move(texture));
    order_.push_back(url);
    // The oldest added goes first, however recently it was used. The newest stays even when it
    // alone is over the budget.
    while (memoryBytes_ > limits.memoryBudget && order_.size() > 1) {
        auto it = imageDic.find(order_.front());
        order_.pop_front();
        if (it == imageDic.end()) continue;
        memoryBytes_ -= size_t(it->second->width()) * size_t(it->second->height()) * 4;
        imageDic.erase(it);
    }
}

// Calls loadEnd only with a picture; a load that fails everywhere ends silently, apart from the
// log.
Routine LoadImageMgr::LoadImage(std::string url, LoadEnd loadEnd) {
    if (TexturePtr known = Cached(url)) {
        if (loadEnd) loadEnd(known);
        co_return;
    }
    // The manager may be gone after a wait or after loadEnd has run, so it is looked up again
    // before its members are touched.
    Ref<LoadImageMgr> self = this;
    TexturePtr found;
    const fs::path file = CacheFile(url);
    std::error_code ec;
    if (!file.empty() && fs::is_regular_file(file, ec)) {
        // Capturing `found` by reference works because this routine's frame stays alive while it
        // waits for the inner one.
        co_await DownloadImage(CacheFileUrl(url), [&found](bool isOk, TexturePtr texture) {
            if (isOk) found = std::move(texture);
        });
        // A cache file that cannot be used is no failure: the load goes on to the web, and a
        // successful save replaces the file.
        if (found) {
            if (loadEnd) loadEnd(found);
            if (LoadImageMgr* mgr = self.Get()) mgr->Remember(url, found);
            co_return;
        }
    }
    co_await DownloadImage(url, [&found](bool isOk, TexturePtr texture) {
        if (isOk) found = std::move(texture);
    });
    if (!found) co_return;
    // The caller gets its picture before the PNG is written, so a failed save does not cost it the
    // picture.
    if (loadEnd) loadEnd(found);
    if (LoadImageMgr* mgr = self.Get()) {
        mgr->Remember(url, found);
        mgr->Save2LocalPath(url, *found);
    }
}

// Run to its end, it calls downloadEnd once, with a texture or with false and null; stopped while
// waiting, it does not call it.
Routine LoadImageMgr::DownloadImage(std::string url, DownloadEnd downloadEnd) {
    const auto fail = [&url, &downloadEnd](std::string_view why) {
        Log::Debug("加载图片失败 " + std::string(why) + " -> 来自：" + MaskSecrets(url));
        if (downloadEnd) downloadEnd(false, nullptr);
    };
    if (StartsWithFileScheme(url)) {
        const fs::path file(url.substr(kFileScheme.size()));
        if (!IsCacheFilePath(file)) {
            fail("not a picture of the cache");
            co_return;
        }
        Result<TexturePtr> read = ReadCacheFile(file);
        if (!read) {
            fail(read.error());
            co_return;
        }
        if (downloadEnd) downloadEnd(true, *read);
        co_return;
    }

    WebRequest request = WebRequest::Get(url);
    request.httpsOnly = true;
    request.maxRedirects = 5;
    request.timeout = limits.timeout;
    request.connectTimeout = limits.connectTimeout;
    request.maxResponseBytes = limits.maxBytes;
    AsyncResult<WebResult> answer;
    DownloadGuard guard;
    guard.owner = this;
    guard.web = web_.get();
    guard.id = web_->Send(std::move(request),
                          [answer](WebResult result) mutable { answer.Complete(std::move(result)); });
    ++downloads_;
    const WebResult result = co_await answer;
    // The answer is here, so the guard has nothing left to abort.
    guard.id = 0;
    if (!result.ok()) {
        fail(result.error.empty() ? ToString(result.kind) : result.error);
        co_return;
    }
    Result<TexturePtr> texture = Decode(result.body, url);
    if (!texture) {
        fail(texture.error());
        co_return;
    }
    if (downloadEnd) downloadEnd(true, *texture);
}

Result<TexturePtr> LoadImageMgr::Decode(const std::string& bytes, const std::string& name) const {
    if (bytes.starts_with(kPngSignature)) {
        // The header tells the size before the pixels are unpacked.
        Result<PngShape> shape = CheckWholePng(bytes);
        if (!shape) return Fail(shape.error());
        // Multiplied in 64 bits: 65536 x 65536 would come out as 0 in 32 bits and pass the limit.
        if (shape->width == 0 || shape->height == 0 ||
            uint64_t{shape->width} * shape->height > uint64_t(limits.maxPixels))
            return Fail("the picture is too large");
    }
    auto span = std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    Result<TexturePtr> texture = Texture::LoadBytes(span, name);
    if (!texture) return texture;
    // Formats other than PNG have had no check of their size until now.
    if (int64_t{(*texture)->width()} * (*texture)->height() > limits.maxPixels)
        return Fail("the picture is too large");
    return texture;
}

Result<TexturePtr> LoadImageMgr::ReadCacheFile(const fs::path& file) const {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec) return Fail("cannot read " + file.filename().string() + ": " + ec.message());
    // Tested before the file is read into memory.
    if (size > limits.maxBytes) return Fail("the cache file is too large");
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return Fail("cannot read " + file.filename().string());
    // Only whole PNGs count: a file cut by a crash or damaged on disk is fetched again.
    if (Result<PngShape> whole = CheckWholePng(bytes); !whole) return Fail(whole.error());
    return Decode(bytes, file.string());
}

// Writes a PNG whatever format was downloaded, which is what ReadCacheFile demands. The picture
// goes to a temporary file that is then renamed, so a reader does not meet a half-written one
// under the final name.
bool LoadImageMgr::Save2LocalPath(std::string_view url, const Texture& texture) {
    const fs::path file = CacheFile(url);
    if (file.empty()) {
        Log::DebugError("图片缓存失败: no data folder for " + MaskSecrets(url));
        return false;
    }
    static std::atomic<uint64_t> serial{0};
    fs::path temp = file;
    // The process id and the counter keep two saves from sharing a temporary file. It lies in the
    // same folder as the target, so the rename stays within one file system.
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
    std::error_code ec;
    if (Status saved = SavePng(texture, temp); !saved) {
        fs::remove(temp, ec);
        Log::DebugError("图片缓存失败: " + saved.error());
        return false;
    }
    fs::rename(temp, file, ec);
    if (ec) {
        fs::remove(temp, ec);
        Log::DebugError("图片缓存失败: cannot replace " + file.filename().string() + ": " + ec.message());
        return false;
    }
    return true;
}

// Makes the folder when it is missing. An empty path means there is none to use, and callers test
// for that before they build a file name.
fs::path LoadImageMgr::PathForFile(std::string_view dic) {
    const fs::path base = Platform::Current().folders().persistentData;
    if (base.empty()) return {};
    fs::path folder = base / fs::path(dic);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        Log::DebugError("图片缓存失败: cannot make " + folder.string() + ": " + ec.message());
        return {};
    }
    return folder;
}

fs::path LoadImageMgr::CacheFile(std::string_view url) {
    const fs::path folder = PathForFile("pics");
    if (folder.empty()) return {};
    // The hash gives a name of fixed form, whatever length or characters the URL has.
    return folder / (AppUtil::MD5Encrypt(url) + ".png");
}

std::string LoadImageMgr::CacheFileUrl(std::string_view url) {
    const fs::path file = CacheFile(url);
    return file.empty() ? std::string() : std::string(kFileScheme) + file.string();
}

}  // namespace ts

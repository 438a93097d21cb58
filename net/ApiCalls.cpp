/*
 * Joins endpoint addresses from the build settings and passes image loads and stops on to
 * HttpRestful.
 */
#include "net/ApiCalls.h"

#include "core/Utils.h"

namespace ts::Api {

std::string GetLocalhost() {
    const Settings& settings = Utils::BuildSettings();
    std::string base = Utils::DebugLocalhostMode() ? settings.DebugServerUrl() : settings.ReleaseServerUrl();
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

std::string GetTextureVerfCode() {
    return GetLocalhost() + std::string(GET_TEXTURE_VERF_CODE);
}

void StopPost(const PostHandle& post) {
    // Uses the handle's own host rather than Instance(), so a stop after that host is gone creates
    // nothing.
    if (HttpRestful* host = post.host.Get()) host->StopPost(post);
}

PostHandle GetTexture(std::string_view url, TextureCallback action) {
    return HttpRestful::Instance().GetTexture(std::string(url), std::move(action));
}

}  // namespace ts::Api

#pragma once
// The one-shot data a scene hands to the next one, and how a scene of a feature folder reads it:
// the engine's SceneDataSource service (the app's scene manager, a test's table). Reading clears
// the data, so it reaches one scene only.

#include <any>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace ts {

using SceneData = std::map<std::string, std::any, std::less<>>;

struct SceneDataSource {
    std::function<std::optional<SceneData>()> ReadSceneData;
};

}  // namespace ts

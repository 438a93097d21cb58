#include "core/JsonHelper.h"

#include "levels/SampleLevels.h"

namespace ts {

std::string JsonHelper::GetGameLevelData(std::string_view fileName) {
    return levels::SampleLevelTextFor(fileName);
}

}  // namespace ts

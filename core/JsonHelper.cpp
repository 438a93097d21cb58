/*
 * Picks between two registered sample texts by file name.
 */
#include "core/JsonHelper.h"

namespace ts {
namespace {

struct Samples {
    std::string first;
    std::string second;
};

Samples& GameLevelSamples() {
    // Built on the first call, so samples can be registered even during static initialisation.
    // Setting them again replaces both.
    static Samples samples;
    return samples;
}

}  // namespace

std::string JsonHelper::GetGameLevelData(std::string_view fileName) {
    const Samples& samples = GameLevelSamples();
    return fileName.find('1') != std::string_view::npos ? samples.first : samples.second;
}

void JsonHelper::SetGameLevelSamples(std::string first, std::string second) {
    GameLevelSamples() = {std::move(first), std::move(second)};
}

}  // namespace ts

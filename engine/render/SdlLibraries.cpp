/*
 * Starts SDL_image and SDL_ttf on first use through function-local statics, which run their
 * initialiser once and keep its outcome.
 */
#include "engine/render/SdlLibraries.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <string>

#include "engine/Log.h"

namespace ts {

void EnsureImageLibrary() {
    static const bool started = [] {
        const int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
        if ((IMG_Init(wanted) & wanted) != wanted)
            Log::Warning(std::string("image library: ") + IMG_GetError());
        return true;
    }();
    (void)started;
}

bool EnsureFontLibrary() {
    static const bool started = [] {
        // A failure is remembered too: later calls return false without trying or logging again.
        if (TTF_Init() != 0) {
            Log::Error(std::string("font library: ") + TTF_GetError());
            return false;
        }
        return true;
    }();
    return started;
}

}  // namespace ts

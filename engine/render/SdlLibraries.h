#pragma once
// One-time start of the SDL libraries the drawing path uses. Each call is cheap after the first;
// the libraries stay up until the process ends (fonts and textures may be released late, by
// static caches).

namespace ts {

// SDL_image with PNG and JPEG.
void EnsureImageLibrary();
// SDL_ttf. False (with a logged reason) when it cannot start.
bool EnsureFontLibrary();

}  // namespace ts

#pragma once
// The UI gallery (`tilestack --gallery`): the scene "UIGallery" from its scene file, showing
// every widget and a sample of the generated art.

namespace ts {

class Engine;

// Installs the drawing, UI and layout systems and the scene loader, then loads "UIGallery".
void BuildGalleryScene(Engine& engine);

}  // namespace ts

/*
 * Readies an engine to show the gallery: component types are registered first, then the systems
 * are installed, and the scene is loaded last.
 */
#include "app/GalleryScene.h"

#include "app/GalleryComponents.h"
#include "engine/core/Engine.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/resources/SceneManager.h"
#include "engine/ui/UISystem.h"
#include "engine/widgets/WidgetRegistration.h"
#include "engine/widgets/layout/LayoutSystem.h"

namespace ts {

void BuildGalleryScene(Engine& engine) {
    ComponentRegistry& registry = ComponentRegistry::Global();
    // One known name stands for its whole group, so a second call registers nothing twice.
    if (!registry.Find("Button")) RegisterWidgetComponents(registry);
    if (!registry.Find("GalleryScript")) RegisterGalleryComponents(registry);
    RenderSystem::Install(engine).clearColor = Color::FromBytes(196, 214, 255);
    UISystem::Install(engine);
    LayoutSystem::Install(engine);
    SceneManager::Install(engine);
    SceneManager::LoadScene("UIGallery");
}

}  // namespace ts

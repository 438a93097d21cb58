#pragma once
// The UI gallery's own components: the script that fills its virtual list, tile grid and
// drop-down from templates and data, a row of the list, and a custom mesh (a star).

#include <string>
#include <vector>

#include "engine/graphics/Image.h"
#include "engine/graphics/MeshGraphic.h"
#include "engine/graphics/Text.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/ComponentRegistry.h"

namespace ts {

class Dropdown;
class LoopListView;

// One row of the gallery's ranking list.
class GalleryRow : public Component {
public:
    Ref<Image> rank;
    Ref<Text> rankNumber;
    Ref<Text> player;
    Ref<Text> amount;

    // Medals for the first two places, a numbered badge below.
    void Set(int place, std::string name, int diamonds);

    TS_COMPONENT(GalleryRow, Component)
    TS_REQUIRED(rank, rankNumber, player, amount)
};

// Fills the gallery's list, grid and drop-down when it wakes, gives its buttons and toggles their
// sounds, and opens the drop-down when it starts (so a screenshot shows its flags).
class GalleryScript : public Component {
public:
    Ref<LoopListView> listView;
    GameObject* gridContent = nullptr;
    Ref<Dropdown> dropdown;
    Ref<Image> progress;
    Ref<Text> progressLabel;
    std::string rowTemplate = "Prefer/Gallery/ListRow";
    std::string tileTemplate = "Prefer/Gallery/Tile";
    std::vector<std::string> players;
    std::vector<std::string> pictures;                 // resource paths of the tile pictures
    std::string clickSound = "Sound/ui/button_click";  // played by every button of the gallery
    std::string toggleSound = "Sound/ui/toggle";       // and by every toggle that changes
    bool openDropdown = true;

    void Awake() override;
    void Start() override;

    TS_COMPONENT(GalleryScript, Component)
    TS_REQUIRED(listView, gridContent, dropdown, progress, progressLabel)
    TS_FIELDS(rowTemplate, tileTemplate, players, pictures, clickSound, toggleSound, openDropdown)
};

// A star of `points` points, its centre in `innerColor` and its tips in `color`.
class GalleryStar : public MeshGraphic {
public:
    int points = 5;
    float innerRatio = 0.5f;
    Color innerColor = Color::White();
    void OnPopulateMesh(Mesh& mesh) override;

    TS_COMPONENT(GalleryStar, Graphic)
    TS_FIELDS(points, innerRatio, innerColor)
};

// Registers the gallery's own components (the engine's are registered at start-up).
void RegisterGalleryComponents(ComponentRegistry& registry = ComponentRegistry::Global());

}  // namespace ts

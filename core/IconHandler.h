#pragma once
// IconHandler: an image whose picture differs per language. The picture is the sprite at
// "<language>/<IconName>", or "<FolderName>/<language>/<IconName>" when a folder is set. It is
// loaded for the stored language setting when the component starts, and again for the language
// of every onIconChanged notice. A picture missing for a language leaves the image empty
// (hidden), and the page goes on.

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"

namespace ts {

class IconHandler : public Component {
public:
    std::string IconName;
    std::string FolderName;

    // Sets the name and loads the picture for the stored language setting.
    void UpdateIconName(std::string newName);
    // Loads the picture of `langName` into the object's image (nothing without an image).
    void Refresh(const std::string& langName);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    TS_COMPONENT(IconHandler, Component)
    TS_FIELDS(IconName, FolderName)

private:
    int listener_ = 0;
};

}  // namespace ts

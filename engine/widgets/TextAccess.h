#pragma once
// TextAccess: how widgets read and write the texts they drive (a button's label, an input
// field's text and placeholder, a drop-down's caption) without depending on one text class.
//
// A text graphic is any Graphic that implements ITextContent; the engine's Text label is
// recognised as well when it is part of the build. Its preferred size (for layout groups and
// content-size fitters) comes from ILayoutElement when the graphic implements it, otherwise from
// the label's own preferred width and height.

#include <string>

#include "engine/ui/Graphic.h"

namespace ts {

class GameObject;

class ITextContent {
public:
    virtual ~ITextContent() = default;
    virtual const std::string& GetText() const = 0;
    virtual void SetText(std::string text) = 0;
};

namespace TextAccess {

// Whether the graphic is a text graphic.
bool IsText(const Graphic* graphic);
// The text of a text graphic ("" for null or another graphic).
std::string Get(const Graphic* graphic);
// Sets the text of a text graphic (nothing for null or another graphic).
void Set(Graphic* graphic, std::string text);
// The first enabled text graphic on the object, or null.
Graphic* FindOn(const GameObject* object);
// The first text graphic at or below the object (inactive ones too), or null.
Graphic* FindInChildren(const GameObject* object);
// The preferred size of a text graphic on an axis (0 horizontal, 1 vertical; the height at the
// rect's current width), or a negative value when the graphic is not a text.
float PreferredSize(Graphic* graphic, int axis);

}  // namespace TextAccess
}  // namespace ts

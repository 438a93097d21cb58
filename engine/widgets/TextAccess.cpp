/*
 * Lets widgets use ITextContent graphics and the optional Text label alike, casting to the
 * interface first and to the label second. IsText is the test that both searches and PreferredSize
 * filter with, while Get and Set repeat the casts to reach the string.
 */
#include "engine/widgets/TextAccess.h"

#include "engine/scene/GameObject.h"
#include "engine/widgets/layout/ILayoutElement.h"

#if __has_include("engine/graphics/Text.h")
#include "engine/graphics/Text.h"
#define TS_HAVE_TEXT_LABEL 1
#endif

namespace ts::TextAccess {

bool IsText(const Graphic* graphic) {
    if (!graphic) return false;
    if (dynamic_cast<const ITextContent*>(graphic)) return true;
#ifdef TS_HAVE_TEXT_LABEL
    if (dynamic_cast<const Text*>(graphic)) return true;
#endif
    return false;
}

std::string Get(const Graphic* graphic) {
    if (auto* t = dynamic_cast<const ITextContent*>(graphic)) return t->GetText();
#ifdef TS_HAVE_TEXT_LABEL
    if (auto* t = dynamic_cast<const Text*>(graphic)) return t->text;
#endif
    return {};
}

void Set(Graphic* graphic, std::string text) {
    if (auto* t = dynamic_cast<ITextContent*>(graphic)) {
        t->SetText(std::move(text));
        return;
    }
#ifdef TS_HAVE_TEXT_LABEL
    if (auto* t = dynamic_cast<Text*>(graphic)) t->text = std::move(text);
#endif
}

Graphic* FindOn(const GameObject* object) {
    if (!object) return nullptr;
    for (const auto& c : object->components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        // Unlike FindInChildren, this passes over a disabled text and goes on to the next
        // component.
        if (g && g->enabled() && IsText(g)) return g;
    }
    return nullptr;
}

Graphic* FindInChildren(const GameObject* object) {
    if (!object) return nullptr;
    for (const auto& c : object->components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (g && IsText(g)) return g;
    }
    // Depth first: a text deep under the first child wins over a shallow one under the second.
    for (const auto& child : object->children())
        if (Graphic* g = FindInChildren(child.get())) return g;
    return nullptr;
}

float PreferredSize(Graphic* graphic, int axis) {
    // Comes before the ILayoutElement cast, since a graphic that is no text may implement that
    // interface too and must still give -1.
    if (!IsText(graphic)) return -1.0f;
    if (auto* e = dynamic_cast<ILayoutElement*>(graphic)) return e->GetPreferredSize(axis);
#ifdef TS_HAVE_TEXT_LABEL
    if (auto* t = dynamic_cast<Text*>(graphic)) return axis == 0 ? t->PreferredWidth() : t->PreferredHeight();
#endif
    return -1.0f;
}

}  // namespace ts::TextAccess

#pragma once
// Registers the web view with a component registry, so templates and scenes can create it by
// type name: "WebView" takes Graphic's fields (its color is the page's background colour). Its
// page is loaded by code.

#include "engine/scene/ComponentRegistry.h"

namespace ts {

// The program calls it once at start-up, after RegisterUIComponents (it inherits Graphic's fields).
void RegisterWebViewComponents(ComponentRegistry& registry = ComponentRegistry::Global());

}  // namespace ts

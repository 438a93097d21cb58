#pragma once
// Template: a parsed template (prefab) or scene file, immutable and shared by every instance.
//
// A template is a tree of object descriptions: name, tag, layer, active flag, the rect layout,
// components by registered type name with their field values, children, and references to other
// templates (nested templates) with overrides. Field values are plain values (null, booleans,
// numbers, texts, lists) or bindings ("@Panel/Title") to an object of the same template, found
// by path from the template's root when an instance is made. See ResourceLibrary for the file
// format and for Instantiate.
//
// Scenes use the same description: a scene file is a list of root objects.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/resources/ResourceDocument.h"

namespace ts {

class AssetManifest;
class ComponentRegistry;
class Template;
using TemplatePtr = std::shared_ptr<const Template>;

// A field value as written: a plain value, a list, or a binding to an object by path.
struct TemplateValue {
    enum class Kind : uint8_t { Null, Bool, Number, Text, Binding, List };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0.0;
    std::string text;  // a text, or a binding's path ("" binds the template's root)
    std::vector<TemplateValue> list;
};

struct TemplateField {
    std::string name;
    TemplateValue value;
    DocPosition position;  // of the field's name in the file
};

struct TemplateComponent {
    std::string type;
    std::optional<bool> enabled;
    std::vector<TemplateField> fields;
    std::vector<TemplateField> events;  // event name → handler name (a text, or null for none)
    DocPosition position;
};

struct TemplateRect {
    std::optional<Vector2> anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta, offsetMin, offsetMax,
        scale;
    std::optional<float> rotation;
};

struct TemplateObject {
    std::string name;
    std::optional<std::string> tag;
    std::optional<int> layer;
    std::optional<bool> active;
    TemplateRect rect;
    std::vector<TemplateComponent> components;
    std::vector<TemplateObject> children;
    TemplatePtr nested;  // set when the object is an instance of another template
    DocPosition position;
};

class Template {
public:
    enum class Kind : uint8_t { Prefab, Scene };

    Template(std::string path, Kind kind, std::vector<TemplateObject> roots,
             const ComponentRegistry& registry, std::shared_ptr<const AssetManifest> manifest = nullptr,
             size_t objectCount = 0)
        : path_(std::move(path)),
          kind_(kind),
          roots_(std::move(roots)),
          registry_(&registry),
          manifest_(std::move(manifest)),
          objectCount_(objectCount) {}

    // The resource path it was loaded from ("Prefer/Base/TextDialogSlot").
    const std::string& path() const { return path_; }
    Kind kind() const { return kind_; }
    // A prefab has exactly one root; a scene any number.
    const std::vector<TemplateObject>& roots() const { return roots_; }
    const TemplateObject& root() const { return roots_.front(); }
    // The registry its component types were checked against and are created from.
    const ComponentRegistry& registry() const { return *registry_; }
    // How many objects an instance has (all roots of a scene), nested templates expanded.
    size_t objectCount() const { return objectCount_; }
    // The asset manifest of its resource folders (sprite borders), or null.
    const AssetManifest* manifest() const { return manifest_.get(); }

private:
    std::string path_;
    Kind kind_;
    std::vector<TemplateObject> roots_;
    const ComponentRegistry* registry_;
    std::shared_ptr<const AssetManifest> manifest_;
    size_t objectCount_;
};

}  // namespace ts

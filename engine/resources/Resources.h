#pragma once
// Resources: templates (prefabs) and scenes by resource path, read from declarative files.
//
// Files. A template "Prefer/Base/TextDialogSlot" is the file
// `<resource folder>/Prefer/Base/TextDialogSlot.prefab.json`; a scene "GameMainScene" is
// `<resource folder>/Scenes/GameMainScene.scene.json`. The folders are searched in order (see
// DefaultResourceFolders). A template file holds one object, a scene file `{"objects": [...]}`:
//
//     {
//       "name": "TextDialog", "tag": "TextDialog",
//       "rect": {"anchors": "stretch"},
//       "components": [
//         {"component": "Image", "sprite": "Image/ui/dim", "color": "#000000B0"},
//         {"component": "TextDialog", "titleText": "@Panel/Title", "autoClose": true}
//       ],
//       "children": [
//         {"name": "Panel", "rect": {"anchors": "center", "size": [900, 620]},
//          "children": [{"name": "Title", "components": [{"component": "Text", "text": "Title"}]}]},
//         {"name": "Ok", "template": "Prefer/Base/Button", "rect": {"pos": [0, -200]}}
//       ]
//     }
//
// Object members: "name", "tag", "layer" (a number), "active" (default true), "rect",
// "components", "children", and "template" (an instance of another template; the entry's other
// members override the nested root's: its name, tag, layer, active flag and rect values; a
// component entry whose type the nested root already has sets fields on that component, others
// are added; a child entry named like a child of the nested template modifies that child the
// same way, other children are appended). Rect members: "anchorMin", "anchorMax", "anchors" (a preset
// such as "center", "stretch", "top", "top-left", "stretch-top", or [minX, minY, maxX, maxY]),
// "pivot", "anchoredPosition" (or "pos"), "sizeDelta" (or "size"), "offsetMin", "offsetMax",
// "scale" (a number or a pair), "rotation" (degrees). Unset values keep the engine's defaults
// (a 100 × 100 rect at the parent's centre), except that stretched anchors set without a size or
// offsets fill the parent on the stretched axes. A component entry is {"component": <registered
// type name>, "enabled": <bool>, <field>: <value>, ...}. Field values: numbers, booleans, texts, null,
// lists (vectors [x, y], colours [r, g, b, a] in 0..1 or the text "#RRGGBB" / "#RRGGBBAA",
// lists of anything), sprite and sound resource paths as texts, and bindings "@Panel/Title" to
// an object of the same template by path from the template's root ("@" alone is the root
// itself; "@@" starts a text that begins with "@"). Comments and trailing commas are allowed.
//
// Events. A component's event (a button's "onClick", a toggle's "onValueChanged") takes the name
// of a handler: {"component": "Button", "onClick": "OnConfirm"}. When an instance is made, the
// event calls that handler of the first component that registers it on the button's own object,
// else on its nearest ancestor that has one (also above the instance's root, in the parent it is
// made under); the listener goes with that component. A name no registered type declares fails
// the load; a name no component on the way up has is logged like a binding to a missing object.
// An override names the handler anew, null removes it. A live copy of an instance (the widgets'
// Instantiate of an object) does not keep these connections; make another instance instead.
//
// Sprites. A text that names a sliced image of the asset manifest (beside the resource folders)
// is offered to its field with the image's 9-slice border first ([path, left, bottom, right,
// top], what sprite fields take), and as the plain text when the field does not take that.
//
// Errors. A malformed file, an unknown component type or field, a bad member, a missing or
// cyclic nested template is a failure "path.prefab.json:line:column: message". Values that do
// not fit their field and bindings to missing objects are found while an instance is made; they
// are logged with the same position and the field is left as it was.
//
// Instances. Instantiate builds the tree inactive, sets every field (so bindings to later
// siblings work), then activates it: Awake and OnEnable run once the whole tree is wired, per the
// lifecycle, and Start on the next frame. The template's local layout is kept under the parent.
//
// Templates are parsed once and cached (shared, immutable) until Clear.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"
#include "engine/resources/Template.h"

namespace ts {

class ComponentRegistry;
class GameObject;
class Scene;

class ResourceLibrary {
public:
    explicit ResourceLibrary(std::vector<std::filesystem::path> folders = {},
                             const ComponentRegistry* registry = nullptr);

    // The process's library, searching DefaultResourceFolders (engine/platform/Folders.h) of the system
    // environment and creating components from ComponentRegistry::Global().
    static ResourceLibrary& Shared();

    void SetFolders(std::vector<std::filesystem::path> folders);
    const std::vector<std::filesystem::path>& folders() const { return folders_; }
    const ComponentRegistry& registry() const { return *registry_; }

    // The template at a resource path, parsed once and cached.
    Result<TemplatePtr> Load(std::string_view path);
    // The scene of that name.
    Result<TemplatePtr> LoadSceneTemplate(std::string_view sceneName);
    // Parses a template or scene from text under `path` (not cached; nested templates load
    // through the library).
    Result<TemplatePtr> Parse(std::string path, std::string_view text, Template::Kind kind);
    // Forgets every cached template.
    void Clear();

    // The file a resource path with this extension resolves to, or empty. Paths are relative
    // and never leave their folder.
    std::filesystem::path FindFile(std::string_view path, std::string_view extension) const;

private:
    Result<TemplatePtr> LoadFile(std::string path, std::string_view extension, Template::Kind kind);

    std::vector<std::filesystem::path> folders_;
    const ComponentRegistry* registry_;
    std::shared_ptr<const AssetManifest> manifest_;  // read on first use
    std::map<std::string, TemplatePtr, std::less<>> cache_;
    std::vector<std::string> loading_;  // the chain of templates being parsed (cycle check)
};

// Makes an instance of a template as the last child of `parent` (null: a root object of the
// engine's active scene). Returns the instance's root.
GameObject* Instantiate(const Template& prefab, GameObject* parent);
// Makes the instance as a root object of `scene`.
GameObject* Instantiate(const Template& prefab, Scene& scene);
// Makes every root of a scene template in `scene`; returns the first problem (after building
// what it can).
Status InstantiateScene(const Template& sceneTemplate, Scene& scene);

// The static front of the shared library, as game code calls it.
struct Resources {
    static Result<TemplatePtr> Load(std::string_view path) { return ResourceLibrary::Shared().Load(path); }
    // Loads and instantiates in one step; null (with the failure logged) when the template is bad.
    static GameObject* Instantiate(std::string_view path, GameObject* parent);
};

}  // namespace ts

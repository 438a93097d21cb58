/*
 * Turns template and scene files into game objects, in two stages. ResourceLibrary finds a file by
 * its path, has TemplateParser check it against the component registry and keeps the resulting
 * Template in a cache; a template named inside another goes through the same Load, so nested files
 * are parsed before the outer one is finished. The Instantiate functions then run an
 * InstanceBuilder over an inactive object: first objects and components, then fields, then events,
 * since a binding can name an object built later. Parsing stops at the first problem, while
 * building logs problems and goes on.
 */
#include "engine/resources/Resources.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/Encoding.h"
#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/platform/Folders.h"
#include "engine/resources/AssetManifest.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"

namespace fs = std::filesystem;

namespace ts {
namespace {

constexpr std::string_view kPrefabExtension = ".prefab.json";
constexpr std::string_view kSceneExtension = ".scene.json";
// Compared with the number of paths in loading_, that is, templates whose parsing has begun and
// not ended.
constexpr size_t kMaxNesting = 16;       // templates inside templates
constexpr size_t kMaxObjects = 100'000;  // objects of one instance, nested templates expanded

// Anchors are fractions of the parent, with y going up: y = 1 is the top edge and y = 0 the
// bottom.
struct AnchorPreset {
    std::string_view name;
    Vector2 min, max;
};

// An axis where min and max differ is stretched. "stretch-top" runs from x 0 to 1 at y = 1, so it
// spans the width along the top edge; "stretch-left" runs from y 0 to 1 at x = 0, so it spans the
// height. In the stretched names "middle" means y = 0.5 and "center" means x = 0.5.
constexpr AnchorPreset kAnchorPresets[] = {
    {"center", {0.5f, 0.5f}, {0.5f, 0.5f}},
    {"stretch", {0, 0}, {1, 1}},
    {"top-left", {0, 1}, {0, 1}},
    {"top", {0.5f, 1}, {0.5f, 1}},
    {"top-right", {1, 1}, {1, 1}},
    {"left", {0, 0.5f}, {0, 0.5f}},
    {"right", {1, 0.5f}, {1, 0.5f}},
    {"bottom-left", {0, 0}, {0, 0}},
    {"bottom", {0.5f, 0}, {0.5f, 0}},
    {"bottom-right", {1, 0}, {1, 0}},
    {"stretch-top", {0, 1}, {1, 1}},
    {"stretch-middle", {0, 0.5f}, {1, 0.5f}},
    {"stretch-bottom", {0, 0}, {1, 0}},
    {"stretch-left", {0, 0}, {0, 1}},
    {"stretch-center", {0.5f, 0}, {0.5f, 1}},
    {"stretch-right", {1, 0}, {1, 1}},
};

// Reads one document into template objects, reporting the first problem with its position.
class TemplateParser {
public:
    // All three arguments are kept as references, so they must outlive the parser. Passing a
    // lambda for `loadNested` directly would leave a reference to a temporary std::function.
    TemplateParser(const ResourceDocument& doc, const ComponentRegistry& registry,
                   const std::function<Result<TemplatePtr>(std::string_view)>& loadNested)
        : doc_(doc), registry_(registry), loadNested_(loadNested) {}

    // Objects an instance of the parsed roots will have, nested templates expanded.
    size_t objectCount() const { return objects_; }

    // A prefab file is itself one object, so it gives exactly one root. A scene file wraps its
    // roots in "objects", and an empty list there is accepted and gives no roots.
    Result<std::vector<TemplateObject>> ParseRoots(Template::Kind kind) {
        const DocValue& root = doc_.root();
        if (!root.IsObject())
            return doc_.Fail(root.offset, std::string("expected an object, found ") + root.Describe());
        std::vector<TemplateObject> roots;
        if (kind == Template::Kind::Prefab) {
            auto object = ParseObject(root);
            if (!object) return Fail(object.error());
            roots.push_back(std::move(*object));
            return roots;
        }
        const DocValue* objects = nullptr;
        // "name" is allowed in a scene but its value is not used. Other members are refused, so
        // that a misspelt "objects" is reported at its own position rather than as a missing list.
        for (const DocMember& m : root.members) {
            if (m.key == "objects")
                objects = &m.value;
            else if (m.key != "name")
                return doc_.Fail(m.keyOffset, "unknown scene member \"" + m.key + "\"");
        }
        if (!objects) return doc_.Fail(root.offset, "a scene needs \"objects\"");
        if (!objects->IsArray()) return doc_.Fail(objects->offset, "\"objects\" must be a list of objects");
        for (const DocValue& item : objects->items) {
            auto object = ParseObject(item);
            if (!object) return Fail(object.error());
            roots.push_back(std::move(*object));
        }
        return roots;
    }

private:
    // Points at the value, for example "expected a text, found a number". Unknown members are
    // reported at their key instead, through keyOffset.
    Failure Expect(const DocValue& v, std::string_view what) const {
        return doc_.Fail(v.offset, "expected " + std::string(what) + ", found " + v.Describe());
    }

    // Calls itself for the children and loadNested_ for a nested template, adding to the same
    // objects_ count throughout. Optional members that are absent stay unset in the result, which
    // later lets an override leave the nested template's values alone.
    Result<TemplateObject> ParseObject(const DocValue& v) {
        if (!v.IsObject()) return Expect(v, "an object");
        // Nested templates multiply: ten instances of a template of ten instances of ... are
        // refused before anything is built.
        if (++objects_ > kMaxObjects)
            return doc_.Fail(v.offset,
                             "more than " + std::to_string(kMaxObjects) + " objects in one instance");
        TemplateObject object;
        object.position = doc_.PositionOf(v.offset);
        const DocValue* components = nullptr;
        const DocValue* children = nullptr;
        bool named = false;
        // Members may come in any order. Components and children are only noted here and parsed
        // after the loop, so a problem in a plain member is reported before one inside them,
        // wherever it stands in the file.
        for (const DocMember& m : v.members) {
            const DocValue& value = m.value;
            if (m.key == "name") {
                if (!value.IsString()) return Expect(value, "a text");
                object.name = value.text;
                named = true;
            } else if (m.key == "tag") {
                if (!value.IsString()) return Expect(value, "a text");
                object.tag = value.text;
            } else if (m.key == "layer") {
                // The range test comes before the cast because converting a double that does not
                // fit an int is undefined. 2.0 is taken as 2, while 2.5 fails the floor test;
                // 1e999 reads as infinity and fails the range test.
                if (!value.IsNumber() || value.Number() != std::floor(value.Number()) ||
                    std::fabs(value.Number()) > 1e9)
                    return Expect(value, "a whole number");
                object.layer = static_cast<int>(value.Number());
            } else if (m.key == "active") {
                if (!value.IsBool()) return Expect(value, "true or false");
                object.active = value.boolean;
            } else if (m.key == "rect") {
                if (Status s = ParseRect(value, object.rect); !s) return Fail(s.error());
            } else if (m.key == "components") {
                components = &value;
            } else if (m.key == "children") {
                children = &value;
            } else if (m.key == "template") {
                if (!value.IsString()) return Expect(value, "a template path");
                // May read and parse another file before it returns, with a parser of its own;
                // this parser's state is not touched.
                auto nested = loadNested_(value.text);
                // The nested message already carries its own file and position. Prefixing this one
                // gives a chain from the outer file to the place of the problem.
                if (!nested) return doc_.Fail(value.offset, nested.error());
                object.nested = std::move(*nested);
                // This object was counted on entry and is the nested root as well, so a template
                // of 5 objects adds 4.
                objects_ += object.nested->objectCount() - 1;  // its root is this object
                if (objects_ > kMaxObjects)
                    return doc_.Fail(value.offset,
                                     "more than " + std::to_string(kMaxObjects) + " objects in one instance");
            } else {
                return doc_.Fail(m.keyOffset, "unknown object member \"" + m.key + "\"");
            }
        }
        // Done after the loop because "template" may stand anywhere among the members. An object
        // without a name of its own takes that of the nested root.
        if (!named) {
            if (!object.nested) return doc_.Fail(v.offset, "an object needs a \"name\"");
            object.name = object.nested->root().name;
        }
        if (components) {
            if (!components->IsArray()) return Expect(*components, "a list of components");
            for (const DocValue& c : components->items) {
                auto component = ParseComponent(c);
                if (!component) return Fail(component.error());
                object.components.push_back(std::move(*component));
            }
        }
        if (children) {
            if (!children->IsArray()) return Expect(*children, "a list of objects");
            for (const DocValue& c : children->items) {
                auto child = ParseObject(c);
                if (!child) return Fail(child.error());
                object.children.push_back(std::move(*child));
            }
        }
        return object;
    }

    // With `allowNumber` a single number serves both axes, so a scale of 2 becomes (2, 2). A list
    // must hold exactly two numbers.
    Result<Vector2> ParsePair(const DocValue& v, bool allowNumber = false) const {
        if (allowNumber && v.IsNumber())
            return Vector2{static_cast<float>(v.Number()), static_cast<float>(v.Number())};
        if (!v.IsArray() || v.items.size() != 2 || !v.items[0].IsNumber() || !v.items[1].IsNumber())
            return Expect(v, allowNumber ? "a number or two numbers [x, y]" : "two numbers [x, y]");
        return Vector2{static_cast<float>(v.items[0].Number()), static_cast<float>(v.items[1].Number())};
    }

    // Only records what the file gives; ApplyRect decides the order in which it is applied.
    // Several keys can write the same slot ("pos" and "anchoredPosition", or "anchors" and
    // "anchorMin"), and then the later one in the file wins.
    Status ParseRect(const DocValue& v, TemplateRect& rect) const {
        if (!v.IsObject()) return Expect(v, "an object");
        for (const DocMember& m : v.members) {
            const DocValue& value = m.value;
            // The members that are plain pairs differ only in where they are stored, so the chain
            // below picks the slot and one piece of code parses it. Null means the key is one of
            // the special cases or unknown.
            std::optional<Vector2>* slot = nullptr;
            if (m.key == "anchorMin")
                slot = &rect.anchorMin;
            else if (m.key == "anchorMax")
                slot = &rect.anchorMax;
            else if (m.key == "pivot")
                slot = &rect.pivot;
            else if (m.key == "anchoredPosition" || m.key == "pos")
                slot = &rect.anchoredPosition;
            else if (m.key == "sizeDelta" || m.key == "size")
                slot = &rect.sizeDelta;
            else if (m.key == "offsetMin")
                slot = &rect.offsetMin;
            else if (m.key == "offsetMax")
                slot = &rect.offsetMax;
            if (slot) {
                auto pair = ParsePair(value);
                if (!pair) return Fail(pair.error());
                *slot = *pair;
            } else if (m.key == "scale") {
                auto pair = ParsePair(value, true);
                if (!pair) return Fail(pair.error());
                rect.scale = *pair;
            } else if (m.key == "rotation") {
                if (!value.IsNumber()) return Expect(value, "a number of degrees");
                rect.rotation = static_cast<float>(value.Number());
            } else if (m.key == "anchors") {
                if (value.IsString()) {
                    auto preset = std::find_if(std::begin(kAnchorPresets), std::end(kAnchorPresets),
                                               [&](const AnchorPreset& p) { return p.name == value.text; });
                    if (preset == std::end(kAnchorPresets))
                        return doc_.Fail(value.offset, "unknown anchor preset \"" + value.text + "\"");
                    // A preset fills both anchors at once. "stretch" followed by an "anchorMin" of
                    // [0, 0.5] therefore ends as min (0, 0.5) and max (1, 1).
                    rect.anchorMin = preset->min;
                    rect.anchorMax = preset->max;
                } else if (value.IsArray() && value.items.size() == 4 &&
                           std::all_of(value.items.begin(), value.items.end(),
                                       [](const DocValue& n) { return n.IsNumber(); })) {
                    rect.anchorMin = Vector2{static_cast<float>(value.items[0].Number()),
                                             static_cast<float>(value.items[1].Number())};
                    rect.anchorMax = Vector2{static_cast<float>(value.items[2].Number()),
                                             static_cast<float>(value.items[3].Number())};
                } else {
                    return Expect(value, "an anchor preset or [minX, minY, maxX, maxY]");
                }
            } else {
                return doc_.Fail(m.keyOffset, "unknown rect member \"" + m.key + "\"");
            }
        }
        return {};
    }

    // Checks names against the registry: the type, its fields and events, and the handlers.
    // Whether a value suits its field is only found out when SetField runs on an instance.
    Result<TemplateComponent> ParseComponent(const DocValue& v) const {
        if (!v.IsObject()) return Expect(v, "a component object");
        TemplateComponent component;
        component.position = doc_.PositionOf(v.offset);
        const DocMember* typeMember = nullptr;
        // A first pass for the type alone, since the other members can only be checked once it is
        // known and "component" need not come first.
        for (const DocMember& m : v.members)
            if (m.key == "component") typeMember = &m;
        if (!typeMember) return doc_.Fail(v.offset, "a component entry needs \"component\": <type name>");
        if (!typeMember->value.IsString()) return Expect(typeMember->value, "a component type name");
        component.type = typeMember->value.text;
        const ComponentType* type = registry_.Find(component.type);
        if (!type)
            return doc_.Fail(typeMember->value.offset, "unknown component type \"" + component.type + "\"");
        for (const DocMember& m : v.members) {
            // Compares addresses, not keys, so just the one member that gave the type is skipped.
            if (&m == typeMember) continue;
            if (m.key == "enabled") {
                if (!m.value.IsBool()) return Expect(m.value, "true or false");
                component.enabled = m.value.boolean;
                continue;
            }
            // Events are looked up before fields, so a name declared as both is treated as an
            // event.
            if (type->FindEvent(m.key)) {
                // An event names its handler; a name no component type declares is a typo.
                TemplateField event{m.key, {}, doc_.PositionOf(m.keyOffset)};
                if (m.value.IsString() && !m.value.text.empty()) {
                    // Only asks whether some registered type has the handler. Whether such a
                    // component is within reach depends on where the instance is placed, which
                    // ConnectEvents finds out.
                    if (!registry_.HasHandler(m.value.text))
                        return doc_.Fail(m.value.offset,
                                         "no component has a handler \"" + m.value.text + "\"");
                    event.value.kind = TemplateValue::Kind::Text;
                    event.value.text = m.value.text;
                } else if (!m.value.IsNull() && !m.value.IsString()) {
                    return Expect(m.value, "a handler name");
                }
                // An event given as null or "" is stored too, without a handler name. In an
                // override that entry replaces the nested template's, which is how a connection is
                // removed.
                component.events.push_back(std::move(event));
                continue;
            }
            if (!type->FindField(m.key))
                return doc_.Fail(m.keyOffset, component.type + " has no field \"" + m.key + "\"");
            auto value = ParseValue(m.value);
            if (!value) return Fail(value.error());
            component.fields.push_back({m.key, std::move(*value), doc_.PositionOf(m.keyOffset)});
        }
        return component;
    }

    // Bindings stay as paths here, because a template has no objects yet; InstanceBuilder::Resolve
    // looks them up for each instance.
    Result<TemplateValue> ParseValue(const DocValue& v) const {
        TemplateValue out;
        switch (v.kind) {
            case DocValue::Kind::Null:
                break;
            case DocValue::Kind::Bool:
                out.kind = TemplateValue::Kind::Bool;
                out.boolean = v.boolean;
                break;
            case DocValue::Kind::Number:
                out.kind = TemplateValue::Kind::Number;
                out.number = v.Number();
                // A literal too large for a double, such as 1e999, is read as infinity and refused
                // here.
                if (!std::isfinite(out.number)) return doc_.Fail(v.offset, "number out of range");
                break;
            case DocValue::Kind::String:
                // The doubled sign is tested first, since it also starts with a single one.
                // "@@home" becomes the plain text "@home".
                if (v.text.starts_with("@@")) {
                    out.kind = TemplateValue::Kind::Text;
                    out.text = v.text.substr(1);
                } else if (v.text.starts_with("@")) {
                    // "@Panel/Title" becomes a binding to the path "Panel/Title". A lone "@"
                    // leaves an empty path, which passes the test below and stands for the root of
                    // the template's own instance.
                    out.kind = TemplateValue::Kind::Binding;
                    out.text = v.text.substr(1);
                    if (out.text.starts_with('/') || out.text.ends_with('/') ||
                        out.text.find("//") != std::string::npos)
                        return doc_.Fail(v.offset, "bad object path \"" + v.text + "\"");
                } else {
                    out.kind = TemplateValue::Kind::Text;
                    out.text = v.text;
                }
                break;
            case DocValue::Kind::Array:
                out.kind = TemplateValue::Kind::List;
                // Lists may hold lists and bindings. The recursion is bounded by the nesting limit
                // that the document was read with.
                for (const DocValue& item : v.items) {
                    auto value = ParseValue(item);
                    if (!value) return Fail(value.error());
                    out.list.push_back(std::move(*value));
                }
                break;
            case DocValue::Kind::Object:
                return doc_.Fail(v.offset, "a field value cannot be an object");
        }
        return out;
    }

    const ResourceDocument& doc_;
    size_t objects_ = 0;
    const ComponentRegistry& registry_;
    const std::function<Result<TemplatePtr>(std::string_view)>& loadNested_;
};

// Accepts relative paths written with forward slashes. The NUL test is needed because file
// functions that take a C string would stop reading the name there.
bool IsSafeResourcePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos)
        return false;
    const fs::path relative(path);
    // On Windows "C:name" has a root name without being absolute, so both tests are needed.
    if (relative.is_absolute() || relative.has_root_name()) return false;
    // Whole path elements are compared, so "UI/../Dialog" is refused while "UI/a..b" is accepted.
    for (const auto& part : relative)
        if (part == ".." || part == ".") return false;
    return true;
}

// ---- instances ----

// "#RRGGBB" or "#RRGGBBAA" as a list of four channels in 0..1.
std::optional<FieldValue> HexColour(const std::string& text) {
    // The length leaves 6 or 8 characters after the '#', so the loop below always has a second
    // digit to read.
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    std::vector<FieldValue> channels;
    for (size_t i = 1; i < text.size(); i += 2) {
        int hi = HexDigitValue(text[i]), lo = HexDigitValue(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "#FF8000" gives 255/255 = 1, 128/255 ≈ 0.502 and 0; the missing alpha is then added as
        // 1.
        channels.push_back(FieldValue::Number((hi * 16 + lo) / 255.0));
    }
    if (channels.size() == 3) channels.push_back(FieldValue::Number(1.0));
    return FieldValue::List(std::move(channels));
}

// Replaces every "#RRGGBB[AA]" text in `v` by its colour; false when there was none.
bool WithHexColours(FieldValue& v) {
    if (v.kind == FieldValue::Kind::Text) {
        auto colour = HexColour(v.text);
        if (!colour) return false;
        v = std::move(*colour);
        return true;
    }
    bool changed = false;
    if (v.kind == FieldValue::Kind::List)
        for (FieldValue& item : v.list) changed |= WithHexColours(item);
    return changed;
}

// The sprite form of a text naming a sliced image of the manifest: [path, left, bottom, right, top].
std::optional<FieldValue> SlicedSprite(const std::string& text, const AssetManifest* manifest) {
    if (!manifest || text.empty()) return std::nullopt;
    const AssetEntry* entry = manifest->Find(text);
    if (!entry || entry->kind != AssetEntry::Kind::Image) return std::nullopt;
    // An image without borders is not sliced, so its text is left for the caller to set as a plain
    // path.
    if (entry->left == 0 && entry->bottom == 0 && entry->right == 0 && entry->top == 0) return std::nullopt;
    return FieldValue::List({FieldValue::Text(text), FieldValue::Number(entry->left),
                             FieldValue::Number(entry->bottom), FieldValue::Number(entry->right),
                             FieldValue::Number(entry->top)});
}

// Copied into every pending entry. The pointers are not owned: the template, its nested templates
// and the objects must live until SetFields and ConnectEvents have run.
struct BuildContext {
    const Template* source;  // for messages
    GameObject* scopeRoot;   // bindings are paths from here
    const ComponentRegistry* registry;
};

// Points into the template's own field list rather than copying the value. The context goes along
// because entries from an outer and a nested template share one queue but differ in scope and
// file.
struct PendingField {
    Component* component;
    const TemplateField* field;
    BuildContext context;
};

// Takes the file from the context, so a problem inside a nested template is reported in that
// template's file and not in the one that uses it.
std::string Where(const BuildContext& context, DocPosition p, Template::Kind kind) {
    return context.source->path() +
           std::string(kind == Template::Kind::Prefab ? kPrefabExtension : kSceneExtension) + ":" +
           std::to_string(p.line) + ":" + std::to_string(p.column);
}

// Serves one instance: Build must finish before SetFields, because it fills the queues and creates
// the objects that bindings are looked up among.
class InstanceBuilder {
public:
    // Builds `object` into `target` (an existing, inactive-in-hierarchy object).
    // `instanceRoot`: `target` is the root of an instance, whose active flag the caller sets.
    // `overriding`: `target` was already built (from a nested template) and `object` modifies it.
    void Build(const TemplateObject& object, GameObject& target, BuildContext context, bool instanceRoot,
               bool overriding = false) {
        // The nested template goes first so that everything below can override it. Its scope is
        // `target`, so its bindings keep their meaning wherever it is used, and passing
        // instanceRoot as true leaves the active flag to the outer object.
        if (object.nested) {
            BuildContext inner{object.nested.get(), &target, context.registry};
            Build(object.nested->root(), target, inner, true);
        }
        const bool merge = overriding || object.nested;
        target.SetName(object.name);
        if (object.tag) target.SetTag(*object.tag);
        if (object.layer) target.SetLayer(*object.layer);
        ApplyRect(object.rect, *target.rectTransform());
        for (const TemplateComponent& c : object.components) {
            Component* component = nullptr;
            // Without this lookup an override would add a second component of the same type. It
            // finds the first match, so when merging, two entries of one type both modify the same
            // component; without merging they make two.
            if (merge) component = FindByTypeName(target, c.type, *context.registry);
            if (!component) component = target.AddComponentByName(c.type);
            if (!component) {
                // The entry is dropped with its fields and events, and the rest of the object is
                // still built.
                Log::Error(Where(context, c.position, context.source->kind()) +
                           ": unknown component type \"" + c.type + "\"");
                continue;
            }
            if (c.enabled) component->SetEnabled(*c.enabled);
            // A nested template's value and its override are both queued, in that order, so the
            // override is set last.
            for (const TemplateField& f : c.fields) pending_.push_back({component, &f, context});
            for (const TemplateField& e : c.events) {
                // An override names the handler anew (or none): only the last entry counts.
                auto same = std::find_if(events_.begin(), events_.end(), [&](const PendingField& p) {
                    return p.component == component && p.field->name == e.name;
                });
                if (same != events_.end())
                    *same = {component, &e, context};
                else
                    events_.push_back({component, &e, context});
            }
        }
        for (const TemplateObject& child : object.children) {
            // Under a nested template, an entry named like one of its children modifies that child.
            if (GameObject* existing = merge && !child.nested ? target.FindChild(child.name) : nullptr) {
                // The context is still the outer template's, so bindings in the override are paths
                // from the outer root. Passing `overriding` makes the merge continue to deeper
                // levels.
                Build(child, *existing, context, false, true);
                continue;
            }
            // Reached when no child has that name, or when the entry brings a template of its own,
            // which is always made as a new child.
            GameObject* made = target.AddChild(child.name);
            Build(child, *made, context, false);
        }
        // The flag is set after the object's children are built. With no flag anywhere, a child
        // being overridden keeps the state its own template gave it.
        if (!instanceRoot)
            if (std::optional<bool> active = ActiveFlag(object)) target.SetActive(*active);
    }

    // Sets every collected field, now that every object of the instance exists.
    Status SetFields() {
        // A Status tests true while it holds no failure. Here and in ConnectEvents every problem
        // is logged, and the first one is returned.
        Status first;
        for (const PendingField& p : pending_) {
            const Template::Kind kind = p.context.source->kind();
            auto value = Resolve(p.field->value, p.context);
            // Starts as a failure so that the plain attempt below runs unless the sliced form was
            // accepted. The empty message is always replaced before it could be reported.
            Status s = Fail("");
            if (value && value->kind == FieldValue::Kind::Text) {
                // The list form is tried first; a field that does not take it, such as an ordinary
                // text field, then gets the text unchanged.
                if (auto sliced = SlicedSprite(value->text, p.context.source->manifest()))
                    s = p.context.registry->SetField(*p.component, p.field->name, *sliced);
            }
            if (!s)
                s = value ? p.context.registry->SetField(*p.component, p.field->name, *value)
                          : Status(Fail(value.error()));
            // A text that is not taken as it is may be a colour ("#RRGGBB"), alone or in a list.
            if (!s && value && WithHexColours(*value)) {
                // Only a successful retry replaces the status. If the colour is refused too, the
                // message remains the one about the value as written.
                Status retry = p.context.registry->SetField(*p.component, p.field->name, *value);
                if (retry) s = retry;
            }
            if (!s) {
                std::string message = Where(p.context, p.field->position, kind) + ": " + s.error();
                Log::Error(message);
                if (first) first = Fail(std::move(message));
            }
        }
        pending_.clear();
        return first;
    }

    // Connects every named event to the nearest component that has its handler: on the event's
    // own object, else on the closest object above it (which may lie above the instance, under
    // the parent it was made in).
    Status ConnectEvents() {
        Status first;
        for (const PendingField& p : events_) {
            const std::string& handlerName = p.field->value.text;
            // Skips entries without a handler name, which were kept so that they could displace an
            // earlier one.
            if (p.field->value.kind != TemplateValue::Kind::Text) continue;
            const ComponentType* sourceType = p.context.registry->TypeOf(*p.component);
            const ComponentType::EventBinder* bind =
                sourceType ? sourceType->FindEvent(p.field->name) : nullptr;
            const ComponentType::Handler* handler = nullptr;
            Component* target = nullptr;
            // The nearest object wins: if both a panel and the dialog around it have the handler,
            // a button in the panel is connected to the panel's. FindHandlerOn supplies `handler`
            // together with the target, so it is read only when a target was found.
            for (GameObject* o = p.component->gameObject(); o && !target; o = o->parent())
                target = p.context.registry->FindHandlerOn(*o, handlerName, &handler);
            if (bind && target) {
                (*bind)(*p.component, *target, *handler);
                continue;
            }
            std::string message = Where(p.context, p.field->position, p.context.source->kind()) + ": " +
                                  p.field->name + ": no component on \"" + p.component->gameObject()->name() +
                                  "\" or above it has a handler \"" + handlerName + "\"";
            Log::Error(message);
            if (first) first = Fail(std::move(message));
        }
        events_.clear();
        return first;
    }

    // An outer flag takes precedence over the nested root's, through any number of levels. An
    // empty result means that none of them states one.
    static std::optional<bool> ActiveFlag(const TemplateObject& object) {
        if (object.active) return object.active;
        if (object.nested) return ActiveFlag(object.nested->root());
        return std::nullopt;
    }

private:
    static Component* FindByTypeName(GameObject& object, std::string_view type,
                                     const ComponentRegistry& registry) {
        for (const auto& c : object.components()) {
            const ComponentType* t = registry.TypeOf(*c);
            if (t && t->name == type) return c.get();
        }
        return nullptr;
    }

    // The order is fixed here, whatever the order in the file: anchors and pivot before size,
    // position and offsets. Unset members leave the transform alone, so an override changes just
    // what it names.
    static void ApplyRect(const TemplateRect& r, RectTransform& rt) {
        if (r.anchorMin) rt.SetAnchorMin(*r.anchorMin);
        if (r.anchorMax) rt.SetAnchorMax(*r.anchorMax);
        if (r.pivot) rt.SetPivot(*r.pivot);
        if (r.sizeDelta) {
            rt.SetSizeDelta(*r.sizeDelta);
        } else if ((r.anchorMin || r.anchorMax) && !r.offsetMin && !r.offsetMax) {
            // Stretched anchors without a size fill the parent on that axis.
            Vector2 size = rt.sizeDelta();
            // With "stretch-top" the anchors differ in x (0 and 1) but not in y (1 and 1), so the
            // width becomes 0 and the height is kept. An explicit size or offset skips this step.
            if (rt.anchorMin().x != rt.anchorMax().x) size.x = 0;
            if (rt.anchorMin().y != rt.anchorMax().y) size.y = 0;
            rt.SetSizeDelta(size);
        }
        if (r.anchoredPosition) rt.SetAnchoredPosition(*r.anchoredPosition);
        if (r.offsetMin) rt.SetOffsetMin(*r.offsetMin);
        if (r.offsetMax) rt.SetOffsetMax(*r.offsetMax);
        if (r.scale) rt.SetLocalScale(*r.scale);
        if (r.rotation) rt.SetLocalRotation(*r.rotation);
    }

    // Looks bindings up by path from the scope root, so it must run after Build. One binding that
    // cannot be found inside a list makes the whole list fail.
    static Result<FieldValue> Resolve(const TemplateValue& v, const BuildContext& context) {
        switch (v.kind) {
            case TemplateValue::Kind::Null:
                return FieldValue::Null();
            case TemplateValue::Kind::Bool:
                return FieldValue::Bool(v.boolean);
            case TemplateValue::Kind::Number:
                return FieldValue::Number(v.number);
            case TemplateValue::Kind::Text:
                return FieldValue::Text(v.text);
            case TemplateValue::Kind::Binding: {
                GameObject* found = v.text.empty() ? context.scopeRoot : context.scopeRoot->Find(v.text);
                if (!found)
                    return Fail("no object \"" + v.text + "\" under \"" + context.scopeRoot->name() + "\"");
                return FieldValue::Object(found);
            }
            case TemplateValue::Kind::List: {
                std::vector<FieldValue> items;
                for (const TemplateValue& item : v.list) {
                    auto resolved = Resolve(item, context);
                    if (!resolved) return Fail(resolved.error());
                    items.push_back(std::move(*resolved));
                }
                return FieldValue::List(std::move(items));
            }
        }
        return FieldValue::Null();
    }

    std::vector<PendingField> pending_;
    std::vector<PendingField> events_;
};

// Builds a root into a fresh object and activates it once it is complete.
GameObject* BuildInstance(const Template& prefab, const TemplateObject& object, GameObject& made,
                          Status* status) {
    // Switched off before anything is added, so that the parts are not active in the scene while
    // fields and events are still missing.
    made.SetActive(false);
    InstanceBuilder builder;
    builder.Build(object, made, {&prefab, &made, &prefab.registry()}, true);
    Status s = builder.SetFields();
    // Keeps an earlier failure, also one from a previous root, since InstantiateScene passes the
    // same status for each. A null `status` means the problems are only logged.
    if (status && !s && *status) *status = std::move(s);
    s = builder.ConnectEvents();
    if (status && !s && *status) *status = std::move(s);
    // Comes last, when fields are set and events connected. A root with no flag of its own or from
    // a nested template becomes active.
    made.SetActive(InstanceBuilder::ActiveFlag(object).value_or(true));
    return &made;
}

}  // namespace

// ---- library ----

ResourceLibrary::ResourceLibrary(std::vector<fs::path> folders, const ComponentRegistry* registry)
    : folders_(std::move(folders)), registry_(registry ? registry : &ComponentRegistry::Global()) {}

// Created on the first call and kept from then on, so folders changed through it apply to later
// callers too.
ResourceLibrary& ResourceLibrary::Shared() {
    static ResourceLibrary library(DefaultResourceFolders(Environment::System()));
    return library;
}

// The manifest belongs to the old folders, so it is dropped with the cache; the next Parse loads
// it again.
void ResourceLibrary::SetFolders(std::vector<fs::path> folders) {
    folders_ = std::move(folders);
    manifest_.reset();
    Clear();
}

// Templates still held through a TemplatePtr stay valid, as ownership is shared. The manifest is
// kept.
void ResourceLibrary::Clear() {
    cache_.clear();
}

// Folders are searched in order, so a file in an earlier one hides a file of the same path in a
// later one. An empty path means not found or a refused name.
fs::path ResourceLibrary::FindFile(std::string_view path, std::string_view extension) const {
    if (!IsSafeResourcePath(path)) return {};
    std::error_code ec;
    for (const fs::path& folder : folders_) {
        fs::path file = folder / fs::path(path);
        // Appends to the file name without a separator: "UI/Dialog" becomes
        // "UI/Dialog.prefab.json". Dots already in the name are kept.
        file += std::string(extension);
        if (fs::is_regular_file(file, ec)) return file;
    }
    return {};
}

// Also the way nested templates are loaded. A cached template is returned without looking at the
// disk, so an edited file is seen only after Clear or SetFolders.
Result<TemplatePtr> ResourceLibrary::Load(std::string_view path) {
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    return LoadFile(std::string(path), kPrefabExtension, Template::Kind::Prefab);
}

// The scene name "Main" is read from "Scenes/Main.scene.json" in one of the folders.
Result<TemplatePtr> ResourceLibrary::LoadSceneTemplate(std::string_view sceneName) {
    const std::string path = "Scenes/" + std::string(sceneName);
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    return LoadFile(path, kSceneExtension, Template::Kind::Scene);
}

Result<TemplatePtr> ResourceLibrary::LoadFile(std::string path, std::string_view extension,
                                              Template::Kind kind) {
    const fs::path file = FindFile(path, extension);
    if (file.empty()) return Fail("no template \"" + path + "\" (" + path + std::string(extension) + ")");
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in.good() && !in.eof()) return Fail(path + std::string(extension) + ": cannot be read");
    auto parsed = Parse(path, text.str(), kind);
    if (!parsed) return parsed;
    // Stored only after parsing succeeds, so a template still being parsed is never found here and
    // a failed one is read again next time.
    cache_[path] = *parsed;
    return parsed;
}

// The result for `text` itself is not cached, as LoadFile does that, but templates it refers to go
// through Load and are.
Result<TemplatePtr> ResourceLibrary::Parse(std::string path, std::string_view text, Template::Kind kind) {
    const std::string fileName =
        path + std::string(kind == Template::Kind::Prefab ? kPrefabExtension : kSceneExtension);
    // loading_ lists the templates being parsed, outermost first. If A uses B and B uses A, the
    // second A is found here and the message reads "template cycle: A → B → A"; without the check
    // the recursion would go on to the nesting limit.
    if (std::find(loading_.begin(), loading_.end(), path) != loading_.end()) {
        std::string chain;
        for (const std::string& p : loading_) chain += p + " → ";
        return Fail("template cycle: " + chain + path);
    }
    // Up to sixteen templates can be in progress; the seventeenth is refused.
    if (loading_.size() >= kMaxNesting)
        return Fail("templates nested deeper than " + std::to_string(kMaxNesting));
    auto doc = ResourceDocument::Parse(fileName, text);
    if (!doc) return Fail(doc.error());
    loading_.push_back(path);
    // A named variable, because TemplateParser keeps a reference to it. Load leads back to Parse,
    // which is why loading_ has to be a member and not a local.
    std::function<Result<TemplatePtr>(std::string_view)> loadNested = [this](std::string_view nested) {
        return Load(nested);
    };
    TemplateParser parser(*doc, *registry_, loadNested);
    auto roots = parser.ParseRoots(kind);
    // Popped before the result is checked, so that a failed parse does not leave its path behind
    // and make the next attempt look like a cycle.
    loading_.pop_back();
    if (!roots) return Fail(roots.error());
    // Loaded on first need and shared by the templates parsed until the folders change.
    if (!manifest_) manifest_ = std::make_shared<const AssetManifest>(AssetManifest::LoadBeside(folders_));
    return TemplatePtr(std::make_shared<const Template>(std::move(path), kind, std::move(*roots), *registry_,
                                                        manifest_, parser.objectCount()));
}

// ---- instances ----

GameObject* Instantiate(const Template& prefab, GameObject* parent) {
    // A scene template with an empty object list has nothing to build.
    if (prefab.roots().empty()) return nullptr;
    GameObject* made = nullptr;
    if (parent) {
        made = parent->AddChild(prefab.root().name);
    } else {
        Engine* engine = Engine::Current();
        Scene* scene = engine ? engine->activeScene() : nullptr;
        if (!scene) {
            Log::Error("Instantiate " + prefab.path() + ": no parent and no active scene");
            return nullptr;
        }
        made = scene->CreateGameObject(prefab.root().name);
    }
    // Passes no status: field and event problems are logged, and the caller still gets the object.
    // Null is returned only when no object could be made.
    return BuildInstance(prefab, prefab.root(), *made, nullptr);
}

GameObject* Instantiate(const Template& prefab, Scene& scene) {
    if (prefab.roots().empty()) return nullptr;
    return BuildInstance(prefab, prefab.root(), *scene.CreateGameObject(prefab.root().name), nullptr);
}

// Each root is built on its own, so a binding cannot reach into another root. A problem in one
// does not stop the others, and the first failure is returned.
Status InstantiateScene(const Template& sceneTemplate, Scene& scene) {
    Status status;
    for (const TemplateObject& root : sceneTemplate.roots())
        BuildInstance(sceneTemplate, root, *scene.CreateGameObject(root.name), &status);
    return status;
}

GameObject* Resources::Instantiate(std::string_view path, GameObject* parent) {
    // The result shares ownership of the template, which keeps it alive while the instance is
    // built from pointers into it.
    auto loaded = Load(path);
    if (!loaded) {
        Log::Error(loaded.error());
        return nullptr;
    }
    return ts::Instantiate(**loaded, parent);
}

}  // namespace ts

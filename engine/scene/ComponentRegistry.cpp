/*
 * Keeps the table of component types and answers lookups by name or by C++ type. A component is
 * mapped to its entry by its exact dynamic type, and that entry's stored functions then set
 * fields, test required bindings or run handlers on it. Entries are owned by the name map, while
 * the type map only points at them, so both have to change together. Registration must come first:
 * a component whose type has no entry fails in SetField and is passed over elsewhere.
 */
#include "engine/scene/ComponentRegistry.h"

namespace ts {

// The first match wins, so where a base's fields were put in front, its setter hides a later one
// of the same name.
const ComponentType::Setter* ComponentType::FindField(std::string_view field) const {
    for (const auto& [n, setter] : fields)
        if (n == field) return &setter;
    return nullptr;
}

const ComponentType::Handler* ComponentType::FindHandler(std::string_view handler) const {
    // This map has no transparent hash, so the lookup needs a real string, unlike byName_.
    auto it = handlers.find(std::string(handler));
    return it == handlers.end() ? nullptr : &it->second;
}

const ComponentType::EventBinder* ComponentType::FindEvent(std::string_view event) const {
    for (const auto& [n, binder] : events)
        if (n == event) return &binder;
    return nullptr;
}

ComponentRegistry& ComponentRegistry::Global() {
    static ComponentRegistry registry;
    return registry;
}

ComponentType* ComponentRegistry::Insert(std::unique_ptr<ComponentType> entry) {
    ComponentType* raw = entry.get();
    if (auto old = byName_.find(raw->name); old != byName_.end()) {
        // The old entry's type is read here, so this must precede the erase below, which destroys
        // the entry. Pointers obtained earlier from Find or TypeOf do not survive a replacement.
        byType_.erase(old->second->type);
        byName_.erase(old);
    }
    byType_[raw->type] = raw;
    byName_[raw->name] = std::move(entry);
    return raw;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::TypeOf(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

Status ComponentRegistry::SetField(Component& component, std::string_view field,
                                   const FieldValue& value) const {
    const ComponentType* type = TypeOf(component);
    if (!type) return Fail("component type is not registered");
    const ComponentType::Setter* setter = type->FindField(field);
    if (!setter) return Fail(type->name + " has no field \"" + std::string(field) + "\"");
    Status s = (*setter)(component, value);
    // The setter knows only the value, so the place is added here, as in "TextDialog.autoClose:
    // expected a boolean".
    if (!s) return Fail(type->name + "." + std::string(field) + ": " + s.error());
    return {};
}

std::vector<std::string> ComponentRegistry::MissingBindings(const Component& component) const {
    std::vector<std::string> missing;
    if (const ComponentType* type = TypeOf(component))
        for (const auto& [name, bound] : type->required)
            if (!bound(component)) missing.push_back(name);
    return missing;
}

namespace {
void CollectMissing(const ComponentRegistry& registry, const GameObject& object, const std::string& path,
                    std::vector<std::string>& out) {
    for (const auto& component : object.components()) {
        const ComponentType* type = registry.TypeOf(*component);
        // An unregistered type yields an empty list, so the body never runs with a null type.
        for (const std::string& field : registry.MissingBindings(*component))
            out.push_back(path + ": " + type->name + "." + field);
    }
    for (const auto& child : object.children())
        CollectMissing(registry, *child, path + "/" + child->name(), out);
}
}  // namespace

std::vector<std::string> ComponentRegistry::MissingBindingsIn(const GameObject& root) const {
    std::vector<std::string> missing;
    CollectMissing(*this, root, root.name(), missing);
    return missing;
}

int ComponentRegistry::CallHandler(GameObject& object, std::string_view handler) const {
    // The size is read again on each turn, so a component appended by a handler is also visited
    // and counted.
    int called = 0;
    // Index loop: a handler may add components to the object.
    for (size_t i = 0; i < object.components().size(); ++i) {
        Component* c = object.components()[i].get();
        const ComponentType* type = TypeOf(*c);
        if (!type) continue;
        if (const ComponentType::Handler* h = type->FindHandler(handler)) {
            (*h)(*c);
            ++called;
        }
    }
    return called;
}

bool ComponentRegistry::HasHandler(std::string_view handler) const {
    for (const auto& [name, type] : byName_)
        if (type->FindHandler(handler)) return true;
    return false;
}

Component* ComponentRegistry::FindHandlerOn(GameObject& object, std::string_view handler,
                                            const ComponentType::Handler** found) const {
    for (const auto& c : object.components()) {
        const ComponentType* type = TypeOf(*c);
        if (!type) continue;
        if (const ComponentType::Handler* h = type->FindHandler(handler)) {
            // Points into the registry entry, so it lasts only until that name is registered
            // again. When nothing matches, the caller's pointer is left untouched.
            if (found) *found = h;
            return c.get();
        }
    }
    return nullptr;
}

}  // namespace ts

#pragma once
// ComponentRegistry: component types by name, so that declarative templates and scenes can create
// components by type name, set their fields and wire named handlers (animation marks, button
// calls) without knowing the classes.
//
//     ComponentRegistry::Global().Register<TextDialog>("TextDialog")
//         .Field("titleText", &TextDialog::titleText)      // Ref<Text>, bound to a child by path
//         .Field("autoClose", &TextDialog::autoClose)      // bool
//         .Handler("OnConfirm", &TextDialog::OnConfirm);
//     ComponentRegistry::Global().Register<Button>("Button").Event("onClick", &Button::onClick);
//
// An event is a listener list (`AddListener(fn, owner)`) that a template connects to a named
// handler by text: `{"component": "Button", "onClick": "OnConfirm"}` calls OnConfirm of the
// nearest component that registers it, on the button's object or above (see ResourceLibrary).
//
// A class registers once, usually from a registration function of its library that the program
// calls at start-up (static registration objects in a static library are dropped by the linker
// when nothing else references their file). Registering a name again replaces the entry.
//
// Field values arrive as FieldValue (what a template file holds: null, bool, number, text, an
// object already resolved from a path, or a list). Assignments convert them to the member's type:
// bool, integers, floats, enums (from a number, or from a name where TS_ENUM_FIELD_NAMES in
// engine/resources/EnumField.h names the values), std::string, Vector2 and Color (from a list of
// numbers), Ref<T> and T* (from an object: T = GameObject is the object itself, otherwise its
// component T), and std::vector of any of these (from a list). A value that does not fit is a
// failure with a message, never a crash.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Result.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace ts {

struct FieldValue {
    enum class Kind { Null, Bool, Number, Text, Object, List };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0.0;
    std::string text;
    GameObject* object = nullptr;
    std::vector<FieldValue> list;

    static FieldValue Null() { return {}; }
    static FieldValue Bool(bool v) {
        FieldValue f;
        f.kind = Kind::Bool;
        f.boolean = v;
        return f;
    }
    static FieldValue Number(double v) {
        FieldValue f;
        f.kind = Kind::Number;
        f.number = v;
        return f;
    }
    static FieldValue Text(std::string v) {
        FieldValue f;
        f.kind = Kind::Text;
        f.text = std::move(v);
        return f;
    }
    static FieldValue Object(GameObject* v) {
        FieldValue f;
        f.kind = Kind::Object;
        f.object = v;
        return f;
    }
    static FieldValue List(std::vector<FieldValue> v) {
        FieldValue f;
        f.kind = Kind::List;
        f.list = std::move(v);
        return f;
    }
};

// How a FieldValue is written into a member of type T; specialise for more types.
template <typename T, typename = void>
struct FieldAssign;

// Whether a required field holds a binding: a live object, a non-empty text, a non-empty list
// whose items all are bound. Other types always count as bound.
template <typename M>
bool FieldIsBound(const M& value) {
    if constexpr (requires { value.Get(); }) {
        return value.Get() != nullptr;
    } else if constexpr (std::is_pointer_v<M>) {
        return value != nullptr;
    } else if constexpr (std::is_same_v<M, std::string>) {
        return !value.empty();
    } else if constexpr (requires {
                             value.begin();
                             value.empty();
                         }) {
        if (value.empty()) return false;
        for (const auto& item : value)
            if (!FieldIsBound(item)) return false;
        return true;
    } else {
        return true;
    }
}

struct ComponentType {
    using Setter = std::function<Status(Component&, const FieldValue&)>;
    using Handler = std::function<void(Component&)>;
    // Adds a listener to an event of `source` that calls `handler` on `target`, dropped once
    // `target` is destroyed.
    using EventBinder = std::function<void(Component& source, Component& target, Handler handler)>;

    using BoundCheck = std::function<bool(const Component&)>;

    std::string name;
    std::type_index type = typeid(void);
    std::function<Component*(GameObject&)> create;
    std::vector<std::pair<std::string, Setter>> fields;  // in declaration order
    std::unordered_map<std::string, Handler> handlers;
    std::vector<std::pair<std::string, EventBinder>> events;
    // Fields a built template must have bound, with the test of whether one is.
    std::vector<std::pair<std::string, BoundCheck>> required;

    const Setter* FindField(std::string_view field) const;
    const Handler* FindHandler(std::string_view handler) const;
    const EventBinder* FindEvent(std::string_view event) const;
};

class ComponentRegistry {
public:
    template <typename T>
    class Builder {
    public:
        using Target = T;

        template <typename M>
        Builder& Field(std::string name, M T::*member) {
            entry_->fields.emplace_back(std::move(name), [member](Component& c, const FieldValue& v) {
                return FieldAssign<M>::Assign(static_cast<T&>(c).*member, v);
            });
            return *this;
        }
        // A field a built template must bind (see engine/scene/ComponentDeclaration.h).
        template <typename M>
        Builder& Required(std::string name, M T::*member) {
            entry_->required.emplace_back(name, [member](const Component& c) {
                return FieldIsBound(static_cast<const T&>(c).*member);
            });
            return Field(std::move(name), member);
        }
        Builder& Handler(std::string name, void (T::*method)()) {
            entry_->handlers[std::move(name)] = [method](Component& c) { (static_cast<T&>(c).*method)(); };
            return *this;
        }
        // An event member (a listener list such as UIEvent<...>) that templates connect to a
        // named handler; the handler takes no arguments, whatever the event passes.
        template <typename E>
        Builder& Event(std::string name, E T::*member) {
            entry_->events.emplace_back(std::move(name), [member](Component& source, Component& target,
                                                                  ComponentType::Handler handler) {
                (static_cast<T&>(source).*member)
                    .AddListener([&target, handler = std::move(handler)](auto&&...) { handler(target); },
                                 &target);
            });
            return *this;
        }
        // Takes the fields and handlers a registered base class declares.
        template <typename Base>
        Builder& Inherit(const ComponentRegistry& registry) {
            static_assert(std::is_base_of_v<Base, T>);
            if (const ComponentType* base = registry.TypeOf(typeid(Base))) {
                entry_->fields.insert(entry_->fields.begin(), base->fields.begin(), base->fields.end());
                for (const auto& [n, h] : base->handlers) entry_->handlers.try_emplace(n, h);
                entry_->events.insert(entry_->events.begin(), base->events.begin(), base->events.end());
                entry_->required.insert(entry_->required.begin(), base->required.begin(),
                                        base->required.end());
            }
            return *this;
        }

    private:
        friend class ComponentRegistry;
        explicit Builder(ComponentType* entry) : entry_(entry) {}
        ComponentType* entry_;
    };

    static ComponentRegistry& Global();

    template <typename T>
    Builder<T> Register(std::string name) {
        auto entry = std::make_unique<ComponentType>();
        entry->name = std::move(name);
        entry->type = typeid(T);
        entry->create = [](GameObject& go) -> Component* { return go.AddComponent<T>(); };
        return Builder<T>(Insert(std::move(entry)));
    }

    const ComponentType* Find(std::string_view name) const;
    const ComponentType* TypeOf(std::type_index type) const;
    const ComponentType* TypeOf(const Component& component) const { return TypeOf(typeid(component)); }

    // Sets one field of a component by name; fails for an unknown type or field, or a bad value.
    Status SetField(Component& component, std::string_view field, const FieldValue& value) const;
    // The required fields of `component` that are not bound, by name.
    std::vector<std::string> MissingBindings(const Component& component) const;
    // The same for every component of the tree under `root`, inactive objects included, as
    // "path/of/object: Type.field".
    std::vector<std::string> MissingBindingsIn(const GameObject& root) const;
    // Calls a named handler on every component of `object` whose type declares it. Returns how
    // many were called.
    int CallHandler(GameObject& object, std::string_view handler) const;
    // Whether any registered type declares a handler of that name.
    bool HasHandler(std::string_view handler) const;
    // The first component of `object` whose type declares the handler, or null; `*found` is set
    // to the handler.
    Component* FindHandlerOn(GameObject& object, std::string_view handler,
                             const ComponentType::Handler** found = nullptr) const;

private:
    ComponentType* Insert(std::unique_ptr<ComponentType> entry);

    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::unique_ptr<ComponentType>, NameHash, std::equal_to<>> byName_;
    std::unordered_map<std::type_index, ComponentType*> byType_;
};

// ---- field conversions ----

template <typename T>
struct FieldAssign<T, std::enable_if_t<std::is_same_v<T, bool>>> {
    static Status Assign(T& out, const FieldValue& v) {
        if (v.kind == FieldValue::Kind::Bool) return out = v.boolean, Status{};
        if (v.kind == FieldValue::Kind::Number) return out = v.number != 0.0, Status{};
        return Fail("expected a boolean");
    }
};

template <typename T>
struct FieldAssign<
    T, std::enable_if_t<(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>>> {
    static Status Assign(T& out, const FieldValue& v) {
        if (v.kind == FieldValue::Kind::Number) return out = static_cast<T>(v.number), Status{};
        if (v.kind == FieldValue::Kind::Bool) return out = static_cast<T>(v.boolean ? 1 : 0), Status{};
        return Fail("expected a number");
    }
};

template <>
struct FieldAssign<std::string> {
    static Status Assign(std::string& out, const FieldValue& v) {
        if (v.kind == FieldValue::Kind::Text) return out = v.text, Status{};
        if (v.kind == FieldValue::Kind::Null) return out.clear(), Status{};
        return Fail("expected a text");
    }
};

template <>
struct FieldAssign<Vector2> {
    static Status Assign(Vector2& out, const FieldValue& v) {
        if (v.kind != FieldValue::Kind::List || v.list.size() != 2) return Fail("expected two numbers");
        for (const auto& n : v.list)
            if (n.kind != FieldValue::Kind::Number) return Fail("expected two numbers");
        out = {static_cast<float>(v.list[0].number), static_cast<float>(v.list[1].number)};
        return {};
    }
};

template <>
struct FieldAssign<Color> {
    static Status Assign(Color& out, const FieldValue& v) {
        if (v.kind != FieldValue::Kind::List || (v.list.size() != 3 && v.list.size() != 4))
            return Fail("expected three or four numbers");
        float ch[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < v.list.size(); ++i) {
            if (v.list[i].kind != FieldValue::Kind::Number) return Fail("expected three or four numbers");
            ch[i] = static_cast<float>(v.list[i].number);
        }
        out = {ch[0], ch[1], ch[2], ch[3]};
        return {};
    }
};

namespace detail {
template <typename U>
Result<U*> ResolveObjectField(const FieldValue& v) {
    if (v.kind == FieldValue::Kind::Null) return static_cast<U*>(nullptr);
    if (v.kind != FieldValue::Kind::Object || !v.object) return Fail("expected an object");
    if constexpr (std::is_same_v<U, GameObject>) {
        return v.object;
    } else {
        if (U* c = v.object->GetComponent<U>()) return c;
        return Fail("object \"" + v.object->name() + "\" has no such component");
    }
}
}  // namespace detail

template <typename U>
struct FieldAssign<Ref<U>> {
    static Status Assign(Ref<U>& out, const FieldValue& v) {
        auto r = detail::ResolveObjectField<U>(v);
        if (!r) return Fail(r.error());
        out = *r;
        return {};
    }
};

template <typename U>
struct FieldAssign<U*> {
    static Status Assign(U*& out, const FieldValue& v) {
        auto r = detail::ResolveObjectField<U>(v);
        if (!r) return Fail(r.error());
        out = *r;
        return {};
    }
};

template <typename E>
struct FieldAssign<std::vector<E>> {
    static Status Assign(std::vector<E>& out, const FieldValue& v) {
        if (v.kind == FieldValue::Kind::Null) return out.clear(), Status{};
        if (v.kind != FieldValue::Kind::List) return Fail("expected a list");
        std::vector<E> items(v.list.size());
        for (size_t i = 0; i < v.list.size(); ++i) {
            Status s = FieldAssign<E>::Assign(items[i], v.list[i]);
            if (!s) return Fail("item " + std::to_string(i) + ": " + s.error());
        }
        out = std::move(items);
        return {};
    }
};

}  // namespace ts

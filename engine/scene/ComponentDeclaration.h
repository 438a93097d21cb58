#pragma once
// Component declarations: a component lists its template fields and its named handlers once,
// beside their declarations, the way a wire record lists its JSON members:
//
//     class TextDialog : public BaseDialog {
//     public:
//         Ref<Text> contentText;
//         Ref<GameObject> titleBar;
//         bool autoClose = false;
//         void OnConfirm();
//
//         TS_COMPONENT(TextDialog, BaseDialog)
//         TS_REQUIRED(contentText)          // every template must bind these
//         TS_FIELDS(titleBar, autoClose)    // bound or set when a template says so
//         TS_HANDLERS(OnConfirm)            // called by name: a button's "onClick", animation marks
//     };
//
//     RegisterComponents<TextDialog, SingleTextDialog>(registry);   // at start-up, per library
//
// The one declaration gives the registry entry under the class's own name, its fields (the
// declared base's first, so a dialog inherits BaseDialog's), its handlers by the methods' names,
// and the required bindings. A required field (a Ref, a pointer, a list of them, or a text) is
// one the component cannot work without: ComponentRegistry::MissingBindings names those a built
// tree left empty, and the check that builds every template file of the game fails on them, so
// the component's code uses a required binding without a null check. A field bound in code (a
// link one part sets on another) stays optional.
//
// Use TS_COMPONENT once per class, in a public section, then any of the three lists (each at
// most once). A class without TS_COMPONENT of its own is not declared, even when its base is.

#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/scene/ComponentRegistry.h"

namespace ts {

// Selects a class's own lists: a derived class does not see its base's through this tag.
template <typename T>
struct ComponentTag {};

template <typename C, typename M>
struct DeclaredField {
    std::string_view name;
    M C::*member;
    bool required;
};

template <typename C>
struct DeclaredHandler {
    std::string_view name;
    void (C::*method)();
};

template <typename C, typename M>
constexpr DeclaredField<C, M> DeclareField(std::string_view name, M C::*member, bool required) {
    return {name, member, required};
}

template <typename C>
constexpr DeclaredHandler<C> DeclareHandler(std::string_view name, void (C::*method)()) {
    return {name, method};
}

// T carries a TS_COMPONENT declaration of its own.
template <typename T>
concept DeclaredComponent = requires {
    typename T::TsComponentSelf;
    requires std::is_same_v<typename T::TsComponentSelf, T>;
};

namespace component_detail {

template <typename T, typename Builder>
void Declare(Builder& builder) {
    using Base = typename T::TsComponentBase;
    if constexpr (!std::is_same_v<Base, Component> && DeclaredComponent<Base>) Declare<Base>(builder);
    using Target = typename Builder::Target;
    const auto field = [&builder](const auto& f) {
        using Member = std::remove_reference_t<decltype(std::declval<Target&>().*(f.member))>;
        Member Target::*member = f.member;
        if (f.required)
            builder.Required(std::string(f.name), member);
        else
            builder.Field(std::string(f.name), member);
    };
    if constexpr (requires { T::TsComponentRequired(ComponentTag<T>{}); })
        std::apply([&](const auto&... f) { (field(f), ...); }, T::TsComponentRequired(ComponentTag<T>{}));
    if constexpr (requires { T::TsComponentFields(ComponentTag<T>{}); })
        std::apply([&](const auto&... f) { (field(f), ...); }, T::TsComponentFields(ComponentTag<T>{}));
    if constexpr (requires { T::TsComponentHandlers(ComponentTag<T>{}); })
        std::apply(
            [&](const auto&... h) {
                (builder.Handler(std::string(h.name), static_cast<void (Target::*)()>(h.method)), ...);
            },
            T::TsComponentHandlers(ComponentTag<T>{}));
}

}  // namespace component_detail

// Registers T as its declaration says; the builder allows additions (a field under another name).
template <DeclaredComponent T>
ComponentRegistry::Builder<T> RegisterComponent(ComponentRegistry& registry = ComponentRegistry::Global()) {
    auto builder = registry.Register<T>(std::string(T::kComponentName));
    component_detail::Declare<T>(builder);
    return builder;
}

// The same under another name (a test's stand-in of a game component, say).
template <DeclaredComponent T>
ComponentRegistry::Builder<T> RegisterComponent(std::string name,
                                                ComponentRegistry& registry = ComponentRegistry::Global()) {
    auto builder = registry.Register<T>(std::move(name));
    component_detail::Declare<T>(builder);
    return builder;
}

template <DeclaredComponent... Ts>
void RegisterComponents(ComponentRegistry& registry = ComponentRegistry::Global()) {
    (RegisterComponent<Ts>(registry), ...);
}

}  // namespace ts

// ---- the declaration macros ----

#define TS_DECL_PARENS ()
#define TS_DECL_EXPAND(...) TS_DECL_EXPAND4(TS_DECL_EXPAND4(TS_DECL_EXPAND4(TS_DECL_EXPAND4(__VA_ARGS__))))
#define TS_DECL_EXPAND4(...) TS_DECL_EXPAND3(TS_DECL_EXPAND3(TS_DECL_EXPAND3(TS_DECL_EXPAND3(__VA_ARGS__))))
#define TS_DECL_EXPAND3(...) TS_DECL_EXPAND2(TS_DECL_EXPAND2(TS_DECL_EXPAND2(TS_DECL_EXPAND2(__VA_ARGS__))))
#define TS_DECL_EXPAND2(...) TS_DECL_EXPAND1(TS_DECL_EXPAND1(TS_DECL_EXPAND1(TS_DECL_EXPAND1(__VA_ARGS__))))
#define TS_DECL_EXPAND1(...) __VA_ARGS__
#define TS_DECL_FOR_EACH(macro, ...) __VA_OPT__(TS_DECL_EXPAND(TS_DECL_FOR_EACH_HELPER(macro, __VA_ARGS__)))
#define TS_DECL_FOR_EACH_HELPER(macro, first, ...) \
    macro(first) __VA_OPT__(, TS_DECL_FOR_EACH_AGAIN TS_DECL_PARENS(macro, __VA_ARGS__))
#define TS_DECL_FOR_EACH_AGAIN() TS_DECL_FOR_EACH_HELPER
#define TS_DECL_OPTIONAL(name) ::ts::DeclareField(#name, &TsComponentSelf::name, false)
#define TS_DECL_REQUIRED(name) ::ts::DeclareField(#name, &TsComponentSelf::name, true)
#define TS_DECL_HANDLER(name) ::ts::DeclareHandler(#name, &TsComponentSelf::name)

// Names the component (its registry name is the class name) and the base whose declaration it
// extends (Component, or a declared component such as BaseDialog).
#define TS_COMPONENT(Type, Base)  \
    using TsComponentSelf = Type; \
    using TsComponentBase = Base; \
    static constexpr std::string_view kComponentName = #Type;

// Fields a template may bind or set.
#define TS_FIELDS(...)                                                             \
    static constexpr auto TsComponentFields(::ts::ComponentTag<TsComponentSelf>) { \
        return std::make_tuple(TS_DECL_FOR_EACH(TS_DECL_OPTIONAL, __VA_ARGS__));   \
    }

// Fields every template must bind (see the narrative).
#define TS_REQUIRED(...)                                                             \
    static constexpr auto TsComponentRequired(::ts::ComponentTag<TsComponentSelf>) { \
        return std::make_tuple(TS_DECL_FOR_EACH(TS_DECL_REQUIRED, __VA_ARGS__));     \
    }

// Methods `void Name()` callable by name.
#define TS_HANDLERS(...)                                                             \
    static constexpr auto TsComponentHandlers(::ts::ComponentTag<TsComponentSelf>) { \
        return std::make_tuple(TS_DECL_FOR_EACH(TS_DECL_HANDLER, __VA_ARGS__));      \
    }

#pragma once
// Template fields declared beside the members they set, in one list, like a record's fields:
//
//     class TextDialog : public Component {
//     public:
//         Ref<Text> titleText;
//         Ref<Button> okButton;
//         bool autoClose = false;
//         TS_COMPONENT_FIELDS(TextDialog, titleText, okButton, autoClose)
//     };
//
//     RegisterComponent<TextDialog>("TextDialog");   // at start-up, with the library's others
//
// Each listed member becomes a field of the same name (see ComponentRegistry for the value
// conversions: plain values, lists, enums, sprites, and Ref<T> / T* bound by "@path"). Register-
// Component returns the registry's builder, so handlers or fields of a base class can follow:
//
//     RegisterComponent<TextDialog>("TextDialog").Handler("OnCloseAnimationRunEnd", &TextDialog::Closed);
//
// Up to 32 members per list.

#include <string>

#include "engine/scene/ComponentRegistry.h"

namespace ts {

// Registers T under `name` with the fields its TS_COMPONENT_FIELDS list declares (if any).
template <typename T>
ComponentRegistry::Builder<T> RegisterComponent(std::string name,
                                                ComponentRegistry& registry = ComponentRegistry::Global()) {
    auto builder = registry.Register<T>(std::move(name));
    if constexpr (requires { T::DeclareTemplateFields(builder); }) T::DeclareTemplateFields(builder);
    return builder;
}

}  // namespace ts

#define TS_FIELDS_EXPAND(...) __VA_ARGS__
#define TS_FIELDS_ONE(Type, member) builder.Field(#member, &Type::member);
#define TS_FIELDS_1(T, m) TS_FIELDS_ONE(T, m)
#define TS_FIELDS_2(T, m, ...) TS_FIELDS_ONE(T, m) TS_FIELDS_EXPAND(TS_FIELDS_1(T, __VA_ARGS__))
#define TS_FIELDS_3(T, m, ...) TS_FIELDS_ONE(T, m) TS_FIELDS_EXPAND(TS_FIELDS_2(T, __VA_ARGS__))
#define TS_FIELDS_4(T, m, ...) TS_FIELDS_ONE(T, m) TS_FIELDS_EXPAND(TS_FIELDS_3(T, __VA_ARGS__))
#define TS_FIELDS_5(T, m, ...) TS_FIELDS_ONE(T, m) TS_FIELDS_EXPAND(TS_FIELDS_4(T, __VA_ARGS__))
#define TS_FIELDS_6(T, m, ...) TS_FIELDS_ONE(T, m) TS_FIELDS_EXPAND(TS_FIELDS_5(T, __VA_ARGS__))
#define TS_FIELDS_7(T, m, ...) TS_FIELDS_ONE(T, m) TS_FIELDS_EXPAND(TS_FIELDS_6(T, __VA_ARGS__))
#define TS_FIELDS_8(T, m, ...) TS_FIELDS_ONE(T, m) TS_FIELDS_EXPAND(TS_FIELDS_7(T, __VA_ARGS__))
#define TS_FIELDS_9(T, m, ...) TS_FIELDS_ONE(T, m) TS_FIELDS_EXPAND(TS_FIELDS_8(T, __VA_ARGS__))
#define TS_FIELDS_10(T, m, ...) TS_FIELDS_ONE(T, m) TS_FIELDS_EXPAND(TS_FIELDS_9(T, __VA_ARGS__))
#define TS_FIELDS_11(T, m, ...) TS_FIELDS_ONE(T, m) TS_FIELDS_EXPAND(TS_FIELDS_10(T, __VA_ARGS__))
#define TS_FIELDS_12(T, m, ...) TS_FIELDS_ONE(T, m) TS_FIELDS_EXPAND(TS_FIELDS_11(T, __VA_ARGS__))
#define TS_FIELDS_13(T, m, ...) TS_FIELDS_ONE(T, m) TS_FIELDS_EXPAND(TS_FIELDS_12(T, __VA_ARGS__))
#define TS_FIELDS_14(T, m, ...) TS_FIELDS_ONE(T, m) TS_FIELDS_EXPAND(TS_FIELDS_13(T, __VA_ARGS__))
#define TS_FIELDS_15(T, m, ...) TS_FIELDS_ONE(T, m) TS_FIELDS_EXPAND(TS_FIELDS_14(T, __VA_ARGS__))
#define TS_FIELDS_16(T, m, ...) TS_FIELDS_ONE(T, m) TS_FIELDS_EXPAND(TS_FIELDS_15(T, __VA_ARGS__))
#define TS_FIELDS_17(T, m, ...) TS_FIELDS_ONE(T, m) TS_FIELDS_EXPAND(TS_FIELDS_16(T, __VA_ARGS__))
#define TS_FIELDS_18(T, m, ...) TS_FIELDS_ONE(T, m) TS_FIELDS_EXPAND(TS_FIELDS_17(T, __VA_ARGS__))
#define TS_FIELDS_19(T, m, ...) TS_FIELDS_ONE(T, m) TS_FIELDS_EXPAND(TS_FIELDS_18(T, __VA_ARGS__))
#define TS_FIELDS_20(T, m, ...) TS_FIELDS_ONE(T, m) TS_FIELDS_EXPAND(TS_FIELDS_19(T, __VA_ARGS__))
#define TS_FIELDS_21(T, m, ...) TS_FIELDS_ONE(T, m) TS_FIELDS_EXPAND(TS_FIELDS_20(T, __VA_ARGS__))
#define TS_FIELDS_22(T, m, ...) TS_FIELDS_ONE(T, m) TS_FIELDS_EXPAND(TS_FIELDS_21(T, __VA_ARGS__))
#define TS_FIELDS_23(T, m, ...) TS_FIELDS_ONE(T, m) TS_FIELDS_EXPAND(TS_FIELDS_22(T, __VA_ARGS__))
#define TS_FIELDS_24(T, m, ...) TS_FIELDS_ONE(T, m) TS_FIELDS_EXPAND(TS_FIELDS_23(T, __VA_ARGS__))
#define TS_FIELDS_25(T, m, ...) TS_FIELDS_ONE(T, m) TS_FIELDS_EXPAND(TS_FIELDS_24(T, __VA_ARGS__))
#define TS_FIELDS_26(T, m, ...) TS_FIELDS_ONE(T, m) TS_FIELDS_EXPAND(TS_FIELDS_25(T, __VA_ARGS__))
#define TS_FIELDS_27(T, m, ...) TS_FIELDS_ONE(T, m) TS_FIELDS_EXPAND(TS_FIELDS_26(T, __VA_ARGS__))
#define TS_FIELDS_28(T, m, ...) TS_FIELDS_ONE(T, m) TS_FIELDS_EXPAND(TS_FIELDS_27(T, __VA_ARGS__))
#define TS_FIELDS_29(T, m, ...) TS_FIELDS_ONE(T, m) TS_FIELDS_EXPAND(TS_FIELDS_28(T, __VA_ARGS__))
#define TS_FIELDS_30(T, m, ...) TS_FIELDS_ONE(T, m) TS_FIELDS_EXPAND(TS_FIELDS_29(T, __VA_ARGS__))
#define TS_FIELDS_31(T, m, ...) TS_FIELDS_ONE(T, m) TS_FIELDS_EXPAND(TS_FIELDS_30(T, __VA_ARGS__))
#define TS_FIELDS_32(T, m, ...) TS_FIELDS_ONE(T, m) TS_FIELDS_EXPAND(TS_FIELDS_31(T, __VA_ARGS__))
#define TS_FIELDS_PICK(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, \
                       _20, _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32, NAME, ...)           \
    NAME
#define TS_FIELDS_ALL(T, ...)                                                                             \
    TS_FIELDS_EXPAND(TS_FIELDS_PICK(                                                                      \
        __VA_ARGS__, TS_FIELDS_32, TS_FIELDS_31, TS_FIELDS_30, TS_FIELDS_29, TS_FIELDS_28, TS_FIELDS_27,  \
        TS_FIELDS_26, TS_FIELDS_25, TS_FIELDS_24, TS_FIELDS_23, TS_FIELDS_22, TS_FIELDS_21, TS_FIELDS_20, \
        TS_FIELDS_19, TS_FIELDS_18, TS_FIELDS_17, TS_FIELDS_16, TS_FIELDS_15, TS_FIELDS_14, TS_FIELDS_13, \
        TS_FIELDS_12, TS_FIELDS_11, TS_FIELDS_10, TS_FIELDS_9, TS_FIELDS_8, TS_FIELDS_7, TS_FIELDS_6,     \
        TS_FIELDS_5, TS_FIELDS_4, TS_FIELDS_3, TS_FIELDS_2, TS_FIELDS_1)(T, __VA_ARGS__))

// Declares the template fields of a component class; put it in the class, in a public section.
#define TS_COMPONENT_FIELDS(Type, ...)                    \
    template <typename Builder>                           \
    static void DeclareTemplateFields(Builder& builder) { \
        TS_FIELDS_ALL(Type, __VA_ARGS__)                  \
    }

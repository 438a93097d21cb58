#pragma once
// Enum fields by name: lets templates write "type": "Sliced" instead of "type": 1.
//
//     namespace ts {
//     TS_ENUM_FIELD_NAMES(Image::Type, {"Simple", Image::Type::Simple}, {"Sliced", Image::Type::Sliced})
//     }
//
// Put the line in namespace ts, before the registration that declares the field (it specialises
// the registry's conversion for that enum). The field then takes one of the names, or a number
// as any enum field does; another text is a failure that lists the names.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "engine/scene/ComponentRegistry.h"

namespace ts::detail {

template <typename E>
Status AssignEnumByName(E& out, const FieldValue& v,
                        std::initializer_list<std::pair<std::string_view, E>> names) {
    if (v.kind == FieldValue::Kind::Number) return out = static_cast<E>(v.number), Status{};
    if (v.kind == FieldValue::Kind::Text) {
        for (const auto& [name, value] : names)
            if (name == v.text) return out = value, Status{};
    }
    std::string list;
    for (const auto& [name, value] : names) list += (list.empty() ? "" : ", ") + std::string(name);
    return Fail("expected one of " + list);
}

}  // namespace ts::detail

#define TS_ENUM_FIELD_NAMES(Enum, ...)                                    \
    template <>                                                           \
    struct FieldAssign<Enum, void> {                                      \
        static Status Assign(Enum& out, const FieldValue& v) {            \
            return detail::AssignEnumByName<Enum>(out, v, {__VA_ARGS__}); \
        }                                                                 \
    };

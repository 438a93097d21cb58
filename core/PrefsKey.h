#pragma once
// Older names of two preference keys. "UserInfo" is the key the login record is stored under;
// "UToken" is kept for reference only: no operation reads or writes it (the token lives under
// ConstantField::Token, "Token").

#include <string_view>

namespace ts {

struct PrefsKey {
    PrefsKey() = delete;

    static constexpr std::string_view UserInfo = "UserInfo";
    static constexpr std::string_view Token = "UToken";
};

}  // namespace ts

#pragma once
// The checks of the login and registration forms, in the order the player meets their messages.
// Each answers the text key of the first failing check, or "" when the form may be sent.

#include <string_view>

namespace ts {

// The kind of account a form is for; the forms start on Mobile.
enum class Type { Mobile = 0, Email = 1, Other = 2 };

inline constexpr int kMinPasswordLength = 6;
inline constexpr int kMaxPasswordLength = 12;

struct LoginForm {
    Type type = Type::Mobile;
    std::string_view phone;
    std::string_view email;
    std::string_view password;
};

struct RegisterForm {
    Type type = Type::Mobile;
    std::string_view phone;  // for Other: the account as typed
    std::string_view email;
    std::string_view password;
    std::string_view passwordAgain;
    std::string_view code;
};

std::string_view CheckLoginForm(const LoginForm& form);
std::string_view CheckRegisterForm(const RegisterForm& form);
// Lengths count characters (code points), so a password of six 汉 is six long.
int CharacterCount(std::string_view utf8);

}  // namespace ts

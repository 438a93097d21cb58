/*
 * Validates typed form fields before a request is sent, working down each form and stopping at the
 * first failure, whose text key the caller looks up. Lengths are measured in characters rather
 * than bytes, and type Other passes without an account check.
 */
#include "account/FormChecks.h"

namespace ts {
namespace {

bool PasswordLengthOk(std::string_view password) {
    const int length = CharacterCount(password);
    return length >= kMinPasswordLength && length <= kMaxPasswordLength;
}

}  // namespace

int CharacterCount(std::string_view utf8) {
    int count = 0;
    for (const char c : utf8) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: 汉 is E6 B1 89, so only
        // E6 counts.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

std::string_view CheckLoginForm(const LoginForm& form) {
    if (form.type == Type::Email && CharacterCount(form.email) < 2) return "10187";
    if (form.type == Type::Mobile && CharacterCount(form.phone) < 2) return "10186";
    if (!PasswordLengthOk(form.password)) return "10192";
    return "";
}

std::string_view CheckRegisterForm(const RegisterForm& form) {
    if (form.type == Type::Email && CharacterCount(form.email) < 2) return "10187";
    if (form.type == Type::Mobile && CharacterCount(form.phone) < 2) return "10186";
    if (!PasswordLengthOk(form.password)) return "10192";
    if (form.passwordAgain.empty()) return "10188";
    if (form.passwordAgain != form.password) return "10189";
    if (form.code.empty()) return "10190";
    return "";
}

}  // namespace ts

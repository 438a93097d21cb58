#pragma once
// What the login scene hands to its binding login and registration pages after a social sign-in
// whose account is not linked yet: the platform, the platform's user id and its ID token.
// A page that takes it implements this beside its component.

#include <string>

namespace ts {

class ISignInArgument {
public:
    virtual ~ISignInArgument() = default;
    virtual void SetArgument(const std::string& platformName, const std::string& userId,
                             const std::string& idToken, bool isBindAccount) = 0;
};

}  // namespace ts

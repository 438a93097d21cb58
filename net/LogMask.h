#pragma once
// Masking secrets before a text reaches the log. Request bodies, answers and URLs are logged in
// debug builds; the values of passwords, tokens and credentials in them never are.

#include <string>
#include <string_view>

namespace ts {

// Whether a member or parameter name holds a secret: it contains "password", "passwd", "token",
// "secret" or "authorization", in any letter case ("Password", "PassWord", "AccessToken",
// "Token", "IdToken").
bool IsSecretName(std::string_view name);

// The text with the value of every JSON member whose name is a secret name replaced by "***"
// (the member's value, whatever its kind), and likewise every URL query parameter
// ("?Token=abc&x=1" -> "?Token=***&x=1"). Works on any text, also cut-off or invalid JSON;
// everything else is kept as it is.
std::string MaskSecrets(std::string_view text);

}  // namespace ts

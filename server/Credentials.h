#pragma once
// Passwords and session tokens. Passwords are kept only as argon2id hashes (libsodium's
// self-describing string form); tokens are random and kept only as their SHA-256 hash, so a
// copy of the database lets nobody sign in.

#include <string>
#include <string_view>

#include "engine/Result.h"

namespace ts::server {

// Must run once before any other call (initialises libsodium; safe to call repeatedly).
Status InitCredentials();

// The argon2id hash string of a password, with libsodium's interactive cost settings.
Result<std::string> HashPassword(std::string_view password);
bool VerifyPassword(std::string_view password, const std::string& hash);

// A new random session token: 32 random bytes as 64 lower-case hex digits.
std::string NewToken();
// A random numeric code of `digits` digits (picture codes).
std::string NewNumericCode(int digits);
// Lower-case hex SHA-256 of a token or code, the form stored in the database.
std::string HashSecret(std::string_view secret);
// Constant-time equality of two texts of the same length.
bool SecretsEqual(std::string_view a, std::string_view b);

}  // namespace ts::server

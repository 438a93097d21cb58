#pragma once
// What the account forms do at their ends: a message in the one-button dialog, and the return
// to the main scene with the login stored.

#include <string>
#include <string_view>

#include "core/StoredRecords.h"

namespace ts {

class Engine;

inline constexpr std::string_view kMainSceneName = "GameMainScene";
inline constexpr float kLinkedToastSeconds = 5.0f;

// The one-button dialog under "DialogCanvas" with `text` (a form check or the server's message).
void ShowFormMessage(std::string_view text);
// Stores the login, loads the main scene and, when `toast` is not empty, shows it there once
// the main scene is up (for `seconds`, or the toast's default when 0).
void FinishLogin(Engine& engine, const LoginResultBean& login, std::string toast, float seconds = 0);

}  // namespace ts

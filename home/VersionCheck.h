#pragma once
// The update decision of the start-up: the app's own version against the latest and the lowest
// version the server still accepts.
//
// Versions compare as the numbers their digits make once the dots are deleted ("1.2.10" is 1210,
// newer than "1.3.0", 130), so release names must be chosen to compare well that way. A version
// the server leaves out means no update; one that is not made of digits and dots (or too long to
// be a number) cannot be compared and means no update either.

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/StoredRecords.h"

namespace ts {

enum class CheckUpdateTips {
    tips = 0,     // an update is offered
    need = 1,     // an update is forced
    nothing = 2,  // no update
};

// The digits of a version name read as one number: "1.0.5" → 105; none for an empty name, one
// with other characters, or more than 18 digits.
std::optional<std::int64_t> VersionNumber(std::string_view version);

// need when the app is older than VersionMinAndroid, else tips when it is older than Version,
// else nothing.
CheckUpdateTips CheckUpdate(const AppInformationResp& info, std::string_view appVersion);

}  // namespace ts

/*
 * Reads version names as whole numbers and ranks the app's against two from the server.
 * CheckUpdate needs all three numbers; if one cannot be read, it logs the names and reports no
 * update.
 */
#include "home/VersionCheck.h"

#include <string>

#include "engine/Log.h"

namespace ts {

std::optional<std::int64_t> VersionNumber(std::string_view version) {
    std::int64_t number = 0;
    int digits = 0;
    for (char c : version) {
        if (c == '.') continue;
        // Eighteen digits always fit in 64 signed bits, while nineteen may not. Leading zeros
        // count towards the limit.
        if (c < '0' || c > '9' || ++digits > 18) return std::nullopt;
        number = number * 10 + (c - '0');
    }
    // Catches names made only of dots as well as empty ones.
    if (digits == 0) return std::nullopt;
    return number;
}

CheckUpdateTips CheckUpdate(const AppInformationResp& info, std::string_view appVersion) {
    if (info.VersionMinAndroid.empty() || info.Version.empty()) return CheckUpdateTips::nothing;
    const auto latest = VersionNumber(info.Version);
    const auto lowest = VersionNumber(info.VersionMinAndroid);
    const auto app = VersionNumber(appVersion);
    if (!latest || !lowest || !app) {
        Log::Warning("version names that are not digits and dots cannot be compared: \"" + info.Version +
                     "\", \"" + info.VersionMinAndroid + "\", \"" + std::string(appVersion) + "\"");
        return CheckUpdateTips::nothing;
    }
    Log::Debug("Version = " + std::to_string(*latest) + "  VersionMinAndroid = " + std::to_string(*lowest) +
               " AppVersion = " + std::to_string(*app) + " ");
    // The lowest version is tested first: an app at 100 with lowest 110 and latest 120 meets both
    // conditions and must get the forced answer.
    if (*app < *lowest) return CheckUpdateTips::need;
    if (*app < *latest) return CheckUpdateTips::tips;
    return CheckUpdateTips::nothing;
}

}  // namespace ts

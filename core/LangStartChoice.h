#pragma once
// LangStartChoice: the language chosen at start-up, once the server's list of enabled languages
// has arrived.
//
// On the first choice on a device the device locale decides ("en_GB" matches an enabled
// "en-GB"); a device without a locale asks the server for the country of its internet address
// and the caller hands the answer to OnAttribution. Either way a match switches the language,
// and an answer, matching or not, ends the first choice; a failed country lookup leaves it
// pending for the next start. Later starts re-apply the stored language when it is still
// enabled.
//
// The preference store and the language manager are reached through the seams, so the choice
// runs the same against the real store, the manager component and test recorders.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ts {

class Engine;

// The device's locale as the platform names it ("en_GB" or "en-GB"), or none; found among the
// engine's services. The game's reads the platform's device (engine/platform/DeviceInfo).
struct DeviceLocaleProvider {
    std::function<std::optional<std::string>()> locale;
};

struct LangStartSeams {
    std::function<bool()> IsFirstGetLanguage;                      // "FirstGetLanguage" is 1
    std::function<void(bool firstGetOk)> FirstGetLanguageSuccess;  // true: writes 0
    std::function<std::string()> GetLanguageSetting;               // "Language-setting"
    std::function<void(const std::string& code)> ChangeLanguage;   // the language manager's
};

class LangStartChoice {
public:
    enum class Next {
        Done,            // nothing more to do
        AskAttribution,  // post the attribution request and hand its answer to OnAttribution
    };

    // `enabledLangs` are the `Lang` codes of the enabled-language list, `deviceLocale` the
    // result of GetDevicesCurrentLanguage().
    static Next OnEnabledLanguages(const std::vector<std::string>& enabledLangs,
                                   const std::optional<std::string>& deviceLocale,
                                   const LangStartSeams& seams);

    // The attribution answer: `ok` false for a failed request, `countryCode` absent for an
    // empty answer.
    static void OnAttribution(const std::vector<std::string>& enabledLangs, bool ok,
                              const std::optional<std::string>& countryCode, const LangStartSeams& seams);

    // The device locale from `engine`'s DeviceLocaleProvider, or none: without a provider, and
    // when it gives an empty text or fails.
    static std::optional<std::string> GetDevicesCurrentLanguage(const Engine& engine);
};

}  // namespace ts

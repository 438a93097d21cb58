/*
 * Picks the language a start begins with from the enabled codes. OnEnabledLanguages uses the
 * stored code on later starts and the device locale on the first; without a locale it returns
 * AskAttribution, and the caller brings the country answer to OnAttribution. Preferences and the
 * language switch are reached only through the seams.
 */
#include "core/LangStartChoice.h"

#include <algorithm>
#include <exception>

#include "engine/Log.h"
#include "engine/core/Engine.h"

namespace ts {
namespace {

bool IsEnabled(const std::vector<std::string>& enabledLangs, const std::string& code) {
    return std::find(enabledLangs.begin(), enabledLangs.end(), code) != enabledLangs.end();
}

}  // namespace

LangStartChoice::Next LangStartChoice::OnEnabledLanguages(const std::vector<std::string>& enabledLangs,
                                                          const std::optional<std::string>& deviceLocale,
                                                          const LangStartSeams& seams) {
    if (!seams.IsFirstGetLanguage()) {
        const auto stored = seams.GetLanguageSetting();
        if (IsEnabled(enabledLangs, stored)) seams.ChangeLanguage(stored);
        return Next::Done;
    }
    // Leaves before FirstGetLanguageSuccess, so the first choice stays open until OnAttribution
    // gets an answer.
    if (!deviceLocale || deviceLocale->empty()) return Next::AskAttribution;

    std::string code = *deviceLocale;
    // Only the separator is adapted; the comparison is exact, so "en_GB" finds "en-GB" but "en_gb"
    // does not.
    std::replace(code.begin(), code.end(), '_', '-');
    if (IsEnabled(enabledLangs, code)) {
        seams.ChangeLanguage(code);
        Log::Debug("设置为系统语言->" + code);
    }
    seams.FirstGetLanguageSuccess(true);
    return Next::Done;
}

void LangStartChoice::OnAttribution(const std::vector<std::string>& enabledLangs, bool ok,
                                    const std::optional<std::string>& countryCode,
                                    const LangStartSeams& seams) {
    if (!ok || !countryCode) {
        Log::Debug("IP所属国家-> 查询失败");
        return;
    }
    Log::Debug("IP所属国家->" + *countryCode);
    if (IsEnabled(enabledLangs, *countryCode)) {
        seams.ChangeLanguage(*countryCode);
        Log::Debug("设置为IP所属国语言->" + *countryCode);
    }
    seams.FirstGetLanguageSuccess(true);
}

std::optional<std::string> LangStartChoice::GetDevicesCurrentLanguage(const Engine& engine) {
    const DeviceLocaleProvider* provider = engine.services().Find<DeviceLocaleProvider>();
    if (!provider || !provider->locale) return std::nullopt;
    // An exception from the provider becomes "no locale", so start-up can go on with the country
    // lookup.
    try {
        auto locale = provider->locale();
        if (locale && locale->empty()) return std::nullopt;
        return locale;
    } catch (const std::exception& error) {
        Log::Error(std::string("device locale: ") + error.what());
        return std::nullopt;
    }
}

}  // namespace ts

/*
 * Checks how the language is chosen at start from the enabled codes, the device locale and the
 * stored setting. OnEnabledLanguages runs first and either finishes the choice or answers that the
 * country has to be asked for; OnAttribution then takes that answer. Both act through callbacks,
 * here backed by a Device that holds the state and records changes. The last test covers reading
 * the locale from a provider service in the engine.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/LangStartChoice.h"
#include "engine/core/Engine.h"

namespace ts {
namespace {

// The preference store and language manager as the choice sees them, recording what it does.
struct Device {
    // True means that no first choice has been completed yet, so a new Device behaves like a first
    // start.
    bool firstGetLanguage = true;
    std::string languageSetting = "en-GB";
    std::vector<std::string> changes;

    // The callbacks capture this, so the Device must outlive the returned seams. Designated
    // initialisers have to follow the order in which LangStartSeams declares its members.
    LangStartSeams Seams() {
        return {
            .IsFirstGetLanguage = [this] { return firstGetLanguage; },
            .FirstGetLanguageSuccess = [this](bool ok) { firstGetLanguage = !ok; },
            .GetLanguageSetting = [this] { return languageSetting; },
            .ChangeLanguage =
                [this](const std::string& code) {
                    // The code is recorded and also stored, so a later GetLanguageSetting sees the
                    // new language as it would with a real store.
                    changes.push_back(code);
                    languageSetting = code;
                },
        };
    }
};

const std::vector<std::string> kEnabled = {"en-GB", "zh-CN", "hi-IN"};

TEST(LangStartChoiceTest, FirstStartWithADeviceLocale) {
    struct Case {
        const char* locale;
        std::vector<std::string> changes;
    };
    // The locale's underscore is matched as a hyphen: "en_GB" selects "en-GB". The whole code has
    // to match, so "zh" does not select "zh-CN".
    const Case cases[] = {
        {"en_GB", {"en-GB"}}, {"zh_CN", {"zh-CN"}},
        {"hi-IN", {"hi-IN"}}, {"en_US", {}},  // not enabled: nothing changes, but the first choice is over
        {"zh", {}},
    };
    for (const auto& c : cases) {
        // The call clears the first-start flag, so each case needs its own Device.
        Device device;
        EXPECT_EQ(LangStartChoice::OnEnabledLanguages(kEnabled, std::string(c.locale), device.Seams()),
                  LangStartChoice::Next::Done);
        EXPECT_EQ(device.changes, c.changes) << c.locale;
        EXPECT_FALSE(device.firstGetLanguage) << c.locale;
    }
}

TEST(LangStartChoiceTest, FirstStartWithoutALocaleAsksForTheCountry) {
    // A missing locale and an empty one have to be treated alike.
    for (const auto& locale : {std::optional<std::string>(), std::optional<std::string>("")}) {
        Device device;
        EXPECT_EQ(LangStartChoice::OnEnabledLanguages(kEnabled, locale, device.Seams()),
                  LangStartChoice::Next::AskAttribution);
        EXPECT_TRUE(device.changes.empty());
        // The flag stays set while the answer is pending, so a start that ends here makes the
        // first choice again next time.
        EXPECT_TRUE(device.firstGetLanguage);
    }

    struct Case {
        bool ok;
        std::optional<std::string> country;
        std::vector<std::string> changes;
        bool stillFirst;
    };
    // An answer that arrives ends the first choice even when it is no enabled code: "IN" changes
    // nothing yet clears the flag.
    const Case cases[] = {
        {false, std::nullopt, {}, true},  // failed: tried again at the next start
        {true, std::nullopt, {}, true},   // empty answer: the same
        {true, "zh-CN", {"zh-CN"}, false},
        {true, "IN", {}, false},
    };
    for (const auto& c : cases) {
        Device device;
        LangStartChoice::OnAttribution(kEnabled, c.ok, c.country, device.Seams());
        EXPECT_EQ(device.changes, c.changes);
        EXPECT_EQ(device.firstGetLanguage, c.stillFirst);
    }
}

TEST(LangStartChoiceTest, LaterStartsReapplyAnEnabledStoredLanguage) {
    Device device;
    device.firstGetLanguage = false;
    device.languageSetting = "zh-CN";
    // With the first choice over, the device locale en_GB is ignored and the stored zh-CN is
    // applied again.
    EXPECT_EQ(LangStartChoice::OnEnabledLanguages(kEnabled, std::string("en_GB"), device.Seams()),
              LangStartChoice::Next::Done);
    EXPECT_EQ(device.changes, (std::vector<std::string>{"zh-CN"}));

    device.changes.clear();
    // A stored language that is no longer enabled is not applied, and no other one is picked for
    // it.
    device.languageSetting = "fr-FR";
    EXPECT_EQ(LangStartChoice::OnEnabledLanguages(kEnabled, std::nullopt, device.Seams()),
              LangStartChoice::Next::Done);
    EXPECT_TRUE(device.changes.empty());
}

TEST(LangStartChoiceTest, DeviceLocaleProvider) {
    Engine engine;
    // Providing the service again replaces the earlier provider, which lets one engine serve all
    // the cases below.
    auto provide = [&](std::function<std::optional<std::string>()> locale) {
        engine.services().Provide<DeviceLocaleProvider>(
            std::make_unique<DeviceLocaleProvider>(DeviceLocaleProvider{std::move(locale)}));
    };
    EXPECT_EQ(LangStartChoice::GetDevicesCurrentLanguage(engine), std::nullopt);
    provide([] { return std::optional<std::string>("pt_BR"); });
    EXPECT_EQ(LangStartChoice::GetDevicesCurrentLanguage(engine), "pt_BR");
    provide([] { return std::optional<std::string>(""); });
    EXPECT_EQ(LangStartChoice::GetDevicesCurrentLanguage(engine), std::nullopt);
    // A provider that throws must count as having no locale, so the exception may not reach the
    // caller.
    provide([]() -> std::optional<std::string> { throw std::runtime_error("no locale service"); });
    EXPECT_EQ(LangStartChoice::GetDevicesCurrentLanguage(engine), std::nullopt);
}

}  // namespace
}  // namespace ts

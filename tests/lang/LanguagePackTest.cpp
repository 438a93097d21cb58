// The shipped workbook StreamingAssets/LanguagePack.xlsx, as the build made it: it loads, lists
// the six languages with English as the default, and every key the screens use has a text in
// every language with the placeholders the screen fills.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "core/FileUtils.h"
#include "core/LangConst.h"
#include "tests/lang/BuildDir.h"

namespace ts {
namespace {

// The order is that of the workbook's header, and the first code is the default language. The list
// is compared as a whole, so a reordered column fails too.
const std::vector<std::string> kLanguages = {"en-GB", "zh-CN", "es-ES", "pt-BR", "hi-IN", "id-ID"};

// Every key the screens look up, with the number of placeholders the screen fills ({0} .. {n-1}).
const std::map<std::string, int> kKeys = {
    {"10001", 0}, {"10047", 0}, {"10050", 1}, {"10051", 1}, {"10055", 1}, {"10058", 1}, {"10060", 1},
    {"19001", 0}, {"19002", 0}, {"19003", 0}, {"19601", 0}, {"19602", 0}, {"19603", 0}, {"19604", 0},
    {"19605", 0}, {"19606", 0}, {"19607", 0}, {"19608", 0}, {"19609", 0}, {"19610", 0}, {"19611", 0},
    {"19612", 0}, {"19613", 0}, {"19614", 0}, {"19615", 0}, {"19616", 0}, {"19617", 0}, {"19618", 0},
    {"19619", 0}, {"19620", 0}, {"19621", 0}, {"19622", 0}, {"19623", 0}, {"19624", 0}, {"19625", 0},
    {"19626", 0}, {"19627", 0}, {"19628", 0}, {"10061", 0}, {"10062", 0}, {"10064", 1}, {"10065", 2},
    {"10070", 1}, {"10071", 2}, {"10072", 1}, {"10073", 1}, {"10075", 0}, {"10076", 0}, {"10083", 0},
    {"10084", 0}, {"10094", 1}, {"10095", 0}, {"10096", 1}, {"10097", 0}, {"10098", 0}, {"10099", 0},
    {"10100", 0}, {"10101", 0}, {"10102", 0}, {"10103", 0}, {"10104", 0}, {"10105", 0}, {"10115", 0},
    {"10129", 0}, {"10158", 0}, {"10161", 0}, {"10162", 0}, {"10163", 2}, {"10164", 2}, {"10165", 2},
    {"10166", 2}, {"10167", 0}, {"10168", 0}, {"10169", 0}, {"10170", 0}, {"10172", 0}, {"10173", 1},
    {"10177", 0}, {"10178", 0}, {"10179", 0}, {"10180", 0}, {"10181", 0}, {"10182", 0}, {"10185", 1},
    {"10186", 0}, {"10187", 0}, {"10188", 0}, {"10189", 0}, {"10190", 0}, {"10192", 0}, {"10194", 0},
    {"10198", 1}, {"10199", 0}, {"10200", 1}, {"10212", 1}, {"10214", 0}, {"10215", 0}, {"10216", 1},
    {"10218", 0}, {"10219", 1}, {"10220", 0}, {"10221", 0}, {"10227", 0}, {"10232", 1}, {"10233", 1},
    {"10235", 1}, {"10236", 1}, {"10247", 0}, {"10254", 0}, {"10255", 1}, {"10256", 0}, {"10270", 0},
    {"10271", 0}, {"10272", 0}, {"10278", 0}, {"10281", 1}, {"10283", 1}, {"10291", 0}, {"10301", 0},
    {"10302", 0}, {"10303", 0}, {"10304", 0}, {"10305", 0}, {"10311", 1}, {"10312", 0}, {"10316", 1},
    {"10317", 0}, {"10318", 0}, {"10321", 1}, {"10322", 1}, {"10326", 1}, {"10333", 0}, {"10334", 0},
    {"10335", 0}, {"10336", 0}, {"10337", 1}, {"10338", 1}, {"10339", 2}, {"10341", 1}, {"10342", 1},
    {"10347", 1}, {"10350", 0}, {"19680", 0}, {"19701", 0}, {"19702", 0}, {"19703", 0}, {"19704", 0},
    {"19705", 0}, {"19706", 0}, {"19707", 0}, {"19708", 0}, {"19709", 0}, {"19710", 0}, {"19711", 0},
    {"19712", 0}, {"19750", 0}, {"19751", 0}, {"19752", 0}, {"19753", 0}, {"19754", 0}, {"19755", 0},
    {"19756", 0}, {"19757", 0}, {"19801", 0}, {"19802", 0}, {"19803", 0}, {"19804", 0}, {"19805", 0},
    {"19806", 0}, {"19807", 0}, {"19808", 0}, {"19809", 0}, {"19810", 0}, {"19811", 0}, {"19911", 0},
    {"19912", 0}, {"19913", 0}, {"19914", 0}, {"19915", 0}, {"19916", 0}, {"19917", 0}, {"19918", 0},
    {"19919", 0}, {"19920", 0}, {"19921", 0}, {"19922", 0}, {"19923", 0}, {"19924", 0}, {"19925", 0},
    {"19940", 0}, {"19941", 0}, {"19942", 0}, {"19943", 0}, {"19944", 0}, {"19945", 0}, {"19946", 0},
    {"19947", 0}, {"20102", 0}, {"20103", 0}, {"20104", 0}, {"20105", 0}, {"20106", 0}, {"20107", 0},
    {"20108", 0}, {"20109", 0}, {"20110", 0}, {"20111", 0}, {"20112", 0}, {"20113", 0}, {"20114", 0},
    {"19947", 0}, {"20151", 0}, {"20152", 0}, {"20153", 0}, {"20154", 0}, {"20155", 0}, {"20156", 0},
    {"20157", 0}, {"20158", 0}, {"20159", 0}, {"20160", 0}, {"20161", 0}, {"20162", 0}, {"20163", 0},
    {"20164", 0}, {"19947", 0}, {"20001", 0}, {"20002", 0}, {"20003", 0}, {"20004", 0}, {"20005", 0},
    {"20006", 0}, {"20007", 0}, {"20008", 0}, {"20010", 0}, {"19947", 0}, {"20151", 0}, {"20152", 0},
    {"20153", 0}, {"20154", 0}, {"20155", 0}, {"20156", 0}, {"20157", 0}, {"20158", 0}, {"20159", 0},
    {"20160", 0}, {"20161", 0}, {"20162", 0}, {"20163", 0}, {"20164", 0}, {"20051", 0}, {"20052", 0},
    {"20053", 0}, {"20054", 0}, {"20055", 0}, {"20056", 0}, {"20057", 0}, {"20058", 0}, {"20059", 0},
    {"20060", 0}, {"20061", 0}, {"20062", 0}, {"20063", 0}, {"19947", 0}, {"20201", 0}, {"20202", 0},
    {"20203", 0}, {"20204", 0}, {"20205", 0}, {"20206", 0}, {"20207", 0}, {"20208", 0}, {"20209", 0},
    {"20210", 0}, {"20211", 0}, {"20212", 0}, {"20213", 0}, {"20214", 0}, {"20215", 0}, {"20216", 0},
    {"20217", 0}, {"20218", 0}, {"20219", 0}, {"20220", 0}, {"20221", 0}, {"20222", 0}, {"20223", 0},
    {"20224", 0}, {"20225", 0}, {"20226", 0}, {"20227", 0}, {"20228", 0}, {"20229", 0}, {"20230", 0},
    {"20231", 0}, {"20151", 0}, {"20152", 0}, {"20153", 0}, {"20154", 0}, {"20155", 0}, {"20156", 0},
    {"20157", 0}, {"20158", 0}, {"20159", 0}, {"20160", 0}, {"20161", 0}, {"20162", 0}, {"20163", 0},
    {"20164", 0}, {"20251", 0}, {"20252", 0}, {"20253", 0}, {"20254", 0}, {"20255", 0}, {"20256", 0},
    {"20257", 0}, {"20258", 0}, {"20259", 0}, {"20260", 0}, {"20261", 0}, {"20262", 0}, {"19756", 0},
    {"19757", 0}, {"19801", 0}, {"19802", 0}, {"19803", 0}, {"19804", 0}, {"19805", 0}, {"19806", 0},
    {"19807", 0}, {"19808", 0}, {"19809", 0}, {"19810", 0}, {"19811", 0}, {"19911", 0}, {"19912", 0},
    {"19913", 0}, {"19914", 0}, {"19915", 0}, {"19916", 0}, {"19917", 0}, {"19918", 0}, {"19919", 0},
    {"19920", 0}, {"19921", 0}, {"19922", 0}, {"19923", 0}, {"19924", 0}, {"19925", 0}, {"19940", 0},
    {"19941", 0}, {"19942", 0}, {"19943", 0}, {"19944", 0}, {"19945", 0}, {"19946", 0}, {"19947", 0},
};

// The placeholders of a format text, or "bad" for a brace that ordinary string formatting would
// reject or print literally.
std::multiset<std::string> Placeholders(const std::string& text, bool& bad) {
    // Matches an opening brace, one or more digits and a closing brace, as in "{0}" or "{12}". It
    // is static so that the pattern is compiled once for the many texts checked.
    static const std::regex placeholder(R"(\{(\d+)\})");
    // A multiset keeps repeats: a text with "{0}" twice gives two entries and so does not equal an
    // expected single "{0}".
    std::multiset<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it) {
        found.insert(it->str());
    }
    // With the well-formed placeholders taken out, a brace that is left belongs to none. "{0} of
    // {x}" leaves " of {x}" and is bad; "{{0}}" leaves "{}" and is bad as well.
    const auto rest = std::regex_replace(text, placeholder, "");
    bad = rest.find_first_of("{}") != std::string::npos;
    return found;
}

// The workbook is loaded once for the whole suite, since the tests only read its texts. The one
// thing a test changes is the selected language, and the test that does so selects it before each
// lookup that depends on it.
class LanguagePackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Other suites in the same program may have left a table behind, and a table that is
        // already built would not be replaced by this load.
        LangConst::Reset();
        const auto bytes =
            FileUtils::GetFileBytes(test::BuildDir() + "/assets/StreamingAssets/LanguagePack.xlsx");
        // An unreadable or missing file gives no bytes and is not passed on. The result is kept
        // here instead of being asserted, and each test starts by asserting it, so a failed load
        // shows up as a failure in every one of them.
        loaded = !bytes.empty() && LangConst::LoadWorkbook(bytes).ok();
    }
    static void TearDownTestSuite() { LangConst::Reset(); }
    // GoogleTest makes a new fixture object for each test, so the result has to be static to be
    // seen by all of them.
    static inline bool loaded = false;
};

TEST_F(LanguagePackTest, ListsTheSixLanguagesWithEnglishFirst) {
    ASSERT_TRUE(loaded);
    EXPECT_EQ(LangConst::langKeys(), kLanguages);
    // The header alone puts a code into langKeys, while LangMaps holds a language only when it has
    // texts. Both have to be checked to know that a column is filled.
    for (const auto& language : kLanguages) EXPECT_EQ(LangConst::LangMaps().count(language), 1u) << language;
}

TEST_F(LanguagePackTest, EveryKeyHasATextInEveryLanguageWithTheRightPlaceholders) {
    ASSERT_TRUE(loaded);
    // kKeys repeats some keys, such as 19947. A std::map built from a list keeps the first entry
    // of equal keys, so each key is checked once, and a different count in a later repeat would
    // have no effect.
    for (const auto& [key, count] : kKeys) {
        std::multiset<std::string> expected;
        // A count of 2 expects exactly "{0}" and "{1}", and a count of 0 expects none. Their order
        // in the text does not matter, as languages may place them differently.
        for (int i = 0; i < count; ++i) expected.insert("{" + std::to_string(i) + "}");
        for (const auto& language : kLanguages) {
            // at() throws if the language has no map, which fails the test instead of creating an
            // empty map.
            const auto& texts = LangConst::LangMaps().at(language);
            const auto it = texts.find(key);
            // This must be an ASSERT, because the lines below use the iterator and there is no
            // text to look at when the key is missing.
            ASSERT_NE(it, texts.end()) << key << " has no " << language << " text";
            EXPECT_FALSE(it->second.empty()) << key << " " << language;
            // The first character that is not blank has to be at position 0. An empty text gives
            // npos and fails here too.
            EXPECT_EQ(it->second.find_first_not_of(" \t\n"), 0u) << key << " " << language << " starts blank";
            bool bad = false;
            // Placeholders also sets bad, so it has to run before the check for stray braces
            // below.
            EXPECT_EQ(Placeholders(it->second, bad), expected)
                << key << " " << language << ": " << it->second;
            EXPECT_FALSE(bad) << key << " " << language << " has a stray brace: " << it->second;
        }
    }
}

// The opposite check to the test above: together they require each language to hold exactly the
// keys of kKeys. A key added to the workbook therefore also needs an entry in that list, and a key
// dropped from the list has to leave the workbook.
TEST_F(LanguagePackTest, HoldsNoKeysBeyondTheOnesInUse) {
    ASSERT_TRUE(loaded);
    for (const auto& language : kLanguages) {
        for (const auto& [key, text] : LangConst::LangMaps().at(language)) {
            EXPECT_EQ(kKeys.count(key), 1u) << language << " has an unused key " << key;
        }
    }
}

TEST_F(LanguagePackTest, LooksUpThroughTheLanguageSetting) {
    ASSERT_TRUE(loaded);
    LangConst::ChangeLanguage("zh-CN");
    EXPECT_EQ(LangConst::GetValue("10129"), "提示");
    // French is not in the workbook, so the lookup has to give the English text.
    LangConst::ChangeLanguage("fr-FR");
    EXPECT_EQ(LangConst::GetValue("10129"), "Notice");
    // The text has to begin with its numbered first line, so nothing may be put in front of it
    // when the workbook is built.
    EXPECT_EQ(LangConst::GetValue("10200").find("1. "), 0u);
    EXPECT_NE(LangConst::GetValue("10200").find('\n'), std::string::npos);  // line breaks survive the build
}

}  // namespace
}  // namespace ts

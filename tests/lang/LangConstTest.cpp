/*
 * Checks the text table behind LangConst: how rows become one map per language, how a key falls
 * back when a language lacks it, and what is reported before anything is loaded. Tests fill the
 * table with SetDataRow or LoadWorkbook, select a language through ChangeLanguage with the engine,
 * then read texts back. The table and the selection are static state that outlives a fixture
 * object, so the fixture resets them around each test. Selected codes also reach a writer service
 * in the engine, which the fixture records.
 */
#include <gtest/gtest.h>

#include "core/LangConst.h"
#include "core/XlsxWriter.h"
#include "engine/core/Engine.h"

namespace ts {
namespace {

class LangConstTest : public ::testing::Test {
protected:
    void SetUp() override {
        LangConst::Reset();
        // This stands in for the preference store: the writer captures the fixture and appends to
        // stored, so a test can compare the exact sequence of written codes.
        engine.services().Provide<LanguageSettingWriter>(std::make_unique<LanguageSettingWriter>(
            LanguageSettingWriter{[this](const std::string& code) { stored.push_back(code); }}));
    }
    void TearDown() override { LangConst::Reset(); }
    // Selects and stores, as the language manager does.
    void ChangeLanguage(const std::string& code) { LangConst::ChangeLanguage(engine, code); }

    Engine engine;
    std::vector<std::string> stored;  // every write of "Language-setting"
};

// The first row is a title and the second the header, whose codes start in the second column. The
// first code, en-GB, is the default language. Text rows follow, with the key in the first cell.
const XlsxRows kTable = {
    {"Texts"},
    {"", "en-GB", "zh_CN", "es-ES"},
    {"10051", "${0}", "{0}美元", "{0} $"},
    {"10129", "Tip"},                      // short row: only the default text
    {"   ", "spaces-only key", "x", "y"},  // skipped
    {"", "empty key", "x", "y"},           // skipped
    {"10200", "Rules", "规则"},            // no Spanish text
    {" 10201", "untrimmed key", "a", "b"},
};

TEST_F(LangConstTest, LookupFallbacks) {
    LangConst::SetDataRow(kTable);
    ASSERT_EQ(LangConst::langKeys(), (std::vector<std::string>{"en-GB", "zh_CN", "es-ES"}));
    struct Case {
        const char* language;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"en-GB", "10051", "${0}"},        {"zh_CN", "10051", "{0}美元"},
        {"fr-FR", "10051", "${0}"},   // not in the table: the default column
        {"zh_CN", "10129", "Tip"},    // only in the default column
        {"es-ES", "10200", "Rules"},  // row too short for Spanish
        {"zh_CN", "10200", "规则"},        {"zh_CN", "   ", "[N/A:   ]"},
        {"zh_CN", "", "[N/A:]"},           {"zh_CN", "99999", "[N/A:99999]"},
        {"zh_CN", "10201", "[N/A:10201]"},  // keys are taken as they stand
        {"zh_CN", " 10201", "a"},
    };
    // ChangeLanguage runs for each case, so no case leans on the selection left by the one before
    // it.
    for (const auto& c : cases) {
        ChangeLanguage(c.language);
        EXPECT_EQ(LangConst::GetValue(c.key), c.text) << c.language << " " << c.key;
    }
    // The last case selects zh_CN, so that must be the latest write.
    EXPECT_EQ(stored.back(), "zh_CN");
}

TEST_F(LangConstTest, UnlistedLanguageIsStoredUnchangedAndSelectsTheDefault) {
    LangConst::SetDataRow(kTable);
    ChangeLanguage("zh_CN");
    ChangeLanguage("pt-BR");
    // The writer gets the code as it was asked for, pt-BR, and not the en-GB that is used in its
    // place.
    EXPECT_EQ(stored, (std::vector<std::string>{"zh_CN", "pt-BR"}));
    ASSERT_NE(LangConst::CurLanguage(), nullptr);
    // Comparing addresses shows that the current language points into the loaded maps and is not a
    // copy with equal texts.
    EXPECT_EQ(LangConst::CurLanguage(), &LangConst::LangMaps().at("en-GB"));
}

TEST_F(LangConstTest, BeforeLoadingEveryLookupIsNotAvailable) {
    // Without a table the answer is a plain "N/A"; once a table is loaded, a missing key is named,
    // as in "[N/A:99999]".
    EXPECT_EQ(LangConst::GetValue("10051"), "N/A");
    ChangeLanguage("en-GB");
    EXPECT_TRUE(stored.empty());  // no codes loaded: nothing is selected or stored
    EXPECT_EQ(LangConst::DefaultLanguage(), nullptr);
    EXPECT_EQ(LangConst::CurLanguage(), nullptr);
    EXPECT_EQ(LangConst::LabelText("10051"), "N/A");
    // An empty key means a label without text, so it stays empty even while other lookups give
    // "N/A".
    EXPECT_EQ(LangConst::LabelText(""), "");
}

TEST_F(LangConstTest, TablesThatLoadNothing) {
    const XlsxRows empties[] = {
        {},
        {{}, {"", ""}, {""}},
        {{"only a title row"}},            // no header row: no languages
        {{"title"}, {"key column only"}},  // header without codes
    };
    for (const auto& rows : empties) {
        // A table that has been built is kept, so each set of rows needs a fresh start to be
        // tested by itself.
        LangConst::Reset();
        LangConst::SetDataRow(rows);
        ChangeLanguage("en-GB");
        EXPECT_EQ(LangConst::GetValue("10051"), "N/A");
        EXPECT_TRUE(LangConst::LangMaps().empty());
    }
    EXPECT_TRUE(stored.empty());
}

TEST_F(LangConstTest, TheTableIsBuiltOncePerRun) {
    LangConst::SetDataRow(kTable);
    // The second table would give one language and the text "other". The first one stays, so three
    // codes and "${0}" remain.
    LangConst::SetDataRow({{"Texts"}, {"", "xx"}, {"10051", "other"}});
    ChangeLanguage("en-GB");
    EXPECT_EQ(LangConst::GetValue("10051"), "${0}");
    EXPECT_EQ(LangConst::langKeys().size(), 3u);
}

TEST_F(LangConstTest, LanguageWithoutTextsIsListedButFallsBack) {
    // The default column is empty and "hi-IN" has no texts at all.
    LangConst::SetDataRow({{"Texts"}, {"", "en-GB", "id-ID", "hi-IN"}, {"10001", "", "Mulai"}});
    // An empty cell still counts as a text, so en-GB gets a map holding "" for 10001. The row ends
    // before the hi-IN column, so that language gets no map.
    ASSERT_NE(LangConst::DefaultLanguage(), nullptr);
    EXPECT_EQ(LangConst::LangMaps().count("hi-IN"), 0u);
    ChangeLanguage("hi-IN");
    // This differs from a code missing in the header, which selects the default map: a listed
    // language without texts leaves the current one null, and GetValue falls back by itself.
    EXPECT_EQ(LangConst::CurLanguage(), nullptr);
    EXPECT_EQ(LangConst::GetValue("10001"), "");  // the default column's (empty) text
    ChangeLanguage("id-ID");
    EXPECT_EQ(LangConst::GetValue("10001"), "Mulai");
    EXPECT_EQ(LangConst::GetValue("10002"), "[N/A:10002]");
    EXPECT_EQ(stored, (std::vector<std::string>{"hi-IN", "id-ID"}));
}

TEST_F(LangConstTest, DuplicateKeyKeepsTheFirstRow) {
    LangConst::SetDataRow({{"Texts"}, {"", "en-GB"}, {"10001", "first"}, {"10001", "second"}});
    ChangeLanguage("en-GB");
    EXPECT_EQ(LangConst::GetValue("10001"), "first");
}

TEST_F(LangConstTest, LoadsAWorkbookAndSurvivesADamagedOne) {
    auto bytes = XlsxWriter::Write({{"Texts", kTable}});
    ASSERT_TRUE(bytes);
    auto damaged = *bytes;
    // A zip is opened through the end record in its last bytes, which takes 22 bytes when there is
    // no archive comment. Cutting 40 bytes therefore removes it.
    damaged.resize(damaged.size() - 40);
    EXPECT_FALSE(LangConst::LoadWorkbook(damaged));
    ChangeLanguage("zh_CN");
    EXPECT_EQ(LangConst::GetValue("10051"), "N/A");

    // The failed load must not count as the one build of the table, or this intact workbook would
    // be ignored.
    ASSERT_TRUE(LangConst::LoadWorkbook(*bytes));
    ChangeLanguage("zh_CN");
    EXPECT_EQ(LangConst::GetValue("10051"), "{0}美元");
}

TEST_F(LangConstTest, LabelTextAndIconPath) {
    LangConst::SetDataRow(kTable);
    ChangeLanguage("en-GB");
    EXPECT_EQ(LangConst::LabelText(""), "");
    EXPECT_EQ(LangConst::LabelText("10129"), "Tip");
    // The function gets the text already looked up, so "${0}" becomes "${0}!".
    EXPECT_EQ(LangConst::LabelText("10051", [](const std::string& text) { return text + "!"; }), "${0}!");
    EXPECT_EQ(LangConst::IconPath("zh-CN", "", "title"), "zh-CN/title");
    EXPECT_EQ(LangConst::IconPath("zh-CN", "Image/lang", "title"), "Image/lang/zh-CN/title");
}

}  // namespace
}  // namespace ts

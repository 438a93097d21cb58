#pragma once
// LangConst: the localisation table. Every text the player sees is looked up here by a numeric
// key ("10051") in the current language, falling back to the default language.
//
// The table comes from the first worksheet of the workbook "LanguagePack.xlsx" (rows and
// columns from 0):
//   row 0                     free for titles and notes
//   row 1, column 1, 2, ...   language codes ("en-GB", "zh-CN", ...); column 1 is the default
//   rows 2..., column 0       the key (a row with a blank key is skipped)
//   rows 2..., column c >= 1  the key's text in the language of column c
// Texts are format strings with numbered placeholders ({0}, {1}) that callers fill.
//
// State: static, for the whole run. The table is built once (SetDataRow) and never reloaded;
// ChangeLanguage only switches the current language. Before the table is loaded every lookup
// gives "N/A". Main thread only.
//
// The language manager component, label and picture components stand on this class: the
// manager calls ChangeLanguage and raises its change notices, a label shows LabelText(key,
// func), a picture loads IconPath(language, folder, name).

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/XlsxReader.h"
#include "engine/Result.h"

namespace ts {

class Engine;

// Stores a chosen language code as the language setting; found among the engine's services. The
// game stores it as the "Language-setting" preference (UserUtils::SaveLanguageSetting).
struct LanguageSettingWriter {
    std::function<void(const std::string& languageType)> write;
};

class LangConst {
public:
    using LangMap = std::unordered_map<std::string, std::string>;  // key -> text
    using TextFunc = std::function<std::string(const std::string&)>;

    // The texts of the first language column; null until the table is loaded.
    static const LangMap* DefaultLanguage();
    // The texts of the current language; null until a language is chosen, or when the chosen
    // column holds no texts at all.
    static const LangMap* CurLanguage();
    // Language code -> texts, for every column that holds at least one text.
    static const std::unordered_map<std::string, LangMap>& LangMaps();
    // The language codes in header-row order.
    static const std::vector<std::string>& langKeys();

    // The text of `key`: current language, else default language, else "[N/A:" + key + "]";
    // "N/A" while the table is not loaded.
    static std::string GetValue(std::string_view key);

    // Builds the table from the rows of the first worksheet. Does nothing once a language is
    // registered, or when no row holds any text.
    static void SetDataRow(const XlsxRows& rows);

    // Reads the workbook bytes and builds the table from its first worksheet. An unreadable
    // workbook is logged and leaves the table empty (the failure is also returned).
    static Status LoadWorkbook(std::span<const std::uint8_t> bytes);

    // Selects `languageType` (the default column when the table does not list it). Does nothing
    // while no codes are loaded.
    static void ChangeLanguage(const std::string& languageType);
    // The same, and stores the code, unchanged, through the LanguageSettingWriter among `engine`'s
    // services (none: nothing is stored).
    static void ChangeLanguage(Engine& engine, const std::string& languageType);

    // What a text label shows for its key: "" for an empty key, else GetValue(key), passed
    // through `func` when one is set.
    static std::string LabelText(std::string_view key, const TextFunc& func = {});

    // The resource path of a per-language picture: "<lang>/<icon>", or "<folder>/<lang>/<icon>".
    static std::string IconPath(std::string_view langName, std::string_view folderName,
                                std::string_view iconName);

    // Back to the state of a fresh run (tests and tools that load several tables).
    static void Reset();
};

}  // namespace ts

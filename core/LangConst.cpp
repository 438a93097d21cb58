/*
 * Builds one key-to-text map per language from worksheet rows and answers lookups from them.
 * LoadWorkbook decodes the bytes and passes the rows to SetDataRow, ChangeLanguage picks a code,
 * and GetValue tries the picked map before the default one. All of them share the static Table
 * behind State(), which has no lock. The table must be loaded before a language is chosen, because
 * ChangeLanguage returns at once while there are no codes.
 */
#include "core/LangConst.h"

#include <algorithm>
#include <optional>

#include "engine/Log.h"
#include "engine/core/Engine.h"

namespace ts {
namespace {

struct Table {
    std::optional<LangConst::LangMap> defaultLanguage;
    // May name a listed code without an entry in langMaps; CurLanguage then gives null and
    // GetValue uses the default texts.
    std::optional<std::string> currentCode;  // the code whose map is current
    std::unordered_map<std::string, LangConst::LangMap> langMaps;
    std::vector<std::string> langKeys;
};

Table& State() {
    static Table table;
    return table;
}

bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    });
}

}  // namespace

const LangConst::LangMap* LangConst::DefaultLanguage() {
    const auto& state = State();
    return state.defaultLanguage ? &*state.defaultLanguage : nullptr;
}

const LangConst::LangMap* LangConst::CurLanguage() {
    const auto& state = State();
    if (!state.currentCode) return nullptr;
    const auto it = state.langMaps.find(*state.currentCode);
    return it == state.langMaps.end() ? nullptr : &it->second;
}

const std::unordered_map<std::string, LangConst::LangMap>& LangConst::LangMaps() {
    return State().langMaps;
}

const std::vector<std::string>& LangConst::langKeys() {
    return State().langKeys;
}

std::string LangConst::GetValue(std::string_view key) {
    const auto* defaults = DefaultLanguage();
    if (!defaults) return "N/A";
    const std::string wanted(key);
    if (const auto* current = CurLanguage()) {
        if (const auto it = current->find(wanted); it != current->end()) return it->second;
    }
    if (const auto it = defaults->find(wanted); it != defaults->end()) return it->second;
    return "[N/A:" + wanted + "]";
}

void LangConst::SetDataRow(const XlsxRows& rows) {
    auto& state = State();
    // A filled langMaps marks the table as built. A sheet that yields no texts leaves it empty, so
    // a later call can still build the table.
    if (!state.langMaps.empty()) return;
    const bool anyText = std::any_of(rows.begin(), rows.end(), [](const auto& row) {
        return std::any_of(row.begin(), row.end(), [](const auto& cell) { return !cell.empty(); });
    });
    if (!anyText) return;

    state.langKeys.clear();
    // Column 0 belongs to the keys, so langKeys[i] stands in column i + 1: a header of "key",
    // "en-GB", "zh-CN" gives langKeys[1] = "zh-CN", read from column 2.
    if (rows.size() > 1 && rows[1].size() > 1) state.langKeys.assign(rows[1].begin() + 1, rows[1].end());

    for (std::size_t i = 0; i < state.langKeys.size(); ++i) {
        LangMap texts;
        for (std::size_t r = 2; r < rows.size(); ++r) {
            const auto& row = rows[r];
            // A row may end before this column; its key is then left out of this language's map
            // and found in the default one.
            if (row.empty() || IsBlank(row[0]) || row.size() <= i + 1) continue;
            // Keys are meant to be unique; the first occurrence wins.
            if (!texts.emplace(row[0], row[i + 1]).second && i == 0) {
                // Warned for the first column only, so a repeated row is not reported again for
                // each language.
                Log::Warning("LanguagePack: key " + row[0] + " occurs twice; the later row is ignored");
            }
        }
        // Copied, not moved, because the same texts are registered under their code just below.
        if (i == 0) state.defaultLanguage = texts;
        // A listed language without any text has no map to select; it falls back to the default.
        if (!texts.empty()) state.langMaps.emplace(state.langKeys[i], std::move(texts));
    }
}

Status LangConst::LoadWorkbook(std::span<const std::uint8_t> bytes) {
    auto rows = XlsxReader::ReadFirstSheet(bytes);
    if (!rows) {
        Log::Error("LanguagePack.xlsx: " + rows.error());
        return Fail(rows.error());
    }
    // SetDataRow reports nothing back, so success means that the sheet was readable, not that it
    // gave a table.
    SetDataRow(*rows);
    return {};
}

void LangConst::ChangeLanguage(const std::string& languageType) {
    auto& state = State();
    if (state.langKeys.empty()) return;
    const auto it = std::find(state.langKeys.begin(), state.langKeys.end(), languageType);
    state.currentCode = it == state.langKeys.end() ? state.langKeys.front() : *it;
}

void LangConst::ChangeLanguage(Engine& engine, const std::string& languageType) {
    if (State().langKeys.empty()) return;
    // The writer gets the requested code before the fallback applies: an unlisted "fr-FR" is
    // stored as such while the first column becomes current.
    if (const LanguageSettingWriter* writer = engine.services().Find<LanguageSettingWriter>();
        writer && writer->write)
        writer->write(languageType);
    ChangeLanguage(languageType);
}

std::string LangConst::LabelText(std::string_view key, const TextFunc& func) {
    if (key.empty()) return "";
    auto text = GetValue(key);
    return func ? func(text) : text;
}

std::string LangConst::IconPath(std::string_view langName, std::string_view folderName,
                                std::string_view iconName) {
    std::string path;
    if (!folderName.empty()) {
        path += folderName;
        path += '/';
    }
    path += langName;
    path += '/';
    path += iconName;
    return path;
}

void LangConst::Reset() {
    // Emptying langMaps lets SetDataRow build again. Pointers obtained earlier from CurLanguage or
    // DefaultLanguage must not be used afterwards.
    State() = Table{};
}

}  // namespace ts

/*
 * Turns TOML text and environment variables into one map from dotted key to a value with its
 * origin, and answers typed lookups from that map. Load picks the path and passes the text to
 * Parse, which stores the file's entries first and then lets environment variables replace them,
 * so the lookups need no notion of precedence. The key table drives both passes and decides which
 * names are accepted, which type each must have and which values are masked in the listing.
 * Malformed TOML or a wrong type ends the parse with a failure, while an unknown name is only
 * logged.
 */
#include "engine/platform/Settings.h"

#include <toml++/toml.h>

#include <array>
#include <system_error>

#include "engine/Log.h"
#include "engine/platform/PrivateFiles.h"

namespace ts {
namespace {

// A key must be listed here to be read from the file or the environment. Describe prints in this
// order too.
constexpr std::array kKeys = {
    SettingKey{"server.release_url", SettingType::Text, false},
    SettingKey{"server.debug_url", SettingType::Text, false},
    SettingKey{"server.ca_bundle", SettingType::Path, false},
    SettingKey{"signing.secret", SettingType::Text, true},
    SettingKey{"signing.iv", SettingType::Text, true},
    SettingKey{"signing.des_key", SettingType::Text, true},
    SettingKey{"signin.google_client_id", SettingType::Text, false},
    SettingKey{"signin.facebook_app_id", SettingType::Text, false},
    SettingKey{"signin.google_issuer", SettingType::Text, false},
    SettingKey{"signin.facebook_issuer", SettingType::Text, false},
    SettingKey{"debug.mode", SettingType::Flag, false},
    SettingKey{"debug.localhost_mode", SettingType::Flag, false},
    SettingKey{"debug.log", SettingType::Flag, false},
};

// The match is exact and case-sensitive. The pointer refers to the constant table, so it stays
// valid for the whole run.
const SettingKey* FindKey(std::string_view name) {
    for (const auto& key : kKeys) {
        if (key.name == name) return &key;
    }
    return nullptr;
}

std::string Where(const std::filesystem::path& source, const toml::source_region& region) {
    return source.string() + ":" + std::to_string(region.begin.line);
}

// Lowercases ASCII letters only, so the locale has no effect: "On" gives true, while "2" or "
// true" gives none, which Parse turns into a failure.
std::optional<bool> ParseFlag(std::string_view text) {
    std::string lower;
    for (char c : text) lower.push_back((c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c);
    if (lower == "1" || lower == "true" || lower == "yes" || lower == "on") return true;
    if (lower == "0" || lower == "false" || lower == "no" || lower == "off") return false;
    return std::nullopt;
}

const char* TypeName(SettingType type) {
    switch (type) {
        case SettingType::Text:
            return "a text";
        case SettingType::Path:
            return "a path (text)";
        case SettingType::Flag:
            return "true or false";
    }
    return "";
}

}  // namespace

std::span<const SettingKey> SettingKeys() {
    return kKeys;
}

// For example, "debug.log" becomes "TILESTACK_DEBUG_LOG"; an underscore already in the key stays
// as it is.
std::string SettingEnvironmentName(std::string_view key) {
    std::string name = "TILESTACK_";
    for (char c : key) {
        if (c == '.') c = '_';
        name.push_back((c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c);
    }
    return name;
}

Result<Settings> Settings::Parse(std::string_view text, const std::filesystem::path& source,
                                 const Environment& env) {
    Settings settings;
    toml::table table;
    try {
        // toml++ reports syntax errors here by throwing; the catch turns them into a failed Result
        // so that callers handle one kind of error.
        table = toml::parse(text, source.string());
    } catch (const toml::parse_error& error) {
        const auto& begin = error.source().begin;
        return Fail(source.string() + ":" + std::to_string(begin.line) + ":" + std::to_string(begin.column) +
                    ": " + std::string(error.description()));
    }

    const std::filesystem::path folder = source.parent_path();
    for (const auto& [group, node] : table) {
        const toml::table* section = node.as_table();
        // Every known key has the form group.name, so a plain value at the top level cannot match
        // one and is skipped with a warning.
        if (!section) {
            Log::Warning(Where(source, node.source()) + ": unknown setting \"" + std::string(group.str()) +
                         "\"");
            continue;
        }
        for (const auto& [name, value] : *section) {
            std::string keyName = std::string(group.str()) + "." + std::string(name.str());
            const SettingKey* key = FindKey(keyName);
            if (!key) {
                Log::Warning(Where(source, value.source()) + ": unknown setting \"" + keyName + "\"");
                continue;
            }
            Entry entry{std::string(), Where(source, value.source())};
            if (key->type == SettingType::Flag) {
                auto flag = value.value<bool>();
                // value<bool>() also converts integers, so is_boolean() is what makes `mode = 1`
                // in the file a failure.
                if (!value.is_boolean() || !flag) {
                    return Fail(entry.source + ": " + keyName + " must be " + TypeName(key->type));
                }
                entry.value = *flag;
            } else {
                if (!value.is_string()) {
                    return Fail(entry.source + ": " + keyName + " must be " + TypeName(key->type));
                }
                std::string textValue = **value.as_string();
                // With the source /data/ts/settings.toml, "../ca.pem" becomes /data/ca.pem. The
                // normalisation works on the text alone and does not look at the disk. An empty
                // text stays empty, so that Path() reports none instead of the folder.
                if (key->type == SettingType::Path && !textValue.empty() &&
                    std::filesystem::path(textValue).is_relative()) {
                    textValue = (folder / textValue).lexically_normal().string();
                }
                entry.value = std::move(textValue);
            }
            settings.entries_.insert_or_assign(std::move(keyName), std::move(entry));
        }
    }

    // This pass must follow the file's: insert_or_assign replaces both value and origin, so
    // Describe names the variable that won.
    for (const auto& key : kKeys) {
        std::string variable = SettingEnvironmentName(key.name);
        auto value = env.GetNonEmpty(variable);
        if (!value) continue;
        Entry entry{std::string(), variable};
        if (key.type == SettingType::Flag) {
            // The environment accepts more spellings than the file, such as "yes" or "0". The
            // failure names the variable but not its value.
            auto flag = ParseFlag(*value);
            if (!flag) return Fail(variable + " must be " + TypeName(key.type));
            entry.value = *flag;
        } else {
            // A path from the environment is kept as written; only paths in the file are joined to
            // the file's folder.
            entry.value = std::move(*value);
        }
        settings.entries_.insert_or_assign(std::string(key.name), std::move(entry));
    }
    return settings;
}

Result<Settings> Settings::Load(const std::optional<std::filesystem::path>& file,
                                const std::filesystem::path& dataFolder, const Environment& env) {
    const std::filesystem::path path = file ? *file : dataFolder / "settings.toml";
    std::error_code error;
    // Parsing empty text still runs the environment pass. The error_code overload does not throw,
    // and a failed check returns false, so it counts as a missing file.
    if (!file && !std::filesystem::exists(path, error)) return Parse("", path, env);
    Result<std::string> text = ReadWholeFile(path);
    if (!text) return Fail("settings: " + text.error());
    return Parse(*text, path, env);
}

std::optional<std::string> Settings::Text(std::string_view key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    // A key that holds a flag gives none here, just like a key that is not set.
    if (const auto* text = std::get_if<std::string>(&it->second.value)) return *text;
    return std::nullopt;
}

std::optional<std::filesystem::path> Settings::Path(std::string_view key) const {
    auto text = Text(key);
    // An empty text counts as unset for a path, although Text() returns it as an empty string.
    if (!text || text->empty()) return std::nullopt;
    return std::filesystem::path(*text);
}

std::optional<bool> Settings::Flag(std::string_view key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    if (const bool* flag = std::get_if<bool>(&it->second.value)) return *flag;
    return std::nullopt;
}

bool Settings::DebugMode() const {
#ifdef NDEBUG
    constexpr bool kDebugBuild = false;
#else
    constexpr bool kDebugBuild = true;
#endif
    // An explicit debug.mode wins in both directions; the build type decides only when the key is
    // not set.
    return Flag("debug.mode").value_or(kDebugBuild);
}

std::string Settings::Describe() const {
    std::string lines;
    for (const auto& key : kKeys) {
        auto it = entries_.find(key.name);
        if (it == entries_.end()) continue;
        std::string shown;
        // Secrets are tested first so that their value is never read; even an empty one shows as
        // "<set>".
        if (key.secret) {
            shown = "<set>";
        } else if (const bool* flag = std::get_if<bool>(&it->second.value)) {
            shown = *flag ? "true" : "false";
        } else {
            shown = "\"" + std::get<std::string>(it->second.value) + "\"";
        }
        lines += std::string(key.name) + " = " + shown + " (from " + it->second.source + ")\n";
    }
    return lines;
}

Result<std::optional<std::filesystem::path>> SettingsFileFromArguments(
    std::span<const char* const> arguments) {
    constexpr std::string_view kOption = "--settings";
    std::optional<std::filesystem::path> file;
    // Other arguments are passed over without an error, and when the option is repeated the last
    // file wins.
    for (size_t i = 0; i < arguments.size(); ++i) {
        // A null pointer is read as an empty argument, since a string_view must not be built from
        // null.
        std::string_view argument = arguments[i] ? arguments[i] : "";
        if (argument == kOption) {
            if (i + 1 >= arguments.size() || !arguments[i + 1] || !*arguments[i + 1]) {
                return Fail("--settings needs a file");
            }
            // The increment consumes the file name, so it is not examined as an option itself.
            file = arguments[++i];
        } else if (argument.starts_with(kOption) && argument.size() > kOption.size() &&
                   argument[kOption.size()] == '=') {
            // For "--settings=a.toml" this drops the 10 characters of the option and the "=",
            // leaving "a.toml". Something like "--settingsx" fails the "=" test and is ignored.
            argument.remove_prefix(kOption.size() + 1);
            if (argument.empty()) return Fail("--settings needs a file");
            file = std::filesystem::path(argument);
        }
    }
    return file;
}

}  // namespace ts

/*
 * Keeps preferences in a sorted in-memory map and, for the file store, carries them to and from
 * JSON. The constructor loads the file once; after that reads and writes touch the map alone.
 * Setters and deletions raise a dirty flag when they really change something, and the file store's
 * Save writes the whole map when that flag is set. The flag is cleared after a successful write,
 * so a failed save stays pending.
 */
#include "engine/platform/PreferenceStore.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <limits>
#include <system_error>

#include "engine/Log.h"
#include "engine/platform/PrivateFiles.h"

namespace ts {

std::string MemoryPreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    // A stored integer is not converted to text; the fallback is returned instead.
    if (const auto* text = std::get_if<std::string>(&it->second)) return *text;
    return std::string(fallback);
}

void MemoryPreferenceStore::SetString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::string(value));
    } else if (const auto* text = std::get_if<std::string>(&it->second); text && *text == value) {
        // Writing the same text again leaves the dirty flag as it was, so it causes no file write
        // by itself.
        return;
    } else {
        it->second = std::string(value);
    }
    dirty_ = true;
}

int MemoryPreferenceStore::GetInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (const int* number = std::get_if<int>(&it->second)) return *number;
    return fallback;
}

void MemoryPreferenceStore::SetInt(std::string_view key, int value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
    } else if (const int* number = std::get_if<int>(&it->second); number && *number == value) {
        return;
    } else {
        // Assigning to the variant also replaces a text held under this key.
        it->second = value;
    }
    dirty_ = true;
}

bool MemoryPreferenceStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void MemoryPreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void MemoryPreferenceStore::DeleteAll() {
    // Clearing an empty store is no change and must not cause a save.
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

Status MemoryPreferenceStore::Save() {
    ++saveCount_;
    dirty_ = false;
    return {};
}

std::string FilePreferenceStore::Encode(const Values& values) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    // The map iterates in key order, so equal contents give identical text, e.g. {"A":"x","B":1}
    // and a line end.
    for (const auto& [key, value] : values) {
        // Passing the length keeps zero bytes inside a key, where a C string would stop.
        writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()), true);
        if (const auto* text = std::get_if<std::string>(&value)) {
            writer.String(text->data(), static_cast<rapidjson::SizeType>(text->size()), true);
        } else {
            writer.Int(std::get<int>(value));
        }
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

Result<FilePreferenceStore::Values> FilePreferenceStore::Decode(std::string_view text,
                                                                std::vector<std::string>* dropped) {
    rapidjson::Document document;
    // The flag makes invalid UTF-8 inside strings a parse error rather than letting it through.
    document.Parse<rapidjson::kParseValidateEncodingFlag>(text.data(), text.size());
    if (document.HasParseError()) {
        return Fail(std::string(rapidjson::GetParseError_En(document.GetParseError())) + " at offset " +
                    std::to_string(document.GetErrorOffset()));
    }
    if (!document.IsObject()) return Fail("the top level is not an object");
    Values values;
    for (const auto& member : document.GetObject()) {
        std::string key(member.name.GetString(), member.name.GetStringLength());
        if (member.value.IsString()) {
            // When a key is repeated, the later usable value wins: {"a":1,"a":2} gives 2.
            values.insert_or_assign(std::move(key),
                                    std::string(member.value.GetString(), member.value.GetStringLength()));
        } else if (member.value.IsInt()) {
            // IsInt holds just for whole numbers in int range, so 3000000000 and 1.5 fall to the
            // branch below and are dropped.
            values.insert_or_assign(std::move(key), member.value.GetInt());
        } else if (dropped) {
            dropped->push_back(std::move(key));
        }
    }
    return values;
}

FilePreferenceStore::FilePreferenceStore(std::filesystem::path file) : file_(std::move(file)) {
    std::error_code error;
    // A missing file is normal on a first run, so it leaves the store empty without a warning.
    if (!std::filesystem::exists(file_, error)) return;
    Result<std::string> text = ReadWholeFile(file_);
    if (!text) {
        Log::Warning("Preferences: " + text.error() + "; starting empty");
        return;
    }
    std::vector<std::string> dropped;
    Result<Values> values = Decode(*text, &dropped);
    if (!values) {
        // Keep the damaged file for inspection; the next save would overwrite it otherwise.
        std::filesystem::path aside = file_;
        aside += ".damaged";
        // The error-code form keeps a failed rename from throwing; the log line then leaves out
        // the new name. On POSIX an earlier ".damaged" file is replaced.
        std::filesystem::rename(file_, aside, error);
        Log::Warning("Preferences file " + file_.string() + " is damaged (" + values.error() +
                     "); starting empty" + (error ? "" : ", kept as " + aside.string()));
        return;
    }
    for (const auto& key : dropped) {
        Log::Warning("Preferences: dropped \"" + key + "\", which holds neither a text nor an integer");
    }
    // Filling the map directly leaves the dirty flag clear, so loading alone does not lead to a
    // write.
    mutableValues() = std::move(*values);
}

FilePreferenceStore::~FilePreferenceStore() {
    // Saving has to happen here: once this destructor ends, file_ is gone and the base class knows
    // nothing of the file.
    if (dirty()) (void)Save();
}

Status FilePreferenceStore::Save() {
    if (!dirty()) return {};
    Status status;
    // A bare name such as "prefs.json" has no parent path, and EnsurePrivateFolder rejects an
    // empty one.
    if (file_.has_parent_path()) status = EnsurePrivateFolder(file_.parent_path());
    if (status) status = WriteFileAtomically(file_, Encode(values()));
    if (!status) {
        Log::Error("Preferences not saved: " + status.error());
        // Returning before MarkSaved keeps the changes dirty, so a later Save or the destructor
        // tries again.
        return status;
    }
    MarkSaved();
    return {};
}

}  // namespace ts

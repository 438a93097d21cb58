#pragma once
// The per-app preference store: a small persistent table of texts and integers under text keys.
//
// A key holds one kind of value at a time; setting an integer over a text replaces it. Reading a
// key that is missing, or that holds the other kind, gives the fallback. Reads and writes work on
// memory only; `Save` makes the content durable (the file store also saves when it is destroyed,
// which covers a normal exit). Main thread only.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/Result.h"

namespace ts {

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    virtual std::string GetString(std::string_view key, std::string_view fallback = "") const = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual int GetInt(std::string_view key, int fallback = 0) const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    // Writes pending changes to durable storage; does nothing when nothing changed.
    virtual Status Save() = 0;
};

// A store kept in memory only; the base of the file store and the store of tests.
class MemoryPreferenceStore : public PreferenceStore {
public:
    using Value = std::variant<std::string, int>;
    using Values = std::map<std::string, Value, std::less<>>;

    MemoryPreferenceStore() = default;
    explicit MemoryPreferenceStore(Values values) : values_(std::move(values)) {}

    std::string GetString(std::string_view key, std::string_view fallback = "") const override;
    void SetString(std::string_view key, std::string_view value) override;
    int GetInt(std::string_view key, int fallback = 0) const override;
    void SetInt(std::string_view key, int value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    Status Save() override;

    const Values& values() const { return values_; }
    // Whether anything changed since the last save.
    bool dirty() const { return dirty_; }
    // How many saves were asked for (tests assert that a flow saved).
    int saveCount() const { return saveCount_; }

protected:
    void MarkSaved() { dirty_ = false; }
    Values& mutableValues() { return values_; }

private:
    Values values_;
    bool dirty_ = false;
    int saveCount_ = 0;
};

// The store kept in one JSON file: an object whose members are the keys, with JSON strings for
// texts and JSON integers for integers, e.g. {"Token":"…","FirstInstall":0}. Saved atomically
// with mode 0600. A damaged file (not JSON, cut short, not an object) reads as empty and is kept
// beside the new one as "<file>.damaged"; a member of another JSON type is dropped. Both are
// logged; neither stops the game.
class FilePreferenceStore final : public MemoryPreferenceStore {
public:
    explicit FilePreferenceStore(std::filesystem::path file);
    ~FilePreferenceStore() override;

    Status Save() override;
    const std::filesystem::path& file() const { return file_; }

    // The file's text for `values`, and back. Decoding reports a damaged text as a failure and
    // drops members of other types (naming them in `dropped` when given).
    static std::string Encode(const Values& values);
    static Result<Values> Decode(std::string_view text, std::vector<std::string>* dropped = nullptr);

private:
    std::filesystem::path file_;
};

}  // namespace ts

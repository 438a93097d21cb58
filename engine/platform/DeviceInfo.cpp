/*
 * Supplies a persistent random device identifier and a language tag taken from the environment.
 * SystemDeviceInfo works out the locale once, when constructed, but leaves the identifier until
 * DeviceId is first called, because that may read or write the data folder. A stored identifier is
 * reused only if it passes IsDeviceId; otherwise a new one is generated and saved.
 */
#include "engine/platform/DeviceInfo.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <random>

#include "engine/Encoding.h"
#include "engine/Log.h"
#include "engine/platform/PrivateFiles.h"

namespace ts {
namespace {

// Two digits per byte, so an identifier carries 16 random bytes.
constexpr size_t kDeviceIdDigits = 32;

// Uppercase digits are refused, so ToHex has to produce lowercase or each stored identifier would
// be rejected on the next run.
bool IsDeviceId(std::string_view text) {
    if (text.size() != kDeviceIdDigits) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string RandomDeviceId() {
    std::array<unsigned char, kDeviceIdDigits / 2> bytes{};
    size_t filled = 0;
    // getrandom may deliver fewer bytes than asked for, so each pass continues where the last one
    // stopped.
    while (filled < bytes.size()) {
        ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            // A signal interrupted the call before it delivered anything; try again.
            if (errno == EINTR) continue;
            // Only on kernels without getrandom; random_device reads the same source there.
            std::random_device device;
            for (; filled < bytes.size(); ++filled) bytes[filled] = static_cast<unsigned char>(device());
            break;
        }
        filled += static_cast<size_t>(got);
    }
    return ToHex(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
}

bool IsAsciiAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
char ToLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char ToUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// True for empty text, so callers check the length themselves.
bool AllOf(std::string_view text, bool (*test)(char)) {
    for (char c : text) {
        if (!test(c)) return false;
    }
    return true;
}

}  // namespace

std::string LoadOrCreateDeviceId(const std::filesystem::path& dataFolder) {
    const std::filesystem::path file = dataFolder / "device-id";
    if (Result<std::string> stored = ReadWholeFile(file)) {
        std::string_view text = *stored;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
        if (IsDeviceId(text)) return std::string(text);
        Log::Warning("Device identifier in " + file.string() + " is malformed; making a new one");
    }
    std::string id = RandomDeviceId();
    Status saved = EnsurePrivateFolder(dataFolder);
    // Written only if the folder is ready, so `saved` keeps the first error. A failure is logged
    // and the new identifier is still returned for this run.
    if (saved) saved = WriteFileAtomically(file, id + "\n");
    if (!saved) Log::Error("Device identifier not stored, it will change next run: " + saved.error());
    return id;
}

// Turns "pt_BR.UTF-8" into "pt-BR" and "en" into "en"; "C.UTF-8" loses its codeset and then counts
// as no locale.
std::optional<std::string> LocaleFromPosix(std::string_view name) {
    // language[_territory][.codeset][@modifier]
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return std::nullopt;
    std::string_view language = name.substr(0, name.find_first_of("_-"));
    // Without a separator the language is the whole name, and substr one past its end would throw,
    // hence the size test. A trailing separator, as in "en_", gives an empty region and the plain
    // language.
    std::string_view region = language.size() < name.size() ? name.substr(language.size() + 1) : "";
    if (language.size() < 2 || language.size() > 3 || !AllOf(language, IsAsciiAlpha)) return std::nullopt;
    std::string tag;
    for (char c : language) tag.push_back(ToLower(c));
    if (region.empty()) return tag;
    // A region is two letters or three digits, as in "es_419", which becomes "es-419". Any other
    // region rejects the whole name instead of falling back to the language.
    bool letters = region.size() == 2 && AllOf(region, IsAsciiAlpha);
    bool digits = region.size() == 3 && AllOf(region, IsAsciiDigit);
    if (!letters && !digits) return std::nullopt;
    tag.push_back('-');
    for (char c : region) tag.push_back(ToUpper(c));
    return tag;
}

std::optional<std::string> DeviceLocale(const Environment& env) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // The first variable that is set and not empty decides, even if it yields no locale:
        // LC_ALL=C hides LANG=de_DE.
        if (auto value = env.GetNonEmpty(name)) return LocaleFromPosix(*value);
    }
    return std::nullopt;
}

SystemDeviceInfo::SystemDeviceInfo(std::filesystem::path dataFolder, const Environment& env)
    : dataFolder_(std::move(dataFolder)), locale_(DeviceLocale(env)) {}

const std::string& SystemDeviceInfo::DeviceId() {
    // Empty means not loaded yet. LoadOrCreateDeviceId returns a full identifier even when saving
    // fails, so later calls return the same one without touching the disk.
    if (deviceId_.empty()) deviceId_ = LoadOrCreateDeviceId(dataFolder_);
    return deviceId_;
}

}  // namespace ts

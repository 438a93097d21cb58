/*
 * Looks a variable up in the fixed table if there is one, otherwise in the process environment; an
 * empty table still hides the real variables.
 */
#include "engine/platform/Environment.h"

#include <cstdlib>

namespace ts {

Environment Environment::System() {
    return Environment();
}

Environment Environment::FromMap(std::map<std::string, std::string, std::less<>> values) {
    Environment env;
    env.fixed_ = std::move(values);
    return env;
}

std::optional<std::string> Environment::Get(std::string_view name) const {
    if (fixed_) {
        auto it = fixed_->find(name);
        if (it == fixed_->end()) return std::nullopt;
        return it->second;
    }
    // getenv needs a terminated name, hence the temporary string.
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

std::optional<std::string> Environment::GetNonEmpty(std::string_view name) const {
    auto value = Get(name);
    if (value && value->empty()) return std::nullopt;
    return value;
}

}  // namespace ts

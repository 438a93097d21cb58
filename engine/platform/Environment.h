#pragma once
// Environment: read access to environment variables, either the process's own or a fixed table.
// Services take one instead of calling getenv, so tests describe their environment without
// changing the process's (which would race with other threads and leak between tests).

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ts {

class Environment {
public:
    // The process environment.
    static Environment System();
    // A fixed table; names not in it are unset.
    static Environment FromMap(std::map<std::string, std::string, std::less<>> values);

    // The variable's value; an unset variable is none, a set but empty one is "".
    std::optional<std::string> Get(std::string_view name) const;
    // The value, or none when unset or empty.
    std::optional<std::string> GetNonEmpty(std::string_view name) const;

private:
    Environment() = default;
    std::optional<std::map<std::string, std::string, std::less<>>> fixed_;
};

}  // namespace ts

/*
 * Logs the failed condition with its message and place, then aborts, because a noreturn function
 * must not return.
 */
#include "engine/core/Assert.h"

#include <cstdlib>
#include <string>

#include "engine/Log.h"

namespace ts::detail {

void AssertFailed(const char* condition, const char* message, const char* file, int line) {
    Log::Error(std::string("assertion failed: ") + condition + " (" + message + ") at " + file + ":" +
               std::to_string(line));
    std::abort();
}

}  // namespace ts::detail

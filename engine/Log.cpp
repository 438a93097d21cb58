/*
 * Writes log lines to standard error and hands them to an optional sink. The debug flag is only a
 * setting that callers consult through DebugEnabled; Write itself filters nothing.
 */
#include "engine/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ts::Log {
namespace {

bool InitialDebug() {
#ifndef NDEBUG
    return true;
#else
    const char* env = std::getenv("TILESTACK_DEBUG_LOG");
    return env && std::strcmp(env, "1") == 0;
#endif
}

// Settled once during start-up; afterwards only SetDebugEnabled changes it.
bool g_debug = InitialDebug();
Sink g_sink = nullptr;

const char* LevelName(Level level) {
    switch (level) {
        case Level::Debug:
            return "debug";
        case Level::Info:
            return "info";
        case Level::Warning:
            return "warning";
        case Level::Error:
            return "error";
    }
    return "";
}

}  // namespace

bool DebugEnabled() {
    return g_debug;
}
void SetDebugEnabled(bool enabled) {
    g_debug = enabled;
}
void SetSink(Sink sink) {
    g_sink = sink;
}

void Write(Level level, std::string_view line) {
    if (g_sink) g_sink(level, line);
    // A string_view need not end in a zero, so the precision bounds the read.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(line.size()), line.data());
}

}  // namespace ts::Log

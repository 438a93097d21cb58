#pragma once
// The platform log. Lines go to standard error; debug lines only when debug logging is on
// (debug builds, or TILESTACK_DEBUG_LOG=1). Callers never pass secrets: mask them first.

#include <string_view>

namespace ts::Log {

enum class Level { Debug, Info, Warning, Error };

// Whether debug lines are written at all.
bool DebugEnabled();
void SetDebugEnabled(bool enabled);

void Write(Level level, std::string_view line);

inline void Debug(std::string_view line) {
    if (DebugEnabled()) Write(Level::Debug, line);
}
inline void Info(std::string_view line) {
    Write(Level::Info, line);
}
inline void Warning(std::string_view line) {
    Write(Level::Warning, line);
}
inline void Error(std::string_view line) {
    Write(Level::Error, line);
}
// An error of the debug log: written only where debug lines are (what the transport and the
// crypto helpers report about single answers).
inline void DebugError(std::string_view line) {
    if (DebugEnabled()) Write(Level::Error, line);
}

// A test hook: every written line is also handed to the sink (nullptr removes it).
using Sink = void (*)(Level, std::string_view);
void SetSink(Sink sink);

}  // namespace ts::Log

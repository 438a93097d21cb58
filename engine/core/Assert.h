#pragma once
// TS_ASSERT: a check of a programmer error that stays on in every build type. A failure logs the
// condition and where it is, then aborts (tests may assert it with EXPECT_DEATH).

namespace ts::detail {
[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file, int line);
}

#define TS_ASSERT(condition, message)                                                          \
    do {                                                                                       \
        if (!(condition)) ::ts::detail::AssertFailed(#condition, message, __FILE__, __LINE__); \
    } while (false)

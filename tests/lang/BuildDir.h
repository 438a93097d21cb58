#pragma once
// The build and source trees the tests run against: TILESTACK_BUILD_DIR / TILESTACK_SOURCE_DIR,
// else the ones they were built from.

#include <cstdlib>
#include <string>

namespace ts::test {

inline std::string BuildDir() {
    const char* dir = std::getenv("TILESTACK_BUILD_DIR");
    return dir && *dir ? dir : TILESTACK_TEST_BUILD_DIR;
}

inline std::string SourceDir() {
    const char* dir = std::getenv("TILESTACK_SOURCE_DIR");
    return dir && *dir ? dir : TILESTACK_TEST_SOURCE_DIR;
}

}  // namespace ts::test

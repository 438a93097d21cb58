#pragma once
// The build tree the tests run against: TILESTACK_BUILD_DIR, else the one they were built in.

#include <cstdlib>
#include <string>

namespace ts::test {

inline std::string BuildDir() {
    const char* dir = std::getenv("TILESTACK_BUILD_DIR");
    return dir && *dir ? dir : TILESTACK_TEST_BUILD_DIR;
}

}  // namespace ts::test

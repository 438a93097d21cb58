# Third-party libraries, all from Debian packages installed by scripts/install-deps.sh.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
include(GoogleTest)
if(TILESTACK_BENCH)
  find_package(benchmark REQUIRED)
endif()

#!/usr/bin/env bash
# Sets up the machine (packages, build) and runs the whole test suite.
#   scripts/test.sh             Release build in build/, all tests
#   scripts/test.sh --sanitize  clang build with ASan+UBSan in build-asan/ (scripts/sanitize-tree.sh;
#                               the fuzz targets too, for scripts/fuzz.sh), all tests but the
#                               end-to-end window tests
# Both are unity builds (CMakeLists.txt), which halves a fresh build; for quick rebuilds while
# editing, configure a build folder of your own without -DCMAKE_UNITY_BUILD=ON.
set -euo pipefail
cd "$(dirname "$0")/.."

JOBS=$(nproc 2>/dev/null || echo 2)
filter=()
if [ "${1:-}" = "--sanitize" ]; then
  scripts/setup.sh --fuzz-deps
  dir=build-asan
  scripts/sanitize-tree.sh "$dir"
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # The end-to-end window tests (tests/e2e/*WindowTest.cpp: the program in a real window, mostly
  # with real-time waits for what it shows) are the release suite's; in-process window tests run here too.
  suites=$(cd tests/e2e && ls -- *WindowTest.cpp 2>/dev/null | sed 's/\.cpp$//' | paste -sd '|')
  if [ -n "$suites" ]; then filter=(-E "^($suites)\."); fi
else
  scripts/setup.sh --deps
  dir=build
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_UNITY_BUILD=ON >/dev/null
fi
cmake --build "$dir" -j "$JOBS"
ctest --test-dir "$dir" --output-on-failure -j "$JOBS" --timeout 600 "${filter[@]}"

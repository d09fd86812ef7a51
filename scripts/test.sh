#!/usr/bin/env bash
# Sets up the machine (packages, build) and runs the whole test suite.
#   scripts/test.sh             Release build in build/, all tests
#   scripts/test.sh --sanitize  Debug build with ASan+UBSan in build-asan/, all tests
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh --deps

JOBS=$(nproc 2>/dev/null || echo 2)
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DBRIKORA_SANITIZE=ON -DBRIKORA_BENCH=OFF >/dev/null
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
  dir=build
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$dir" -j "$JOBS"
ctest --test-dir "$dir" --output-on-failure -j "$JOBS" --timeout 600

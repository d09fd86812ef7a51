#!/usr/bin/env bash
# Configures the sanitizer tree (build-asan/, or the folder given): clang with AddressSanitizer and
# UndefinedBehaviorSanitizer on every layer, the tests and the fuzz targets (libFuzzer's coverage
# on the layers and the targets only), so one build serves scripts/test.sh --sanitize and
# scripts/fuzz.sh. Debug keeps the asserts; the layers at -O1 run the suite several times faster
# than -O0 (the simulator tests most), and line tables are all a report needs. The tests' own code
# is built at -O0, which clang compiles in less than half the time of -O1 with the sanitizers.
# A unity build (see CMakeLists.txt) halves a fresh build.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-asan}
flags="-O1 -gline-tables-only"
# A tree configured before with another compiler starts again (CMake keeps a cache's compiler).
if [ -f "$dir/CMakeCache.txt" ] && ! grep -qs '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$dir/CMakeCache.txt"; then
  rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
fi
CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug \
  "-DCMAKE_CXX_FLAGS_DEBUG=$flags" "-DCMAKE_C_FLAGS_DEBUG=$flags" \
  -DBRIKORA_SANITIZE=ON -DBRIKORA_FUZZ=ON -DBRIKORA_BENCH=OFF -DCMAKE_UNITY_BUILD=ON -DBRIKORA_TEST_OPTIMIZE=-O0 >/dev/null

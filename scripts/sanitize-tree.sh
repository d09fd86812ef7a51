#!/usr/bin/env bash
# Configures the sanitizer tree (build-asan/, or the folder given): clang with AddressSanitizer and
# UndefinedBehaviorSanitizer on every layer, the tests and the fuzz targets (libFuzzer's coverage
# on the layers and the targets only), so one build serves scripts/test.sh --sanitize and
# scripts/fuzz.sh. Debug keeps the asserts; -O1 runs the suite about twice as fast as -O0, and
# line tables are all a report needs. A unity build (see CMakeLists.txt) halves a fresh build.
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
  -DBRIKORA_SANITIZE=ON -DBRIKORA_FUZZ=ON -DBRIKORA_BENCH=OFF -DCMAKE_UNITY_BUILD=ON >/dev/null

#!/usr/bin/env bash
# The long form of the crash-consistency test: kills the game (SIGKILL) at random moments of a
# writing session, by default 500 times, and checks after every kill that the store opens whole
# and holds everything a completed quit or a reported write stored. CI runs 100 (KillTest).
#   scripts/kill-test.sh [KILLS] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
kills="${1:-500}"
dir="${2:-build}"
cmake --build "$dir" -j "$(nproc 2>/dev/null || echo 2)" --target brikora brikora_tests >/dev/null
BRIKORA_KILLS="$kills" "$dir/brikora_tests" --gtest_filter='KillTest.*'

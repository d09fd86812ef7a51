#!/usr/bin/env bash
# Before-and-after figures measured in one run on one machine: builds the game at BEFORE
# (default 8b3072c) and AFTER (default main) in detached worktrees under $WORK, each with two
# measuring programs (ab_bench from this folder, ab_bigint from AFTER's bench/BigIntegerBench.cpp,
# built against each tree's own code), then runs both sides in turns, pinned to two cores, and
# prints a markdown table of medians (run_table.py; ROUNDS=3, CORES=13,14). Whole-process runs
# (the headless hour, the window's memory) use each side's own brikora.
# Usage: scripts/before-after/run.sh [BEFORE [AFTER]] [-- run_table.py arguments]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
before=${1:-8b3072c}
after=${2:-main}
work=${WORK:-/tmp/brikora-before-after}
mkdir -p "$work"
git -C "$repo" show "$after:bench/BigIntegerBench.cpp" >"$work/BigIntegerBench.cpp"
git -C "$repo" show "$after:bench/main.cpp" >"$work/main.cpp"
cat >"$work/defer.cmake" <<CMAKE
set(BRIKORA_AB_DIR "$here")
set(BRIKORA_AB_WORK "$work")
cmake_language(DEFER DIRECTORY \${CMAKE_SOURCE_DIR} CALL include "$here/targets.cmake")
CMAKE
for side in before after; do
  rev=$before
  [ "$side" = after ] && rev=$after
  dir="$work/$side"
  if [ ! -d "$dir" ]; then git -C "$repo" worktree add --detach "$dir" "$rev"; fi
  git -C "$dir" checkout -q --detach "$rev"
  if [ -d "$repo/.deps" ] && [ ! -d "$dir/.deps" ]; then cp -a "$repo/.deps" "$dir/"; fi
  cmake -S "$dir" -B "$dir/build" -DCMAKE_BUILD_TYPE=Release -DBRIKORA_TESTS=OFF -DBRIKORA_BENCH=OFF \
    -DCMAKE_PROJECT_INCLUDE="$work/defer.cmake" >/dev/null
  nice cmake --build "$dir/build" -j4 --target brikora ab_bench ab_bigint
done
shift $(($# > 2 ? 2 : $#))
[ "${1:-}" = "--" ] && shift
BEFORE_BUILD="$work/before/build" AFTER_BUILD="$work/after/build" python3 "$here/run_table.py" "$@"

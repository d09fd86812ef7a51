#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz) with clang's libFuzzer in build-asan/ and runs them from
# their seed corpora (tests/fuzz/corpus/<target>/). A finding stops the run with status 1; its
# input is kept as build-asan/findings/<target>-crash-* (add it to the target's corpus with the fix).
#   scripts/fuzz.sh                  each target for 5 s (what CI runs)
#   scripts/fuzz.sh --seconds S      each target for S seconds
#   scripts/fuzz.sh --long [RUNS]    each target until RUNS executions in all (default 10000000),
#                                    shared by --jobs processes
#   scripts/fuzz.sh --jobs J         processes per target (default 1; --long: 4); as many targets
#                                    run at once as the machine's cores allow J processes each
#   scripts/fuzz.sh --build-only     build, run nothing
#   scripts/fuzz.sh ... TARGET...    only these targets (names as in tests/fuzz, e.g. big_integer)
# Each run works on a copy of the seeds in a temporary folder: the corpus in the repository only
# changes by hand. Prints the executions of every target.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=5
runs=""
jobs=""
build_only=0
targets=()
while (($#)); do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --long)
      runs=10000000
      if [[ "${2:-}" =~ ^[0-9]+$ ]]; then runs="$2"; shift; fi
      shift ;;
    --jobs) jobs="$2"; shift 2 ;;
    --build-only) build_only=1; shift ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    -*) echo "fuzz: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if [ -z "$jobs" ]; then jobs=$([ -n "$runs" ] && echo 4 || echo 1); fi

scripts/setup.sh --fuzz-deps

# The sanitizer tree scripts/test.sh --sanitize builds (scripts/sanitize-tree.sh): one clang
# build for the sanitized suite and the fuzz targets.
dir=build-asan
if ! grep -qs '^BRIKORA_FUZZ:BOOL=ON' "$dir/CMakeCache.txt"; then
  scripts/sanitize-tree.sh "$dir"
fi
cmake --build "$dir" -j "$(nproc 2>/dev/null || echo 2)" --target fuzz_all
if ((build_only)); then exit 0; fi

if ((${#targets[@]} == 0)); then
  for source in tests/fuzz/*.cpp; do
    name=$(basename "$source" .cpp)
    targets+=("$name")
  done
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings="$dir/findings"
mkdir -p "$findings"
# Reports name the line of a fault; a finding's input is what matters, its allocation stacks can
# be had again by running the target on it alone.
export ASAN_OPTIONS="malloc_context_size=5:detect_leaks=1:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# One target: its processes on a copy of its seeds, then one summary line in $work/<target>.result
# (and its findings' report lines); status 1 on a finding.
run_target() {
  local target=$1 binary="$dir/fuzz/fuzz_$1" seeds="tests/fuzz/corpus/$1"
  local corpus="$work/$target" limit pids=() failed=0 execs=0 n j
  mkdir -p "$corpus"
  if [ -n "$runs" ]; then
    limit=-runs=$(((runs + jobs - 1) / jobs))
  else
    limit=-max_total_time="$seconds"
  fi
  for ((j = 1; j <= jobs; j++)); do
    "$binary" "$limit" -print_final_stats=1 -artifact_prefix="$findings/$target-" \
      "$corpus" "$seeds" >"$work/$target.$j.log" 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  for ((j = 1; j <= jobs; j++)); do
    n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target.$j.log" | tail -n 1)
    execs=$((execs + ${n:-0}))
  done
  if ((failed)); then
    {
      echo "fuzz: $target: FINDING after $execs executions (inputs in $findings/):"
      for ((j = 1; j <= jobs; j++)); do
        grep -m 20 -E 'ERROR|SUMMARY|: runtime error|^[a-z -]+: ' "$work/$target.$j.log" || true
      done
    } >"$work/$target.result"
    return 1
  fi
  echo "fuzz: $target: $execs executions, no finding" >"$work/$target.result"
}

for target in "${targets[@]}"; do
  if [ ! -x "$dir/fuzz/fuzz_$target" ] || [ ! -d "tests/fuzz/corpus/$target" ]; then
    echo "fuzz: no target $target (or no seeds in tests/fuzz/corpus/$target)" >&2
    exit 2
  fi
done
cores=$(nproc 2>/dev/null || echo 2)
at_once=$((cores / jobs))
((at_once >= 1)) || at_once=1
status=0
running=0
for target in "${targets[@]}"; do
  if ((running >= at_once)); then
    wait -n || status=1
    running=$((running - 1))
  fi
  run_target "$target" &
  running=$((running + 1))
done
while ((running > 0)); do
  wait -n || status=1
  running=$((running - 1))
done
for target in "${targets[@]}"; do cat "$work/$target.result"; done
exit "$status"

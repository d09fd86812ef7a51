#!/usr/bin/env bash
# Shows that scripts/check.sh tidy's batches lose no finding: plants one fault for each family of
# .clang-tidy's checks (and a compiler warning) in a scratch copy of the tree, in a source, a
# header under src/ and a test, runs the tidy step there and looks for every planted line in
# (1) the output of the batch that held the planted source (moved back to the source's lines) and
# (2) the output of checking that source alone. Prints a table; exits 1 if a finding is missing.
# A few minutes on 2 cores; not part of CI.
#   scripts/tidy-selftest.sh [BUILD]   BUILD's configuration (default build) is configured anew in
#                                      the copy
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scratch=$(mktemp -d)
[ -n "${BRIKORA_TIDY_KEEP:-}" ] || trap 'rm -rf "$scratch"' EXIT

git ls-files -co --exclude-standard | while read -r f; do [ -e "$f" ] && printf '%s\n' "$f"; done |
  tar -cf - -T - | tar -xf - -C "$scratch"
if [ -d .deps ]; then ln -s "$root/.deps" "$scratch/.deps"; fi
cd "$scratch"
git init -q && git add -A  # the tidy step checks the tracked sources
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null

# Every planted line ends in "// planted: CHECK", the check expected to report that line.
source_faults='
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>
namespace planted_faults_NAME {
using std::vector;  // planted: misc-unused-using-decls
class planted_lower_NAME {};  // planted: readability-identifier-naming
struct PlantedBaseNAME {
  virtual ~PlantedBaseNAME() = default;
  virtual void Run() {}
};
struct PlantedDerivedNAME : PlantedBaseNAME {
  virtual void Run() {}  // planted: modernize-use-override
};
inline int* PlantedNullNAME() { return 0; }  // planted: modernize-use-nullptr
inline std::unique_ptr<int> PlantedMakeNAME() { return std::unique_ptr<int>(new int(1)); }  // planted: modernize-make-unique
inline std::size_t PlantedLengthNAME(const std::string s) { return s.size(); }  // planted: performance-unnecessary-value-param
inline int PlantedBracesNAME(int x) {
  if (x > 0)  // planted: readability-braces-around-statements
    return 1;
  return 0;
}
inline void PlantedMallocNAME() { std::free(std::malloc(4)); }  // planted: cppcoreguidelines-no-malloc
inline void PlantedOwningNAME() { int* p = new int(2); delete p; }  // planted: cppcoreguidelines-owning-memory
inline std::size_t PlantedMovedNAME() { std::string a = "x"; std::string b = std::move(a); return a.size() + b.size(); }  // planted: bugprone-use-after-move
inline int PlantedUnusedNAME() { int unused = 0; return 1; }  // planted: clang-diagnostic-unused-variable
}  // namespace planted_faults_NAME
'
header_faults='
namespace planted_header_faults {
inline int* PlantedHeaderNull() { return 0; }  // planted: modernize-use-nullptr
class planted_header_lower {};  // planted: readability-identifier-naming
}  // namespace planted_header_faults
'
plant() {  # FILE TEXT NAME
  printf '%s' "${2//NAME/$3}" >>"$1"
}
# A source in the middle of a batch; a header under src/ that few sources include (a header's
# finding fails every batch that includes it); a test that includes that header.
src=src/levelmode/DeathTrigger.cpp
header=src/levelmode/Tutorial.h
test=tests/levelmode/TutorialTest.cpp
plant "$src" "$source_faults" Src
plant "$test" "$source_faults" Test
# Before the header's closing lines would be neater; at its end is as good for the checks.
plant "$header" "$header_faults" ""

set +e
BRIKORA_TIDY_KEEP=1 BRIKORA_TIDY_CACHE=off scripts/check.sh tidy build >tidy.out 2>&1
status=$?
set -e
work=$(sed -n 's/^check: tidy: working in //p' tidy.out)
[ -n "$work" ] && [ -d "$work" ] || { cat tidy.out; echo "selftest: the tidy step did not run"; exit 1; }
[ -n "${BRIKORA_TIDY_KEEP:-}" ] || trap 'rm -rf "$scratch" "$work"' EXIT
[ "$status" -ne 0 ] || { echo "selftest: the tidy step found nothing"; exit 1; }

missing=0
printf '%-34s %-45s %-6s %s\n' "planted in" "check" "batch" "alone"
report() {  # FILE CHECKED_VIA_FILE
  local file=$1 via=$2 batch batchlog alonelog line check a b
  batch=$(grep -lx -F "$via" "$work"/batches/b*/members | head -1 || true)
  batch=${batch%/members}
  if [ -z "$batch" ]; then
    echo "selftest: $via was checked alone, not in a batch: this run shows nothing about batches"
    missing=1
    return
  fi
  batchlog=$batch/log.remapped
  python3 scripts/tidy-batches.py remap "$batch" <"$batch/log" >"$batchlog"
  alonelog=$work/logs/$(echo "$via" | tr / _).log
  grep -n 'planted: ' "$file" | while IFS= read -r hit; do
    line=${hit%%:*}
    check=${hit##*planted: }
    a=no b=no
    grep -Eq "^$scratch/$file:$line:[0-9]+: (warning|error): .*\[([^]]*,)?$check(,[^]]*)?\]" "$batchlog" && b=yes
    grep -Eq "^$scratch/$file:$line:[0-9]+: (warning|error): .*\[([^]]*,)?$check(,[^]]*)?\]" "$alonelog" && a=yes
    printf '%-34s %-45s %-6s %s\n' "$file:$line" "$check" "$b" "$a"
    if [ "$a" != yes ] || [ "$b" != yes ]; then echo MISSING >>"$work/missing"; fi
  done
}
report "$src" "$src"
report "$test" "$test"
report "$header" "$test"
if [ -s "$work/missing" ] || [ "$missing" -ne 0 ]; then
  echo "selftest: a planted finding is missing"
  exit 1
fi
echo "selftest: every planted finding is reported by its batch and by the source alone"

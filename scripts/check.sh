#!/usr/bin/env bash
# CI's cheap checks over every tracked source file (a clean clone has no "changed files"):
#   scripts/check.sh format        clang-format --dry-run -Werror over every .cpp and .h
#   scripts/check.sh layers        every include of src/ goes down the layers (scripts/layers.sh)
#   scripts/check.sh probe BUILD   each layer's include view refuses the layers it may not see
#   scripts/check.sh tidy BUILD    clang-tidy (.clang-tidy) over every .cpp in BUILD's compile
#                                  commands, in parallel, several sources a run where they can
#                                  share one (scripts/tidy-batches.py); any finding fails
#   scripts/check.sh               format and layers (no build needed)
# Each prints its time; any failure exits 1 after printing what failed.
set -euo pipefail
cd "$(dirname "$0")/.."

JOBS=$(nproc 2>/dev/null || echo 2)
FORMAT=$(command -v clang-format-14 || command -v clang-format || true)
TIDY=$(command -v clang-tidy-14 || command -v clang-tidy || true)

tracked() { git ls-files -- "$@" 2>/dev/null || true; }

run_format() {
  [ -n "$FORMAT" ] || { echo "check: clang-format is missing (scripts/setup.sh --deps installs it)"; return 1; }
  local start=$SECONDS
  if ! tracked '*.cpp' '*.h' | xargs -r -P "$JOBS" -n 32 "$FORMAT" --dry-run -Werror; then
    echo "check: format: run clang-format -i on the files above"
    return 1
  fi
  echo "check: format: clean ($((SECONDS - start)) s)"
}

run_layers() {
  local start=$SECONDS
  scripts/layers.sh check || return 1
  echo "check: layers: ($((SECONDS - start)) s)"
}

run_probe() {
  local build=${1:?usage: scripts/check.sh probe BUILD_DIR} start=$SECONDS
  scripts/layers.sh probe "$build" || return 1
  echo "check: probe: ($((SECONDS - start)) s)"
}

run_tidy() {
  local build=${1:?usage: scripts/check.sh tidy BUILD_DIR} start=$SECONDS
  [ -n "$TIDY" ] || { echo "check: clang-tidy is missing (scripts/setup.sh --deps installs it)"; return 1; }
  local db=$build/compile_commands.json
  [ -f "$db" ] || { echo "check: no $db (configure the build first)"; return 1; }
  local work
  work=$(mktemp -d)
  # shellcheck disable=SC2064
  if [ -n "${BRIKORA_TIDY_KEEP:-}" ]; then echo "check: tidy: working in $work"; else trap "rm -rf '$work'" RETURN; fi
  local root
  root=$(pwd)
  # One entry a source, whatever the build batched (unity) or force-included (precompiled).
  python3 scripts/tidy-batches.py db "$db" "$work/sources.json" || return 1
  db=$work/sources.json
  grep -o '"file": "[^"]*"' "$db" | sed -e 's/^"file": "//' -e 's/"$//' -e "s|^$root/||" | sort -u >"$work/built"
  tracked '*.cpp' | sort >"$work/tracked"
  comm -12 "$work/built" "$work/tracked" >"$work/files"
  comm -12 "$work/built" "$work/tracked" >"$work/built.tracked"
  mv "$work/built.tracked" "$work/built"
  # Test sources no target of this configuration builds (the fuzz targets, built by clang in a
  # build of their own) are checked with the flags of a test source: they see what the tests see.
  local missing unbuilt
  missing=$(comm -13 "$work/built" "$work/tracked" | grep '^tests/' || true)
  # Other sources no configuration of this tree builds (scripts/before-after builds two other
  # trees) are named, not checked.
  unbuilt=$(comm -13 "$work/built" "$work/tracked" | grep -v '^tests/' || true)
  if [ -n "$unbuilt" ]; then
    echo "check: tidy: not built from this tree, not checked:" $unbuilt
  fi
  mkdir "$work/db"
  if [ -n "$missing" ]; then
    local entry
    entry=$(grep -B2 -m1 "\"file\": \"$root/tests/" "$db" | grep -E '"(directory|command)"' || true)
    if [ -n "$entry" ]; then
      local template
      template=$(grep -o -m1 "$root/tests/[^\"]*\.cpp" <<<"$entry")
      {
        sed '$d' "$db" | sed '$s/}$/},/'
        local first=1
        while read -r file; do
          ((first)) || echo ","
          first=0
          printf '{\n%s\n  "file": "%s"\n}' "${entry//$template/$root/$file}" "$root/$file"
        done <<<"$missing"
        printf '\n]\n'
      } >"$work/db/compile_commands.json"
      cat "$work/built" - <<<"$missing" | sort -u >"$work/files"
      echo "check: tidy: with a test source's flags (not built by this configuration):" $missing
    else
      cp "$db" "$work/db/compile_commands.json"
      echo "check: tidy: not in $build/compile_commands.json (not built by this configuration), not checked:" $missing
    fi
  else
    cp "$db" "$work/db/compile_commands.json"
  fi
  build=$work/db
  # Each file's findings in its own log, so parallel runs do not interleave. A file found clean
  # is remembered under a key made of its preprocessed text (comments kept, so a removed NOLINT
  # counts), its flags, .clang-tidy and clang-tidy's version: the same input is not checked twice,
  # across clones too. BRIKORA_TIDY_CACHE=off checks everything.
  local cache=${BRIKORA_TIDY_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/brikora/tidy}
  local salt
  salt=$({ "$TIDY" --version; cat .clang-tidy; command -v clang++-14 clang++ || true; } | sha256sum | cut -c1-64)
  mkdir "$work/logs" "$work/keys" "$work/batches"
  cat >"$work/key.sh" <<'KEY'
file=$1
command=$(grep -B1 -F "\"file\": \"$root/$file\"" "$build/compile_commands.json" | head -1 |
  sed -e 's/^ *"command": "//' -e 's/",$//' -e 's/ -o [^ ]* -c [^ ]*$//' -e 's/\\\\/\x01/g; s/\\"/"/g; s/\x01/\\/g')
directory=$(grep -B2 -F "\"file\": \"$root/$file\"" "$build/compile_commands.json" | head -1 |
  sed -e 's/^ *"directory": "//' -e 's/",$//')
# Preprocessed as clang-tidy's own clang sees it (its branches, its macros).
[ -n "$CLANGXX" ] && command="$CLANGXX ${command#* } -Wno-unknown-warning-option"
if [ -n "$command" ] && text=$(cd "$directory" && eval "$command -E -C -P -o - $root/$file" 2>/dev/null); then
  key=$({ echo "$salt"; echo "${command//$root/ROOT}"; printf '%s\n' "$text"; } | sha256sum | cut -c1-64)
  if [ -e "$cache/$key" ]; then
    echo "$file" >>"$work/cached"
    exit 0
  fi
  echo "$key" >"$work/keys/$(echo "$file" | tr / _)"
fi
echo "$file" >>"$work/todo"
KEY
  # A job is one source or a batch of sources (scripts/tidy-batches.py). A batch that is not
  # clean is split in two and each half checked again, down to single sources: what is reported
  # is what each source alone gives.
  cat >"$work/worker.sh" <<'WORKER'
one() {
  local file=$1 log
  log="$work/logs/$(echo "$file" | tr / _).log"
  if "$TIDY" -p "$build" --quiet --warnings-as-errors="*" "$file" >"$log" 2>&1 </dev/null; then
    clean "$file"
  else
    echo "$file" >>"$work/failed"
  fi
}
clean() {
  local key=$work/keys/$(echo "$1" | tr / _)
  if [ "$cache" != off ] && [ -s "$key" ]; then mkdir -p "$cache" && : >"$cache/$(cat "$key")"; fi
}
batch() {
  local dir=$1 kind what
  if "$TIDY" -p "$dir" --config-file="$(cat "$dir/config")" --quiet --warnings-as-errors="*" \
    "$dir/batch.cpp" >"$dir/log" 2>&1 </dev/null; then
    while read -r file; do clean "$file"; done <"$dir/members"
  else
    echo "$dir" >>"$work/rechecked"
    python3 "$root/scripts/tidy-batches.py" split "$dir" >"$dir/halves"
    while read -r kind what; do
      if [ "$kind" = batch ]; then batch "$what"; else one "$what"; fi
    done <"$dir/halves"
  fi
}
if [ "$1" = batch ]; then batch "$2"; else one "$2"; fi
WORKER
  CLANGXX=$(command -v clang++-14 || command -v clang++ || true)
  export TIDY CLANGXX build work root cache salt
  if [ "$cache" != off ]; then
    xargs -r -a "$work/files" -P "$JOBS" -n1 bash "$work/key.sh" || { echo "check: tidy: could not read the sources"; return 1; }
  else
    cp "$work/files" "$work/todo"
  fi
  : >>"$work/todo"
  python3 scripts/tidy-batches.py plan "$build/compile_commands.json" "$work/todo" "$work/batches" \
    "${BRIKORA_TIDY_BATCH:-16}" >"$work/jobs" || { echo "check: tidy: could not batch the sources"; return 1; }
  if ! xargs -r -a "$work/jobs" -P "$JOBS" -L1 bash "$work/worker.sh"; then
    echo "check: tidy: could not run clang-tidy"
    return 1
  fi
  if [ -s "$work/rechecked" ]; then
    echo "check: tidy: $(wc -l <"$work/rechecked") batches not clean, split down to the sources that are not"
  fi
  local cached=0
  if [ -s "$work/cached" ]; then cached=$(wc -l <"$work/cached"); fi
  local count
  count=$(wc -l <"$work/files")
  if [ -s "$work/failed" ]; then
    sort "$work/failed" | while read -r file; do
      grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|^Error while processing' \
        "$work/logs/$(echo "$file" | tr / _).log" || true
    done
    echo "check: tidy: findings in $(wc -l <"$work/failed") of $count files, $cached found clean before ($((SECONDS - start)) s)"
    return 1
  fi
  echo "check: tidy: $count files clean, $cached of them found clean before in $cache ($((SECONDS - start)) s)"
}

case ${1:-} in
  format) run_format ;;
  layers) run_layers ;;
  probe) run_probe "${2:-}" ;;
  tidy) run_tidy "${2:-}" ;;
  "")
    status=0
    run_format || status=1
    run_layers || status=1
    exit $status
    ;;
  *)
    sed -n '2,10p' "$0"
    exit 2
    ;;
esac

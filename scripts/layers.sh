#!/usr/bin/env bash
# The include order between the layers of src/, checked without building:
#   scripts/layers.sh check [ROOT]         every include of src/ goes down the layers (exit 1 if not)
#   scripts/layers.sh graph [ROOT]         a table: folder -> the folders its files include
#   scripts/layers.sh probe BUILD [ROOT]   each layer's include view (BUILD/include-views) finds its
#                                          own headers and refuses every header it may not see
# The layers, lowest first: the engine (its parts: log, data < time < scene < prefs, net, input,
# audio, physics, app; render over data; ui over input and render), the SDL backend (the parts'
# sdl/ subfolders), platform, core, economy, services, visuals, field, levelmode, screens, content,
# sim, then the program (src/main.cpp). Only content, sim and the program see the SDL backend.
# `check` also follows includes relative to the including file ("../screens/X.h"), which a
# compiler would find without the include view.
set -euo pipefail

mode=${1:-check}
cd "$(dirname "$0")/.."

LAYERS=(engine sdl platform core economy services visuals field levelmode screens content sim app)
declare -A RANK=()
for i in "${!LAYERS[@]}"; do RANK[${LAYERS[$i]}]=$i; done
declare -A ENGINE_BELOW=(
  [log]="" [data]="" [time]="log" [scene]="log time"
  [prefs]="log time scene" [net]="log time scene" [input]="log time scene" [audio]="log time scene"
  [physics]="log time scene" [app]="log time scene"
  [render]="log data time scene" [ui]="log data time scene input render"
)

# The layer of a path relative to src/: engine/<part>, sdl, a folder, or app.
layer_of() {
  local path=$1
  case $path in
    main.cpp) echo app ;;
    engine/*/sdl/*) echo sdl ;;
    engine/*/*) local rest=${path#engine/}; echo "engine/${rest%%/*}" ;;
    */*) echo "${path%%/*}" ;;
    *) echo "?" ;;
  esac
}

rank_of() {
  local layer=$1
  case $layer in engine/*) layer=engine ;; esac
  echo "${RANK[$layer]:--1}"
}

# Whether a file of layer $1 may include a header of layer $2.
allowed() {
  local from=$1 to=$2
  [ "$from" = "$to" ] && return 0
  if [[ $from == engine/* ]]; then
    [[ $to == engine/* ]] || return 1
    local below=" ${ENGINE_BELOW[${from#engine/}]:-} "
    [[ $below == *" ${to#engine/} "* ]]
    return
  fi
  if [ "$to" = sdl ]; then
    [[ $from =~ ^(content|sim|app)$ ]]
    return
  fi
  (($(rank_of "$to") < $(rank_of "$from")))
}

# Prints "file<TAB>from-layer<TAB>to-layer<TAB>header" for every include of a header in src/.
includes() {
  local root=$1 file dir line header target
  while IFS= read -r file; do
    dir=$(dirname "$file")
    while IFS= read -r line; do
      header=${line#*[\"<]}
      header=${header%%[\">]*}
      target=""
      if [ -e "$root/src/$dir/$header" ]; then
        target=$(realpath -m --relative-to="$root/src" "$root/src/$dir/$header")
      elif [ -e "$root/src/$header" ]; then
        target=$header
      fi
      [ -n "$target" ] || continue
      [[ $target == ../* ]] && target="(outside src)/$target"
      printf '%s\t%s\t%s\t%s\n' "src/$file" "$(layer_of "$file")" "$(layer_of "$target")" "$target"
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$root/src/$file" || true)
  done < <(cd "$root/src" && find . -type f \( -name '*.cpp' -o -name '*.h' \) | sed 's|^\./||' | sort)
}

case $mode in
  check)
    root=${2:-.}
    bad=0
    while IFS=$'\t' read -r file from to header; do
      if [ "$(rank_of "$from")" -lt 0 ]; then
        echo "layers: $file is in no layer: add its folder to the layers (CMakeLists.txt, scripts/layers.sh, README)"
        bad=1
      elif ! allowed "$from" "$to"; then
        echo "layers: $file ($from) includes $header ($to), a layer it may not see"
        bad=1
      fi
    done < <(includes "$root")
    if ((bad)); then exit 1; fi
    echo "layers: every include goes down the layers"
    ;;

  graph)
    root=${2:-.}
    # Top-level folders of src/ (the engine as one, its backends as "engine (sdl)").
    includes "$root" | awk -F'\t' '
      function top(layer) { if (layer ~ /^engine\//) return "engine"; if (layer == "sdl") return "engine (sdl)"; if (layer == "app") return "main.cpp"; return layer }
      { f = top($2); t = top($3); print f "\t"; if (f != t) print f "\t" t }' | sort -u | awk -F'\t' '
      BEGIN { print "| folder | includes |"; print "|---|---|" }
      $1 != folder { if (folder != "") print "| " folder " | " (list == "" ? "-" : list) " |"; folder = $1; list = "" }
      $2 != "" { list = list (list == "" ? "" : ", ") $2 }
      END { if (folder != "") print "| " folder " | " (list == "" ? "-" : list) " |" }'
    ;;

  probe)
    build=${2:?usage: scripts/layers.sh probe BUILD_DIR}
    root=${3:-.}
    db=$build/compile_commands.json
    [ -f "$db" ] || { echo "layers: no $db (configure the build first)"; exit 1; }
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    # One header of each layer.
    declare -A HEADER=()
    for part in "${!ENGINE_BELOW[@]}"; do
      h=$(cd "$root/src" && find "engine/$part" -maxdepth 1 -name '*.h' | sort | head -1)
      [ -n "$h" ] && HEADER[engine/$part]=$h
    done
    HEADER[sdl]=$(cd "$root/src" && find engine -path '*/sdl/*.h' | sort | head -1)
    for layer in platform core economy services visuals field levelmode screens content sim; do
      h=$(cd "$root/src" && find "$layer" -maxdepth 1 -name '*.h' 2>/dev/null | sort | head -1)
      [ -n "$h" ] && HEADER[$layer]=$h
    done
    bad=0 probes=0
    # Each layer's compile command as the build has it, the source and output left out.
    for view in "$build"/include-views/*/; do
      view=$(basename "$view")
      case $view in
        engine-parts) continue ;;
        engine-*) layer=engine/${view#engine-} ;;
        *) layer=$view ;;
      esac
      command=$(grep -m1 -F "include-views/$view " "$db" | sed -e 's/^ *"command": "//' -e 's/",$//' \
        -e 's/ -o [^ ]* -c [^ ]*$//' -e 's/\\\\/\x01/g; s/\\"/"/g; s/\x01/\\/g') || true
      if [ -z "$command" ]; then continue; fi
      for target in "${!HEADER[@]}"; do
        printf '#include "%s"\n' "${HEADER[$target]}" > "$work/probe.cpp"
        probes=$((probes + 1))
        if [ "$target" = "$layer" ]; then
          if ! (cd "$build" && eval "$command -E -o /dev/null $work/probe.cpp") >"$work/out" 2>&1; then
            echo "layers: $layer does not find its own ${HEADER[$target]}:"
            head -5 "$work/out"
            bad=1
          fi
        elif allowed "$layer" "$target"; then
          probes=$((probes - 1))
        elif (cd "$build" && eval "$command -E -o /dev/null $work/probe.cpp") >"$work/out" 2>&1 ||
          ! grep -q "No such file or directory" "$work/out"; then
          echo "layers: $layer's include view lets it include ${HEADER[$target]} ($target)"
          bad=1
        fi
      done
    done
    if ((probes == 0)); then echo "layers: no layer's command found in $db"; exit 1; fi
    if ((bad)); then exit 1; fi
    echo "layers: $probes probes: each layer's include view finds its own headers and refuses every layer it may not see"
    ;;

  *)
    sed -n '2,7p' "$0"
    exit 2
    ;;
esac

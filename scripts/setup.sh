#!/usr/bin/env bash
# Installs the Debian packages Brikora needs, then configures and builds into build/.
# Safe to run again: packages already present are skipped and the build is incremental.
#   scripts/setup.sh            build the game (Release)
#   scripts/setup.sh --deps     install packages only
set -euo pipefail

cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
  libbox2d-dev libpugixml-dev nlohmann-json3-dev libcurl4-openssl-dev
  libsqlite3-dev libglm-dev libfmt-dev libspdlog-dev libcli11-dev libcairo2-dev
  libgtest-dev libgmock-dev libbenchmark-dev libgmp-dev libboost-dev
  fonts-dejavu-core xvfb xauth xdotool chrony
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  if ! $SUDO apt-get update -qq; then
    echo "setup: apt-get update failed" >&2
    exit 1
  fi
  if ! $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; then
    echo "setup: apt-get install failed for: ${missing[*]}" >&2
    for pkg in "${missing[@]}"; do
      dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
        echo "setup:   not installed: $pkg" >&2
    done
    exit 1
  fi
fi

if [ "${1:-}" = "--deps" ]; then exit 0; fi

JOBS=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$JOBS"

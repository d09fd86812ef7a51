#!/usr/bin/env bash
# Installs the Debian packages Brikora needs, then configures and builds into build/.
# Safe to run again: packages already present are skipped and the build is incremental.
#   scripts/setup.sh            build the game (Release)
#   scripts/setup.sh --deps     install packages only
#   scripts/setup.sh --fuzz-deps  install packages only, with clang's for the sanitizer and fuzz build
#                                 (scripts/test.sh --sanitize, scripts/fuzz.sh)
set -euo pipefail

cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
  libbox2d-dev libpugixml-dev nlohmann-json3-dev libcurl4-openssl-dev
  libsqlite3-dev libglm-dev libfmt-dev libspdlog-dev libcli11-dev libcairo2-dev
  libgtest-dev libgmock-dev libbenchmark-dev libgmp-dev libboost-dev
  fonts-dejavu-core xvfb xauth xdotool chrony clang clang-format clang-tidy
)
if [ "${1:-}" = "--fuzz-deps" ]; then
  # libFuzzer and clang's sanitizer runtimes come with clang's runtime package; llvm's symbolizer
  # names the lines of a report.
  PACKAGES+=(clang libclang-rt-14-dev llvm)
fi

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

# Box2D 2.4.1 from Debian's source package, built with its step-profiling timers compiled out:
# the packaged library reads the clock in every island solve and time of impact, a fifth of the
# time of a headless game hour. Kept in .deps/box2d (CMake prefers it there); without the source
# (no network, another archive layout) the build uses the packaged libbox2d-dev and says so.
# Link-time optimised: a program linked with GCC inlines Box2D's small functions across its own
# files (about 5 % off a headless hour, same results: no -ffast-math, no machine-specific code).
# The objects also carry ordinary code, so clang's builds (sanitizers, fuzzing) link them as they
# are. -fno-math-errno only spares the errno store after a square root; no result changes.
# scripts/box2d-time-of-impact.patch lets the continuous collision's time of impact end at once
# for shapes whose swept bounds stay clearly apart, with the answer its search would give (about
# a tenth off a headless hour, the same results); where it no longer applies the build goes on without.
BOX2D_PREFIX="$PWD/.deps/box2d"
BOX2D_STAMP="$BOX2D_PREFIX/.brikora-box2d-2.4.1-no-timer"
BOX2D_PATCH="$PWD/scripts/box2d-time-of-impact.patch"
# A build from before the flags above or another version of the patch lacks this one and is rebuilt.
BOX2D_FLAGS_STAMP="$BOX2D_PREFIX/.brikora-box2d-lto-$(cksum <"$BOX2D_PATCH" | cut -d ' ' -f 1)"
build_box2d() {
  local work uri codename
  work=$(mktemp -d)
  # The archive this machine already installs from; a private apt configuration adds its deb-src
  # entry with lists of its own, so the system's sources and lists are left alone.
  uri=$({
    grep -hs '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{ for (i = 2; i <= NF; i++) print $i }'
    grep -hs '^deb ' /etc/apt/sources.list | sed -e 's/\[[^]]*\]//' | awk '{ print $2 }'
  } | grep -v -- '-security' | head -n 1)
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  if [ -z "$uri" ] || [ -z "$codename" ]; then
    rm -rf "$work"
    return 1
  fi
  mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/parts" "$work/src"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri $codename main" >"$work/sources.list"
  local apt=(apt-get -qq -o Dir::Etc::SourceList="$work/sources.list" -o Dir::Etc::SourceParts="$work/parts"
    -o Dir::State::Lists="$work/lists" -o Dir::Cache="$work/cache" -o Debug::NoLocking=1)
  local flags=()
  if "${CXX:-c++}" -v 2>&1 | grep -q '^gcc version' && command -v gcc-ar >/dev/null && command -v gcc-ranlib >/dev/null; then
    flags=("-DCMAKE_CXX_FLAGS=-flto=auto -ffat-lto-objects -fno-math-errno"
      -DCMAKE_AR="$(command -v gcc-ar)" -DCMAKE_RANLIB="$(command -v gcc-ranlib)")
  fi
  local ok=0
  if "${apt[@]}" update >/dev/null 2>&1 &&
    (cd "$work/src" && "${apt[@]}" source --download-only box2d >/dev/null 2>&1) &&
    ls "$work"/src/box2d_2.4.1-*.dsc >/dev/null 2>&1 &&
    (cd "$work/src" && dpkg-source -x box2d_2.4.1-*.dsc box2d >/dev/null 2>&1); then
    # Take the timer's portable branch, which does nothing, on Linux too; check that it took.
    local timer="$work/src/box2d/src/common/b2_timer.cpp"
    sed -i 's/^#elif defined(__linux__) || defined (__APPLE__)$/#elif 0 \/\/ brikora: step timers compiled out/' "$timer"
    if grep -q '^#elif 0 // brikora' "$timer" && ! grep -q '^#elif defined(__linux__)' "$timer"; then
      if patch -d "$work/src/box2d" -p1 --forward --dry-run <"$BOX2D_PATCH" >/dev/null 2>&1; then
        patch -d "$work/src/box2d" -p1 --forward --quiet <"$BOX2D_PATCH"
      else
        echo "setup: scripts/box2d-time-of-impact.patch does not apply to this Box2D source; building without it" >&2
      fi
      if cmake -S "$work/src/box2d" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
        -DBOX2D_BUILD_DOCS=OFF -DCMAKE_INSTALL_PREFIX="$BOX2D_PREFIX" "${flags[@]}" >/dev/null &&
        cmake --build "$work/build" -j "$(nproc 2>/dev/null || echo 2)" >/dev/null &&
        rm -rf "$BOX2D_PREFIX" && cmake --install "$work/build" >/dev/null; then
        touch "$BOX2D_STAMP" "$BOX2D_FLAGS_STAMP"
        ok=1
      fi
    fi
  fi
  rm -rf "$work"
  [ "$ok" = 1 ]
}
if [ ! -f "$BOX2D_STAMP" ] || [ ! -f "$BOX2D_FLAGS_STAMP" ]; then
  echo "setup: building Box2D 2.4.1 from Debian's source package, without its step timers"
  if ! build_box2d; then
    if [ -f "$BOX2D_STAMP" ]; then
      echo "setup: Box2D could not be rebuilt; keeping the one in $BOX2D_PREFIX" >&2
    else
      rm -rf "$BOX2D_PREFIX"
      echo "setup: Box2D's source package could not be fetched or built; using the packaged libbox2d-dev," \
        "whose step-profiling timers cost headless runs about a fifth of their time" >&2
    fi
  fi
fi

if [ "${1:-}" = "--deps" ] || [ "${1:-}" = "--fuzz-deps" ]; then exit 0; fi

JOBS=$(nproc 2>/dev/null || echo 2)
# The same build as scripts/test.sh's: a unity build (CMakeLists.txt), half the time of a fresh one.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCMAKE_UNITY_BUILD=ON >/dev/null
cmake --build build -j "$JOBS"

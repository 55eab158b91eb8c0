#!/usr/bin/env bash
# Installs every Debian package the project needs. This is the only place they
# are listed. Usage:
#   tools/install-deps.sh            build, run and test the game
#   tools/install-deps.sh --assets   also the generators that remake assets/
#   tools/install-deps.sh --bench    also the common engine that bench/compare runs
set -euo pipefail

BUILD_PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libepoxy-dev libglm-dev
  libbullet-dev libtinygltf-dev libstb-dev nlohmann-json3-dev
  libopenal-dev libvorbis-dev libfreetype-dev libharfbuzz-dev
  libsqlite3-dev libcurl4-openssl-dev libnotify-dev
  libspdlog-dev libfmt-dev libimgui-dev libtweeny-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri libegl1 libegl-mesa0 mesa-utils
  valgrind python3 clang libclang-rt-14-dev ccache clang-format clang-tidy
  desktop-file-utils appstream nginx-light
)

ASSET_PACKAGES=(
  blender librsvg2-bin fluidsynth fluid-soundfont-gm sox vorbis-tools
  fonts-noto-cjk fonttools python3-numpy imagemagick pngquant
)

BENCH_PACKAGES=(
  godot3 time linux-perf valgrind
)

packages=("${BUILD_PACKAGES[@]}")
case "${1:-}" in
  --assets) packages+=("${ASSET_PACKAGES[@]}") ;;
  --bench) packages+=("${BENCH_PACKAGES[@]}") ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"

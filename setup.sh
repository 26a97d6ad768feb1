#!/usr/bin/env bash
# Shared by run.sh and test.sh: install what is missing, configure and build into build/.
set -euo pipefail
cd "$(dirname "$0")"

packages=(g++ cmake ninja-build ccache mold qt6-base-dev qt6-serialport-dev libsqlite3-dev sqlite3
          libzint-dev mdbtools-dev libgtest-dev libgmock-dev libbenchmark-dev libx11-dev libxcb1-dev fonts-dejavu-core fonts-wine
          poppler-utils zbar-tools tzdata libxtst-dev xvfb openbox locales alsa-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The number tests also run as on a workstation set up in German (a decimal comma).
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "Generating the de_DE.UTF-8 locale"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
fi

BUILD_DIR=${BUILD_DIR:-build}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_ARGS:-}
fi
cmake --build "$BUILD_DIR" ${BUILD_TARGET:+--target $BUILD_TARGET}

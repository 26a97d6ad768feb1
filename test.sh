#!/usr/bin/env bash
# Set up a fresh Debian machine, build everything with warnings as errors, run the whole suite.
set -euo pipefail
cd "$(dirname "$0")"
CMAKE_ARGS="-DTB_WERROR=ON" ./setup.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j "$(nproc)"

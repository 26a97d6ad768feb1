#!/usr/bin/env bash
# Set up a fresh Debian machine, build everything with warnings as errors, run the whole suite.
set -euo pipefail
cd "$(dirname "$0")"
CMAKE_ARGS="-DTB_WERROR=ON" ./setup.sh
export QT_QPA_PLATFORM=offscreen
# The walks of the built program on a real display (tests/e2e/walks) start their own Xvfb and
# openbox, which setup.sh has installed: here their absence is a failure, not a reason to skip.
export TB_REQUIRE_X=1
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j "$(nproc)"

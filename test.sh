#!/usr/bin/env bash
# Set up a fresh Debian machine, build everything with warnings as errors, run the whole suite.
set -euo pipefail
cd "$(dirname "$0")"
CMAKE_ARGS="-DTB_WERROR=ON" ./setup.sh
BUILD_DIR=${BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen
# The walks of the built program on a real display (tests/e2e/walks) start their own Xvfb and
# openbox, which setup.sh has installed: here their absence is a failure, not a reason to skip.
export TB_REQUIRE_X=1
# The tests' temporary folders go on the memory file system where it has room: their many synced
# writes then cost nothing, and nothing they check depends on the disk's speed.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] &&
   [ "$(df --output=avail -k /dev/shm | tail -1)" -gt $((4 * 1024 * 1024)) ]; then
  TMPDIR=$(mktemp -d /dev/shm/tallybay-tests.XXXXXX)
  export TMPDIR
  trap 'rm -rf "$TMPDIR"' EXIT
fi
# The benchmarks build beside the suite at the lowest priority: the suite mostly waits on its
# windows and child programs, so the build takes the time it leaves. A benchmark that does not
# build fails the run as a failing test does.
nice -n 19 cmake --build "$BUILD_DIR" --target benchmarks > "$BUILD_DIR/benchmarks-build.log" 2>&1 &
bench=$!
status=0
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" || status=$?
if ! wait "$bench"; then
  cat "$BUILD_DIR/benchmarks-build.log"
  echo "The benchmarks did not build." >&2
  status=1
fi
exit "$status"

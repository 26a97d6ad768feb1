#!/usr/bin/env bash
# Set up a fresh Debian machine, build, and start Tallybay on its default database.
set -euo pipefail
cd "$(dirname "$0")"
BUILD_TARGET=Tallybay ./setup.sh
exec build/bin/Tallybay "$@"

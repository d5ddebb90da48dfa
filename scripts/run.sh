#!/bin/sh
# Installs what is needed, builds, and starts the project editor (arguments go to it).
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${MORVANE_BUILD_DIR:-$ROOT/build}
"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh"
exec "$BUILD/editor/korvex" "$@"

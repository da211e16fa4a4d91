#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under Wine and Xvfb.
set -euo pipefail
source "$(dirname "$0")/common.sh"
ensure_packages
build_all
bash "$ROOT/scripts/start_cups.sh"
# The Linux side's tests first (quick), then those under Wine and Xvfb.
(cd "$BUILD/native" && "$WITH_WINE" --headless ctest --output-on-failure "$@")
(cd "$BUILD" && "$WITH_WINE" --headless ctest --output-on-failure "$@")

#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under Wine and Xvfb.
set -euo pipefail
source "$(dirname "$0")/common.sh"
ensure_packages
build_all
prepare_wine
bash "$ROOT/scripts/start_cups.sh"
# The Linux side's tests first (quick), then those under Wine and Xvfb.
(cd "$BUILD/native" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure "$@")
(cd "$BUILD" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure "$@")

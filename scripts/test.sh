#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under Wine and Xvfb.
# Every suite runs, whatever an earlier one found; the exit is non-zero when
# any failed, and the end says which.
set -euo pipefail
source "$(dirname "$0")/common.sh"
ensure_packages
build_all
bash "$ROOT/scripts/start_cups.sh"
failed=()
# The Linux side's tests first (quick), then those under Wine and Xvfb.
(cd "$BUILD/native" && "$WITH_WINE" --headless ctest --output-on-failure "$@") || failed+=("native")
(cd "$BUILD" && "$WITH_WINE" --headless ctest --output-on-failure "$@") || failed+=("Wine")
if [ ${#failed[@]} -gt 0 ]; then
  echo "test.sh: failing suites: ${failed[*]} (their failures are listed above)" >&2
  exit 1
fi
echo "test.sh: every suite passed"

#!/usr/bin/env bash
# The main job: loads the module in the project's host and shows what it did.
set -euo pipefail
source "$(dirname "$0")/common.sh"
ensure_packages
build_all
prepare_wine
exec xvfb-run -a -s "-screen 0 1280x1024x24" wine "$BUILD/bin/sheafhost.exe" "$@"

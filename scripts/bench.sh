#!/usr/bin/env bash
# Prints the benchmark's figures (not a test: nothing is asserted).
set -euo pipefail
source "$(dirname "$0")/common.sh"
ensure_packages
build_all
prepare_wine
xvfb-run -a -s "-screen 0 1280x1024x24" wine "$BUILD/bin/sheafcast_bench.exe"

#!/usr/bin/env bash
# Prints the benchmark's figures (not a test: nothing is asserted).
set -euo pipefail
source "$(dirname "$0")/common.sh"
ensure_packages
build_all
"$WITH_WINE" --headless wine "$BUILD/bin/sheafcast_bench.exe"

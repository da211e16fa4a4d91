#!/usr/bin/env bash
# Prints the benchmark's figures (not a test: nothing is asserted).
set -euo pipefail
source "$(dirname "$0")/common.sh"
# The benchmark's own peer: MuPDF, writing the same jobs in one process.
PACKAGES+=(mupdf-tools)
ensure_packages
build_all
echo "== the plug-in in the project's host, under Wine"
"$WITH_WINE" --headless wine "$BUILD/bin/sheafcast_bench.exe"
echo
echo "== the front on a generated manual"
"$BUILD/bin/sheafcast_front_bench"

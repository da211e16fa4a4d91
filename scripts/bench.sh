#!/usr/bin/env bash
# Prints the benchmark's figures (not a test: nothing is asserted): the
# front beside its one-process peers on real manuals and generated files,
# then the plug-in's own figures in the project's host.
set -euo pipefail
source "$(dirname "$0")/common.sh"
# The peer MuPDF, the real manuals (pgfmanual.pdf and pgfplots.pdf, octave.pdf),
# GNU time for the high-water mark of runs too short to sample.
PACKAGES+=(mupdf-tools texlive-pictures-doc octave-doc time)
ensure_packages || echo "(not every package could be installed: the cases that need one say so)" >&2
build_all
prepare_wine
"$BUILD/bin/sheafcast_front_bench"
echo
echo "## The plug-in in the project's host, under Wine"
"$WITH_WINE" --headless wine "$BUILD/bin/sheafcast_bench.exe"

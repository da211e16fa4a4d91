#!/usr/bin/env bash
# The Linux side built under AddressSanitizer and UndefinedBehaviorSanitizer
# (the asan preset, in build/asan) and its tests run there, leak detection
# on: any report fails the test it came from. The Windows side's programs
# come from the normal build, which this builds first when needed.
# Usage: scripts/sanitized_tests.sh [CTEST ARGS...]
set -euo pipefail
source "$(dirname "$0")/common.sh"
ensure_packages
build_all
cmake --preset asan >/dev/null
cmake --build --preset asan -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >"$ROOT/build/asan-build.log" 2>&1 ||
  { tail -50 "$ROOT/build/asan-build.log" >&2; exit 1; }
# The front finds the host and the module beside itself.
cp -f "$BUILD"/bin/{sheafhost.exe,traceviewer.exe,Sheafcast.api} "$ROOT/build/asan/bin/"
bash "$ROOT/scripts/start_cups.sh"
cd "$ROOT" && "$WITH_WINE" --headless ctest --preset asan "$@"

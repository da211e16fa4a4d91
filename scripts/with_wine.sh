#!/usr/bin/env bash
# The one way to start Wine for this project: the project's prefix, quiet
# Wine, no Mono or Gecko, the prefix prepared once; then PROGRAM ARGS run in
# that environment (with --headless, on a virtual display of their own).
# Usage: scripts/with_wine.sh [--headless] PROGRAM [ARGS...]
#   scripts/with_wine.sh --headless wine build/bin/sheafhost.exe --document X --yes
#   scripts/with_wine.sh --headless ctest
# Environment: SHEAFCAST_BUILD (default <repo>/build), SHEAFCAST_WINEPREFIX
# (default $SHEAFCAST_BUILD/wineprefix).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SHEAFCAST_BUILD:-$root/build}"
headless=0
if [ "${1:-}" = "--headless" ]; then headless=1; shift; fi
if [ $# -eq 0 ]; then
  echo "usage: with_wine.sh [--headless] PROGRAM [ARGS...]" >&2
  exit 2
fi

export WINEPREFIX="${SHEAFCAST_WINEPREFIX:-$build/wineprefix}" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# Prepared once, under a lock so that two runs starting together neither boot
# the prefix twice nor use it half made. With no window manager on Xvfb, Wine
# waits about 2 s each time a window hides unless its windows are unmanaged.
if [ ! -f "$WINEPREFIX/.sheafcast-ready" ]; then
  mkdir -p "$WINEPREFIX"
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$WINEPREFIX/.sheafcast-ready" ]; then
    wineboot -i >/dev/null 2>&1 || true
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.sheafcast-ready"
  fi
  flock -u 9
  exec 9>&-
fi

if [ "$headless" = 1 ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
fi
exec "$@"

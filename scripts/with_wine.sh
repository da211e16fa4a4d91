#!/usr/bin/env bash
# The one way to start Wine for this project: the project's prefix, quiet
# Wine, no Mono or Gecko, the prefix prepared once; then PROGRAM ARGS run in
# that environment.
# Usage: scripts/with_wine.sh [--headless | --no-display] PROGRAM [ARGS...]
#   scripts/with_wine.sh --headless ctest
#   scripts/with_wine.sh --no-display wine build/bin/sheafhost.exe --document X --yes
# With neither, on the display DISPLAY names (a person's windows).
#   --headless    on a virtual display of its own (Xvfb): windows that a
#                 test drives with real input.
#   --no-display  Wine's null display driver and no X server at all: runs
#                 whose windows nobody sees (the front's scripted runs). They
#                 share a prefix of their own, <prefix>-nodisplay, and one
#                 wineserver for it, kept warm for SHEAFCAST_WINE_LINGER
#                 seconds (default 300) after its last program ends, so the
#                 next run starts at once. That server's socket lives in a
#                 stable per-user folder ($XDG_RUNTIME_DIR, else /tmp), not in
#                 TMPDIR, which a caller may point at a folder of the run's.
# Environment: SHEAFCAST_BUILD (default <repo>/build), SHEAFCAST_WINEPREFIX
# (default $SHEAFCAST_BUILD/wineprefix).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SHEAFCAST_BUILD:-$root/build}"
mode=display
case "${1:-}" in
  --headless) mode=headless; shift ;;
  --no-display) mode=none; shift ;;
esac
if [ $# -eq 0 ]; then
  echo "usage: with_wine.sh [--headless | --no-display] PROGRAM [ARGS...]" >&2
  exit 2
fi

prefix="${SHEAFCAST_WINEPREFIX:-$build/wineprefix}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ "$mode" = none ]; then
  export WINEPREFIX="$prefix-nodisplay"
  unset DISPLAY WAYLAND_DISPLAY
  wine_tmp="${XDG_RUNTIME_DIR:-}"
  if [ -z "$wine_tmp" ] || [ ! -d "$wine_tmp" ] || [ ! -w "$wine_tmp" ]; then wine_tmp=/tmp; fi
  export TMPDIR="$wine_tmp"
else
  export WINEPREFIX="$prefix"
fi

# Prepared once, under a lock so that two runs starting together neither boot
# the prefix twice nor use it half made. With no window manager on Xvfb, Wine
# waits about 2 s each time a window hides unless its windows are unmanaged.
if [ ! -f "$WINEPREFIX/.sheafcast-ready" ]; then
  mkdir -p "$WINEPREFIX"
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$WINEPREFIX/.sheafcast-ready" ]; then
    # (Wine's processes get no copy of the lock: one killed run must not leave it held.)
    if [ "$mode" = none ]; then
      wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >/dev/null 2>&1 9>&-
    else
      wineboot -i </dev/null >/dev/null 2>&1 9>&- || true
      wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1 9>&-
    fi
    wineserver -w
    touch "$WINEPREFIX/.sheafcast-ready"
  fi
  flock -u 9
  exec 9>&-
fi

case "$mode" in
  headless) exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@" ;;
  display) exec "$@" ;;
esac

# A warm server for the prefix: started here when none runs (it exits by
# itself SHEAFCAST_WINE_LINGER seconds after its last program; nothing here
# ever ends it, other runs may be using it), and made ready by a program of
# its own, in a session of its own with nothing of this run's open: the
# prefix's services and the desktop's process it starts outlive this run, and
# must neither hold the caller's pipes nor be in its process group. (rundll32
# makes a window, so the desktop is there before any run needs it.) Under a
# lock, so that a run starting meanwhile waits rather than booting it itself;
# the lock is not handed to them (a run ended meanwhile must not leave it held
# by processes that outlive it), and the boot is bounded.
exec 8>"$WINEPREFIX.server.lock"
flock 8
if wineserver -p"${SHEAFCAST_WINE_LINGER:-300}" </dev/null >/dev/null 2>&1 8>&-; then
  timeout 60 setsid wine rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1 8>&- || true
fi
flock -u 8
exec 8>&-
exec "$@"

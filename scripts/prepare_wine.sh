#!/usr/bin/env bash
# Makes the project's Wine prefix ready once: WINEPREFIX must be set. With no
# window manager on Xvfb, Wine waits about 2 s each time a window hides unless
# its windows are unmanaged.
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX must be set}"
[ -f "$WINEPREFIX/.sheafcast-ready" ] && exit 0
mkdir -p "$WINEPREFIX"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >/dev/null 2>&1 || true
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
wineserver -w
touch "$WINEPREFIX/.sheafcast-ready"

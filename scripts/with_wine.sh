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
# Installed, it lies beside the host (lib/sheafcast/) and sheafcast runs it;
# the build copies it beside the programs it built.
# The prefix: SHEAFCAST_WINEPREFIX when set; else a build's own,
# $SHEAFCAST_BUILD/wineprefix, when SHEAFCAST_BUILD names the build (the
# project's scripts and a built sheafcast set it); else each user's own,
# $XDG_DATA_HOME/sheafcast/wine (~/.local/share/sheafcast/wine), made on first
# use with one line on standard error saying so (none with SHEAFCAST_QUIET=1).
# A prefix is set up again when what it was set up for changes: this
# script's setup (kSetup below) or the Wine it runs on.
set -euo pipefail
kSetup="sheafcast-wine-setup 3"
# Run from a checkout's scripts/ folder by hand, it uses that checkout's build.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ -z "${SHEAFCAST_BUILD:-}" ] && [ "$(basename "$here")" = scripts ] && [ -f "$here/../CMakeLists.txt" ]; then
  SHEAFCAST_BUILD="$(dirname "$here")/build"
fi
mode=display
case "${1:-}" in
  --headless) mode=headless; shift ;;
  --no-display) mode=none; shift ;;
esac
if [ $# -eq 0 ]; then
  echo "usage: with_wine.sh [--headless | --no-display] PROGRAM [ARGS...]" >&2
  exit 2
fi

if [ -n "${SHEAFCAST_WINEPREFIX:-}" ]; then
  prefix="$SHEAFCAST_WINEPREFIX"
elif [ -n "${SHEAFCAST_BUILD:-}" ]; then
  prefix="$SHEAFCAST_BUILD/wineprefix"
else
  data="${XDG_DATA_HOME:-}"
  case "$data" in /*) ;; *) data="${HOME:?HOME is not set}/.local/share" ;; esac
  prefix="$data/sheafcast/wine"
fi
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
# Wine draws the caption buttons' and menus' symbols with Marlett, which the
# prefix lacks (letters "0 1 r" show instead): it gets the copy Wine ships,
# also a prefix prepared before this step was (its own marker).
# Titles come in every script: the window draws its own text in DejaVu Sans
# (sheafhost/window/ui_font.h), and Wine draws what that face lacks from the
# faces linked to it (FontLink\SystemLink: "file,face" entries, found by the
# file's name among the fonts fontconfig gives Wine): CJK, Hangul, symbols.
# The stamp says what the prefix was set up for; a prefix set up for another
# setup or another Wine is set up again (Wine updates its own part itself).
ready="$WINEPREFIX/.sheafcast-ready" fonted="$WINEPREFIX/.sheafcast-fonts"
stamp="$kSetup; $(timeout 10 wine --version 2>/dev/null </dev/null || echo wine)"
link_fonts() {
  local links="" entry file
  for entry in "NotoSansCJK-Regular.ttc,Noto Sans CJK SC" "DroidSansFallbackFull.ttf,Droid Sans Fallback" \
               "NanumGothic.ttf,NanumGothic" "Symbola_hint.ttf,Symbola" "Symbola.ttf,Symbola"; do
    file="${entry%%,*}"
    if [ -n "$(find /usr/share/fonts /usr/local/share/fonts "${HOME:-/nonexistent}/.local/share/fonts" \
               -name "$file" -print -quit 2>/dev/null)" ]; then
      links="${links:+$links\\0}$entry"
    fi
  done
  [ -n "$links" ] || return 0
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
    /v "DejaVu Sans" /t REG_MULTI_SZ /d "$links" /f </dev/null >/dev/null 2>&1 9>&- || true
}
current() { [ -f "$ready" ] && [ "$(cat "$ready" 2>/dev/null)" = "$stamp" ]; }
if ! current || [ ! -f "$fonted" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")" ||
    { echo "with_wine.sh: cannot make the folder of the Wine prefix $WINEPREFIX" >&2; exit 1; }
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if ! current; then
    fresh=yes
    [ -d "$WINEPREFIX/drive_c" ] && fresh=no
    if [ "$fresh" = yes ] && [ "${SHEAFCAST_QUIET:-}" != 1 ]; then
      echo "sheafcast: preparing Wine in $WINEPREFIX for the first time (this takes a minute)" >&2
    fi
    rm -f "$fonted"  # a prefix set up again gets its fonts again
    mkdir -p "$WINEPREFIX"
    # (Wine's processes get no copy of the lock: one killed run must not leave it held.)
    if [ "$mode" = none ]; then
      wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >/dev/null 2>&1 9>&-
    else
      wineboot -i </dev/null >/dev/null 2>&1 9>&- || true
      wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1 9>&-
    fi
    # A fresh prefix is whole once its server has written it out and gone; a
    # prefix set up again may have a warm server (kept for minutes), which
    # took the changes already.
    if [ "$fresh" = yes ]; then wineserver -w; fi
    printf '%s\n' "$stamp" >"$ready.part" && mv -f "$ready.part" "$ready"
  fi
  if [ ! -f "$fonted" ]; then
    fonts="$WINEPREFIX/drive_c/windows/Fonts"
    for marlett in /usr/share/wine/fonts/marlett.ttf /usr/lib/wine/fonts/marlett.ttf \
                   /usr/lib/i386-linux-gnu/wine/fonts/marlett.ttf; do
      if [ -f "$marlett" ]; then
        mkdir -p "$fonts" && cp -f "$marlett" "$fonts/.marlett.part" && mv -f "$fonts/.marlett.part" "$fonts/marlett.ttf"
        break
      fi
    done
    if [ "$mode" != none ]; then
      link_fonts
      # The server that took the change started off this run's display: it
      # goes before the program starts on the display (bounded: other runs
      # may hold it).
      timeout 20 wineserver -w 9>&- || true
    fi
    touch "$fonted"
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

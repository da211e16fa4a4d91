#!/usr/bin/env bash
# Shows the viewer window as a person uses it, on a virtual display, and
# saves two screenshots of the front (build/bin/sheafcast) in window mode on
# the generated 1,500-page manual with 1,500 bookmarks, roman front matter and
# chapters 2 to 6 titled in Chinese, Japanese, Korean, Hebrew and Arabic:
#   window.png           seven bookmarks selected (a click, Shift+Down), the
#                        window maximised (so the summary fits), the page view
#                        paged to page vii, View > Pages Alone: the status
#                        bar's page label and its summary of what the
#                        selection would print, each row's pages alone;
#   window-printing.png  all bookmarks selected (Ctrl+A) and printed
#                        (Extensions > &Sheafcast, Enter), taken while the
#                        front writes the files: the progress box with its
#                        bar part way (the front is held after its 300th
#                        file by the tests' switch, SHEAFCAST_TEST_HOLD_
#                        WRITING_AT_JOB, until Escape stops the print).
# It types and clicks with XTest, as a person would.
# Usage: tools/screenshot_window.sh [OUTPUT_FOLDER]   (default beside the README)
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"
outdir="$(realpath -m "${1:-$ROOT}")"
mkdir -p "$outdir"
if ! ldconfig -p | grep 'libXtst\.so\.6' >/dev/null; then  # not -q: an early exit fails the pipe
  echo "screenshot_window.sh: needs libXtst to type on the display (apt-get install libxtst6)" >&2
  exit 1
fi
build_all
prepare_wine
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$BUILD/bin/sheafpdfgen" manual --labels --scripts "$work/manual.pdf"

# Presses each chord ("Alt_L+e") on the X display, as a keyboard would;
# "click:X,Y[,MODIFIER]" and "double-click:X,Y" click with the left button, as a mouse would.
cat >"$work/press.py" <<'PY'
import ctypes, sys, time
x11, xtst = ctypes.CDLL("libX11.so.6"), ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
display = x11.XOpenDisplay(None)
def key(name, down):
    xtst.XTestFakeKeyEvent(display, x11.XKeysymToKeycode(display, x11.XStringToKeysym(name.encode())), down, 0)
    x11.XFlush(display)
    time.sleep(0.05)
def move(x, y):
    xtst.XTestFakeMotionEvent(display, -1, x, y, 0)
    x11.XFlush(display)
    time.sleep(0.1)
def click(x, y, modifier=None):
    if modifier: key(modifier, 1)
    move(x, y)
    xtst.XTestFakeButtonEvent(display, 1, 1, 0)
    xtst.XTestFakeButtonEvent(display, 1, 0, 0)
    x11.XFlush(display)
    if modifier: key(modifier, 0)
for i, chord in enumerate(sys.argv[1:]):
    if i: time.sleep(0.4)
    if chord.startswith("double-click:"):
        move(*map(int, chord[13:].split(",")))
        for _ in range(2):
            xtst.XTestFakeButtonEvent(display, 1, 1, 0)
            xtst.XTestFakeButtonEvent(display, 1, 0, 0)
            x11.XFlush(display)
            time.sleep(0.05)
        continue
    if chord.startswith("click:"):  # click:X,Y or click:X,Y,Control_L
        x, y, *modifier = chord[6:].split(",")
        click(int(x), int(y), *modifier)
        continue
    keys = chord.split("+")
    for k in keys: key(k, 1)
    for k in reversed(keys): key(k, 0)
PY


export OUTDIR="$outdir" BIN="$BUILD/bin" WORK="$work"
"$ROOT/scripts/with_wine.sh" --headless bash -c '
  set -euo pipefail
  cd "$WORK"
  windows() { xwininfo -root -tree | grep -c "^ *0x[0-9a-f]* \"" || true; }
  shot() { import -window root "$1"; }
  mkdir -p tmp
  TMPDIR="$WORK/tmp" SHEAFCAST_TEST_HOLD_WRITING_AT_JOB=300 "$BIN/sheafcast" manual.pdf --out "$WORK/jobs" \
    >front.out 2>front.err &
  front=$!
  # The window is up once page 1 is rendered into it.
  for _ in $(seq 300); do [ -n "$(find "$WORK/tmp" -name "page-1.bmp" 2>/dev/null)" ] && break; sleep 0.1; done
  sleep 1.5
  # Chapter 1, then six more down the outline: nested, so pages print twice.
  python3 press.py click:80,81 Shift_L+Down Shift_L+Down Shift_L+Down Shift_L+Down Shift_L+Down Shift_L+Down
  # Maximised (a double click on the caption), so the status bar has room.
  python3 press.py double-click:400,43
  sleep 1.5
  # The page view pages on to a page of the front matter; View > Pages Alone.
  python3 press.py click:800,500 Next Next Next Next Next Next Alt_L+v a
  sleep 2.5  # the summary comes a moment after the selection last changed
  shot "$OUTDIR/window.png"
  # Every bookmark: a click in the pane, then Ctrl+A.
  python3 press.py click:45,47 Control_L+a
  sleep 1
  before=$(windows)
  python3 press.py Alt_L+e s
  for _ in $(seq 100); do [ "$(windows)" -gt "$before" ] && break; sleep 0.1; done
  python3 press.py Return
  # The front writes, held after its 300th file: the box says so a moment later.
  for _ in $(seq 600); do
    grep -qs "^writing" "$(find "$WORK/tmp" -name "delivery-1.txt" | head -1)" && break
    sleep 0.1
  done
  sleep 1
  shot "$OUTDIR/window-printing.png"
  # Escape stops the print (nothing is kept), then the window closes.
  python3 press.py Escape
  for _ in $(seq 300); do grep -q . front.out 2>/dev/null && break; sleep 0.1; done
  sleep 1
  python3 press.py Alt_L+F4
  for _ in $(seq 300); do kill -0 $front 2>/dev/null || break; sleep 0.1; done
  kill $front 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  cat front.err >&2
'
echo "wrote $outdir/window.png and $outdir/window-printing.png"

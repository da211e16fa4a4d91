#!/usr/bin/env bash
# Shows the viewer window as a person uses it, on a virtual display, and
# saves a screenshot: the project's host with the sample PDF's outline in its
# bookmarks pane, three bookmarks selected, the page in view rendered by
# poppler, the trace pane at its edge, and Extensions > &Sheafcast chosen
# from the keyboard with its dialog over the window. The script plays the
# front's part of the page-picture channel (exchange/page_pictures.h)
# and types with XTest, as a person would.
# Usage: tools/screenshot_window.sh [OUTPUT.png]   (default window.png, beside the README)
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"
out="$(realpath -m "${1:-$ROOT/window.png}")"
mkdir -p "$(dirname "$out")"
if ! ldconfig -p | grep -q 'libXtst\.so\.6'; then
  echo "screenshot_window.sh: needs libXtst to type on the display (apt-get install libxtst6)" >&2
  exit 1
fi
build_all
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The document description, from the PDF's own outline.
pdf="$ROOT/samples/sample.pdf"
qpdf --json --json-key=outlines --json-key=pages "$pdf" >"$work/outline.json"
python3 - "$work/outline.json" >"$work/document.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
def entries(outlines):
    out = []
    for o in outlines:
        e = {"title": o["title"], "children": entries(o["kids"])}
        if o.get("destpageposfrom1") is not None:
            e["page"] = o["destpageposfrom1"] - 1
        out.append(e)
    return out
print(json.dumps({"pages": len(d["pages"]), "title": "sample.pdf", "bookmarks": entries(d["outlines"]),
                  "select": ["3", "1.1", "2.1"]}))
PY

# Presses each chord ("Alt_L+e") on the X display, as a keyboard would;
# "drag:X1,Y1,X2,Y2" drags with the left button, as a mouse would.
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
def drag(x1, y1, x2, y2):
    move(x1, y1)
    xtst.XTestFakeButtonEvent(display, 1, 1, 0)
    for step in range(1, 11):
        move(x1 + (x2 - x1) * step // 10, y1 + (y2 - y1) * step // 10)
    xtst.XTestFakeButtonEvent(display, 1, 0, 0)
    x11.XFlush(display)
for chord in sys.argv[1:]:
    if chord.startswith("drag:"):
        drag(*map(int, chord[5:].split(",")))
        time.sleep(0.4)
        continue
    keys = chord.split("+")
    for k in keys: key(k, 1)
    for k in reversed(keys): key(k, 0)
    time.sleep(0.4)
PY

export OUT="$out" BIN="$BUILD/bin" WORK="$work" PDF="$pdf"
"$ROOT/scripts/with_wine.sh" --headless bash -c '
  set -euo pipefail
  mkdir -p "$WORK/pages"
  mkfifo "$WORK/lines"
  wine "$BIN/sheafhost.exe" --window --trace --document "$WORK/document.json" \
    --pages-dir "$(winepath -w "$WORK/pages")" --jobs-out "$(winepath -w "$WORK/jobs.json")" \
    --jobs-where "sheafcast-jobs/" >"$WORK/lines" 2>"$WORK/host.err" &
  host=$!
  # The front: each "render N" becomes page-N.bmp, renamed into place whole.
  while read -r -t 60 kind n rest; do
    [ "$kind" = render ] || continue
    pdftoppm -f "$n" -l "$n" -r 100 -singlefile "$PDF" "$WORK/pages/.render-$n"
    convert "$WORK/pages/.render-$n.ppm" "BMP3:$WORK/pages/.render-$n.bmp"
    mv "$WORK/pages/.render-$n.bmp" "$WORK/pages/page-$n.bmp"
    rm -f "$WORK/pages/.render-$n.ppm"
  done <"$WORK/lines" &
  front=$!
  for _ in $(seq 100); do [ -f "$WORK/pages/page-1.bmp" ] && break; sleep 0.1; done
  sleep 1.5
  # A wider pane, so that the page shows beside the dialog, not under it.
  python3 "$WORK/press.py" drag:285,300,610,300 Alt_L+e s
  sleep 2
  import -window root "$OUT.full.png"
  python3 "$WORK/press.py" Escape Alt_L+f c
  for _ in $(seq 50); do kill -0 $host 2>/dev/null || break; sleep 0.1; done
  kill $host $front 2>/dev/null || true
  wineserver -k 2>/dev/null || true
'
# Crop to the window and the trace pane beside it.
convert "$out.full.png" -crop 1230x670+25+25 +repage "$out"
rm -f "$out.full.png"
echo "wrote $out"

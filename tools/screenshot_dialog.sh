#!/usr/bin/env bash
# Shows the confirmation dialog as the user meets it (the project's host on a
# sample document, Extensions > &Sheafcast chosen with three bookmarks
# selected) on a virtual display, and saves a screenshot of it.
# Usage: tools/screenshot_dialog.sh [OUTPUT.png]   (default dialog.png, beside the README)
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"
out="$(realpath -m "${1:-$ROOT/dialog.png}")"
mkdir -p "$(dirname "$out")"
build_all
export OUT="$out" BIN="$BUILD/bin" SAMPLE="$ROOT/samples/sample-document.json"
"$WITH_WINE" --headless bash -c '
  wine "$BIN/sheafhost.exe" --document "$SAMPLE" --select 1.2 --select 2.2 --select 3 >/dev/null &
  host=$!
  sleep 6
  import -window root "$OUT.full.png"
  kill $host 2>/dev/null || true
  wineserver -k 2>/dev/null || true
'
# Crop to the host window with the dialog over it.
convert "$out.full.png" -crop 900x640+80+60 +repage "$out"
rm -f "$out.full.png"
echo "wrote $out"

#!/usr/bin/env bash
# The main job: the plug-in run on a PDF file in the project's host.
# Without arguments: the bundled sample, four bookmarks selected, with a trace
# viewer; the jobs' PDF files go to build/sample-jobs. With arguments: they
# are the front's (see build/bin/sheafcast --help), e.g. my.pdf --list.
set -euo pipefail
source "$(dirname "$0")/common.sh"
ensure_packages
build_all
prepare_wine
if [ $# -eq 0 ]; then
  set -- "$ROOT/samples/sample.pdf" --select "Part I" --select "Part I/Chapter 2" --select "Part II/Chapter 5" \
    --select 3 --trace --out "$BUILD/sample-jobs" --force  # the sample's own folder: each run replaces its files
fi
# With a display the dialog waits for the user; without one it is answered.
if [ -z "${DISPLAY:-}" ] && ! printf '%s\n' "$@" | grep -qxE -- '--yes|--no|--list|--help|-h'; then
  echo "(no display: the dialog is answered with OK; pass --no to decline)" >&2
  set -- --yes "$@"  # before the arguments: after a "--" it would be taken for a file
fi
exec "$BUILD/bin/sheafcast" "$@"

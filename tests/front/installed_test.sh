#!/usr/bin/env bash
# `cmake --install` as a user's machine gets it: every part in its place,
# the tree moved elsewhere and left untouched by its runs (read-only for a
# user), the program finding its parts from its own place, each user's Wine
# prefix made in their data folder on first use with one line saying so, and
# set up again when it was set up for something else.
# Usage: installed_test.sh NATIVE_BUILD_DIR SAMPLE_PDF
set -euo pipefail
build=${1:?native build folder} sample=${2:?sample PDF}
fail() { echo "FAILED: $*" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/sheafcast-installed.XXXXXX")
home=$work/home
stop_wine() {
  for p in "$home"/.local/share/sheafcast/wine*/; do
    [ -d "$p" ] && WINEPREFIX=$p wineserver -k 2>/dev/null || true
  done
}
trap 'stop_wine; chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/staged/usr" >"$work/install.log" || { cat "$work/install.log" >&2; fail "cmake --install"; }
usr=$work/moved/usr
mkdir -p "$work/moved" && mv "$work/staged/usr" "$usr"  # nothing of where it was installed may be needed
for f in bin/sheafcast lib/sheafcast/sheafhost.exe lib/sheafcast/Sheafcast.api lib/sheafcast/traceviewer.exe \
         lib/sheafcast/with_wine.sh share/man/man1/sheafcast.1 share/bash-completion/completions/sheafcast \
         share/applications/sheafcast.desktop share/icons/hicolor/48x48/apps/sheafcast.png \
         share/icons/hicolor/256x256/apps/sheafcast.png share/doc/sheafcast/LICENSE; do
  [ -f "$usr/$f" ] || fail "not installed: $f"
done
grep -qx 'MimeType=application/pdf;' "$usr/share/applications/sheafcast.desktop" || fail "the desktop file opens no PDF"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$usr/share/applications/sheafcast.desktop"; fi
chmod -R a-w "$usr"
tree() { (cd "$usr" && find . -printf '%p %s %T@\n' | sort); }
before=$(tree)

mkdir -p "$home"
run() {  # a user's environment: none of the build's variables
  (cd "$home" && env -u SHEAFCAST_BUILD -u SHEAFCAST_WINEPREFIX -u XDG_DATA_HOME -u SHEAFCAST_ROOT HOME="$home" \
     "$usr/bin/sheafcast" "$@")
}
prefix=$home/.local/share/sheafcast/wine-nodisplay
run --list "$sample" >"$work/out" 2>"$work/err" || { cat "$work/err" >&2; fail "the first --list"; }
grep -q "^$sample: 20 pages, 11 bookmarks" "$work/out" || fail "the listing: $(head -2 "$work/out")"
[ "$(cat "$work/err")" = "sheafcast: preparing Wine in $prefix for the first time (this takes a minute)" ] ||
  fail "standard error of the first run: $(cat "$work/err")"
[ -d "$prefix/drive_c" ] || fail "no prefix in $prefix"

run --level 1 --yes -q "$sample" >"$work/out" 2>"$work/err" || { cat "$work/err" >&2; fail "--level 1 --yes"; }
[ ! -s "$work/err" ] || fail "standard error of a quiet run: $(cat "$work/err")"
[ "$(ls "$home/sheafcast-jobs")" = "$(printf '%s\n' sample-job001-pages1-12.pdf sample-job002-pages13-15.pdf \
  sample-job003-pages16-20.pdf)" ] || fail "the jobs: $(ls "$home/sheafcast-jobs")"

# A prefix set up for another setup (an older package) is set up again, once, without the first-time line.
echo "an older setup" >"$prefix/.sheafcast-ready"
run --list "$sample" >"$work/out" 2>"$work/err" || { cat "$work/err" >&2; fail "--list after an upgrade"; }
[ ! -s "$work/err" ] || fail "standard error after an upgrade: $(cat "$work/err")"
grep -q "^sheafcast-wine-setup" "$prefix/.sheafcast-ready" || fail "the prefix was not set up again"

run --version >"$work/out" || fail "--version"
grep -qx "host: sheafhost.exe [0-9.]*, in $usr/lib/sheafcast" "$work/out" || fail "--version: $(cat "$work/out")"
[ "$(tree)" = "$before" ] || fail "the runs changed the installed tree"
echo "installed tree: every part found, nothing written into it"

#!/usr/bin/env bash
# The Debian package as a user meets it: built, installed with apt, used by a
# new user who is not root (from their home, on a PDF of Debian's own
# documentation), offered for PDF files to the desktop, removed with nothing
# left outside that user's home. Needs root and a Debian 12 machine where
# scripts/test.sh has run (the packages and the build are there).
set -euo pipefail
source "$(dirname "$0")/common.sh"
[ "$(id -u)" = 0 ] || { echo "package_test: run it as root (it installs the package and adds a user)" >&2; exit 2; }

step() { echo "== $*" >&2; }
fail() { echo "package_test: FAILED: $*" >&2; exit 1; }

step "building the package"
ensure_packages
build_all
rm -f "$BUILD"/native/sheafcast_*.deb
(cd "$BUILD/native" && cpack -G DEB >"$BUILD/package.log" 2>&1) || { tail -30 "$BUILD/package.log" >&2; fail "cpack"; }
deb=$(ls "$BUILD"/native/sheafcast_*.deb)
dpkg-deb --field "$deb" Package Version Depends >&2

# What the test itself uses: a PDF of a documentation package, the desktop's tools.
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  libtasn1-doc xdg-utils desktop-file-utils >/dev/null
manual=/usr/share/doc/libtasn1-doc/libtasn1.pdf
[ -f "$manual" ] || fail "$manual is missing"

# Every path where a package may put files (and apt's own records, and the
# places the system itself changes as it runs, left out), before the package
# and after it is gone. Other folders (a checkout, a build running meanwhile)
# are no package's, nor CUPS's queues, which other programs add and remove
# meanwhile (a test suite printing beside this one).
snapshot() {
  find /usr /etc /opt /srv /var -xdev \( -path /var/lib/dpkg -o -path /var/lib/apt -o -path /var/cache \
    -o -path /var/log -o -path /var/spool -o -path /var/tmp -o -path /etc/ld.so.cache -o -path /etc/cups/ppd \) \
    -prune -o -print 2>/dev/null |
    grep -vxE '/etc/(passwd|group|shadow|gshadow|subuid|subgid)-' |  # useradd's backups, not the package's
    grep -vxE '/etc/cups/(printers|classes|subscriptions)\.conf(\.O)?' | sort
}
user=sheafcast-try-$$
work=$(mktemp -d /tmp/sheafcast-package-test.XXXXXX)
cleanup() {
  if id "$user" >/dev/null 2>&1; then
    userdel -r -f "$user" >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
snapshot >"$work/before"

step "installing it with apt"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$work/apt.log" 2>&1 ||
  { tail -30 "$work/apt.log" >&2; fail "apt-get install $deb"; }
for f in /usr/bin/sheafcast /usr/lib/sheafcast/sheafhost.exe /usr/lib/sheafcast/Sheafcast.api \
         /usr/lib/sheafcast/traceviewer.exe /usr/lib/sheafcast/with_wine.sh /usr/share/man/man1/sheafcast.1.gz \
         /usr/share/bash-completion/completions/sheafcast /usr/share/applications/sheafcast.desktop \
         /usr/share/icons/hicolor/48x48/apps/sheafcast.png /usr/share/doc/sheafcast/LICENSE; do
  [ -e "$f" ] || [ -e "${f%.gz}" ] || fail "the package did not install $f"
done
desktop-file-validate /usr/share/applications/sheafcast.desktop || fail "the desktop file is not valid"

step "a new user runs it from their home"
useradd -m -s /bin/bash "$user"
home=$(getent passwd "$user" | cut -d: -f6)
cp "$ROOT/samples/sample.pdf" "$home/sample.pdf" && chown "$user:" "$home/sample.pdf"
as_user() {
  runuser -u "$user" -- env -i HOME="$home" USER="$user" LOGNAME="$user" PATH=/usr/bin:/bin LANG=C.UTF-8 \
    ${CUPS_SERVER:+CUPS_SERVER=$CUPS_SERVER} bash -c "cd ~ && $1"
}
as_user "sheafcast --version" || fail "sheafcast --version"
as_user "sheafcast --list $manual" >"$work/list.out" 2>"$work/list.err" ||
  { cat "$work/list.err" >&2; fail "sheafcast --list $manual"; }
head -3 "$work/list.out" >&2
grep -q "^$manual: 36 pages, 21 bookmarks" "$work/list.out" || fail "the listing: $(head -1 "$work/list.out")"
grep -q "preparing Wine in $home/.local/share/sheafcast/wine" "$work/list.err" ||
  fail "no line saying the user's Wine is being prepared: $(cat "$work/list.err")"
as_user "sheafcast --level 1 --yes sample.pdf" >"$work/run.out" 2>"$work/run.err" ||
  { cat "$work/run.err" >&2; fail "sheafcast --level 1 --yes sample.pdf"; }
grep -q "preparing Wine" "$work/run.err" && fail "Wine prepared a second time"
jobs=$(as_user "ls sheafcast-jobs")
[ "$jobs" = "$(printf 'sample-job001-pages1-12.pdf\nsample-job002-pages13-15.pdf\nsample-job003-pages16-20.pdf')" ] ||
  fail "the jobs written: $jobs"

step "the desktop: the program for PDF files"
as_user "xdg-mime default sheafcast.desktop application/pdf" || fail "xdg-mime default"
[ "$(as_user "xdg-mime query default application/pdf")" = sheafcast.desktop ] || fail "xdg-mime query default"

step "removing it"
as_user 'for p in ~/.local/share/sheafcast/wine*/; do WINEPREFIX=$p wineserver -k 2>/dev/null || true; done'
for _ in $(seq 1 100); do pgrep -u "$user" >/dev/null || break; sleep 0.1; done
DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq sheafcast >>"$work/apt.log" 2>&1 || fail "apt-get remove"
snapshot >"$work/after"
if ! diff "$work/before" "$work/after" >"$work/left"; then
  cat "$work/left" >&2
  fail "files outside the user's home differ from before the package"
fi
# Nothing of the user's anywhere else either, but Wine's own socket folders in /tmp.
left=$(find / -xdev -user "$user" -not -path "$home" -not -path "$home/*" \
  -not -path "/tmp/.wine-$(id -u "$user")" -not -path "/tmp/.wine-$(id -u "$user")/*" \
  -not -path "/tmp/wine-*" 2>/dev/null || true)
[ -z "$left" ] || fail "the user's files outside their home: $left"
step "package test passed ($(basename "$deb"))"

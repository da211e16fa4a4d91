# Shared by the project's scripts: install what is missing, build, prepare Wine.
# Sourced, not run.

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${SHEAFCAST_BUILD:-$ROOT/build}"
# The build's own Wine prefix (build/wineprefix), for with_wine.sh.
export SHEAFCAST_BUILD="$BUILD"

PACKAGES=(
  g++-mingw-w64-i686-posix binutils-mingw-w64-i686 cmake make googletest libgtest-dev libgmock-dev
  g++ pkg-config libqpdf-dev libcups2-dev   # the native front
  llvm clang            # llvm-rc, and the preprocessor it runs
  libclang-rt-dev       # libFuzzer and the sanitizers' runtimes (scripts/fuzz.sh)
  wine wine32:i386 xvfb xauth
  nlohmann-json3-dev libcli11-dev libre2-dev
  qpdf python3 imagemagick x11-apps ghostscript poppler-utils
  libxtst-dev           # the tests type into the viewer window as a person would
  cups cups-client cups-bsd printer-driver-cups-pdf
  cups-ipp-utils dbus-daemon avahi-daemon   # a real IPP Everywhere printer on loopback, for the tests
  dpkg-dev              # the Debian package's library dependencies (dpkg-shlibdeps)
  fonts-dejavu-core fonts-droid-fallback fonts-nanum fonts-symbola   # the window's titles in every script
)

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

ensure_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing with apt-get, as root: ${missing[*]}" >&2
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "Adding the i386 architecture first: Wine's 32-bit part (wine32:i386) needs it" >&2
    as_root dpkg --add-architecture i386
  fi
  as_root apt-get update -qq
  DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq "${missing[@]}" >/dev/null
}

# Two builds from one tree: $BUILD for Windows (cross), $BUILD/native for
# Linux; every program of both lands in $BUILD/bin.
build_all() {
  if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-i686.cmake" \
      -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
  if [ ! -f "$BUILD/native/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD/native" -DSHEAFCAST_BIN="$BUILD/bin" -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
  # SHEAFCAST_WERROR=ON (as CI sets it): warnings are errors in both builds.
  if [ -n "${SHEAFCAST_WERROR:-}" ]; then
    cmake "$BUILD" -DSHEAFCAST_WERROR="$SHEAFCAST_WERROR" >/dev/null
    cmake "$BUILD/native" -DSHEAFCAST_WERROR="$SHEAFCAST_WERROR" >/dev/null
  fi
  cmake --build "$BUILD" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >"$BUILD/build.log" 2>&1 || { tail -50 "$BUILD/build.log" >&2; return 1; }
  cmake --build "$BUILD/native" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >"$BUILD/native-build.log" 2>&1 ||
    { tail -50 "$BUILD/native-build.log" >&2; return 1; }
}

# Programs under Wine start through scripts/with_wine.sh, which makes the
# project's prefix ready the first time.
WITH_WINE="$ROOT/scripts/with_wine.sh"
prepare_wine() { "$WITH_WINE" true; }

#!/usr/bin/env bash
# clang-tidy (.clang-tidy: bug-prone and performance checks) over the front
# (the native build's compile_commands.json) and the host's library (the
# Windows build's, with the MinGW compiler's own include folders, which
# clang does not find by itself). Builds first; prints the findings.
#   bash scripts/tidy.sh [FILE...]
set -euo pipefail
source "$(dirname "$0")/common.sh"
# build_all configures both builds as they should be first (a fresh tree has
# neither); the compile commands are then asked of each.
build_all
cmake "$BUILD" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake "$BUILD/native" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cd "$ROOT"
files=("$@")
[ ${#files[@]} -gt 0 ] || mapfile -t files < <(git ls-files 'front/*.cpp' 'sheafhost/lib/*.cpp')
front=() host=()
for f in "${files[@]}"; do case "$f" in sheafhost/*) host+=("$ROOT/$f") ;; *) front+=("$ROOT/$f") ;; esac; done
status=0
[ ${#front[@]} -eq 0 ] || run-clang-tidy -p "$BUILD/native" -quiet "${front[@]}" || status=1
if [ ${#host[@]} -gt 0 ]; then
  mingw_includes=()
  while read -r dir; do mingw_includes+=("-extra-arg=-isystem$dir"); done < <(
    echo | i686-w64-mingw32-g++-posix -xc++ -E -v - 2>&1 | sed -n '/<...> search starts here/,/End of search/p' | grep '^ ')
  run-clang-tidy -p "$BUILD" -quiet -extra-arg=--target=i686-w64-mingw32 "${mingw_includes[@]}" "${host[@]}" || status=1
fi
exit $status

#!/usr/bin/env bash
# The README's examples, each line of its examples block run as a user types
# it, on the bundled sample, with the built program first on PATH: each must
# succeed and give something (standard output, or the files it names).
# Usage: readme_examples_test.sh README BIN_DIR SAMPLE_PDF
set -euo pipefail
readme=${1:?README} bin=${2:?folder of sheafcast} sample=${3:?sample PDF}
work=$(mktemp -d "${TMPDIR:-/tmp}/sheafcast-readme.XXXXXX")
trap 'rm -rf "$work"' EXIT
examples=$(awk '/^<!-- examples/ {on = 1; next} on && /^```$/ {n++; if (n == 2) exit; next} on && n == 1' "$readme")
[ "$(printf '%s\n' "$examples" | grep -c '^')" -ge 5 ] || { echo "FAILED: fewer than five examples: $examples" >&2; exit 1; }
failed=0 n=0
while IFS= read -r example; do
  case "$example" in *sheafcast*) ;; *) echo "FAILED: not a sheafcast example: $example" >&2; failed=1; continue ;; esac
  dir=$work/$((++n)); mkdir -p "$dir" && cp "$sample" "$dir/sample.pdf"
  if ! (cd "$dir" && PATH="$bin:$PATH" bash -euo pipefail -c "$example" >"$dir.out" 2>"$dir.err"); then
    echo "FAILED: $example" >&2; cat "$dir.err" >&2; failed=1; continue
  fi
  made=$(cd "$dir" && find . -newer sample.pdf -type f | head -1)
  if [ ! -s "$dir.out" ] && [ -z "$made" ]; then echo "FAILED: nothing came of: $example" >&2; failed=1; continue; fi
  echo "ok: $example"
done <<<"$examples"
exit $failed

#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan, UBSan) and runs each for
# SECONDS (default 30), all at once. Seeds: the generator's fixtures
# (sheafpdfgen all, those under 64 KB: the deep trees are the normal
# tests' and would slow every run) for the PDF targets, the inputs kept
# in tests/fuzz/inputs/TARGET for every target. The corpus each run grows is
# kept in $BUILD/fuzz/corpus/TARGET for the next run; an input that fails is
# written to $BUILD/fuzz/found/TARGET/ (make it a kept input once fixed).
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
# With FUZZ_FORKS=N each target runs in N processes and goes on past what
# it finds (a long run); otherwise it stops at the first.
# Exits non-zero when a target found something.
set -euo pipefail
source "$(dirname "$0")/common.sh"
seconds="${1:-30}"
shift || true
FUZZ="$BUILD/fuzz"
pdf_targets=(outline page_labels resource_use link_names)
text_targets=(document_description job_report print_setup_line)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${pdf_targets[@]}" "${text_targets[@]}")

if [ ! -f "$FUZZ/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$FUZZ" -DSHEAFCAST_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
fi
cmake --build "$FUZZ" -j"$(nproc)" >"$FUZZ/build.log" 2>&1 || { tail -50 "$FUZZ/build.log" >&2; exit 1; }

seeds="$FUZZ/seeds"
if [ ! -d "$seeds" ]; then
  rm -rf "$seeds.new" && mkdir -p "$seeds.new/all" "$seeds.new/pdf"
  "$FUZZ/bin/sheafpdfgen" all "$seeds.new/all"
  find "$seeds.new/all" -type f -size -64k -exec mv {} "$seeds.new/pdf/" \;
  rm -rf "$seeds.new/all" && mv "$seeds.new" "$seeds"
fi

keep_going=()
if [ "${FUZZ_FORKS:-0}" -gt 0 ]; then
  keep_going=(-fork="$FUZZ_FORKS" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
fi
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$FUZZ/corpus/$t" "$FUZZ/found/$t"
  extra=("$ROOT/tests/fuzz/inputs/$t")
  dict="$ROOT/tests/fuzz/json.dict"
  case " ${pdf_targets[*]} " in *" $t "*) extra+=("$seeds/pdf"); dict="$ROOT/tests/fuzz/pdf.dict" ;; esac
  # A slow input is a finding too (nothing may hang); memory follows the work.
  "$FUZZ/bin/${t}_fuzzer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -dict="$dict" \
    -artifact_prefix="$FUZZ/found/$t/" -print_final_stats=1 "${keep_going[@]}" "$FUZZ/corpus/$t" "${extra[@]}" \
    >"$FUZZ/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then result="nothing found"; else result="FOUND (see $FUZZ/$t.log)"; failed=1; fi
  runs=$(grep -oE '^#[0-9]+' "$FUZZ/$t.log" | tail -1 | tr -d '#' || true)
  printf '%-22s %8s runs in %ss: %s\n' "$t" "${runs:-?}" "$seconds" "$result"
done
exit $failed

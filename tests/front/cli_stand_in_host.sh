#!/usr/bin/env bash
# Stands in for the project's host in the front's tests (sheafcast runs it
# when SHEAFCAST_HOST names it), to be a host no real one would be.
# CLI_STAND_IN says how:
#   hang    writes its pid and its children's to $CLI_STAND_IN_PIDS (one a
#           line, the file complete when renamed in place) and never answers;
#           one child ignores SIGTERM, so only SIGKILL ends it
#   report  writes $CLI_STAND_IN_REPORT as the job report and succeeds
#   long    writes a line of $CLI_STAND_IN_LINE_BYTES bytes on its standard
#           output, then does as report does
#   refuse  says why on stderr, as the host does, and exits 2
#   alert   writes its arguments to $CLI_STAND_IN_ARGS, one a line, and
#           succeeds, as the window's alert box does once answered
#   window  is the viewer window of a person who prints twice: asks for the
#           picture of page 1 and waits for it (exits 3 when none comes),
#           then says "jobs" twice, each command's report $CLI_STAND_IN_REPORT
#   open    writes its arguments to $CLI_STAND_IN_ARGS, one a line, and
#           "pid" with its process id; then says
#           each line of $CLI_STAND_IN_LINES ("open N PATH", "password N
#           WORD") and waits for the front's answer open-N.txt (exits 3 when
#           none comes), appending it to $CLI_STAND_IN_ANSWERS; last asks
#           for the picture of page 1 of the document shown
set -u
if [ "${CLI_STAND_IN:-}" = alert ]; then printf '%s\n' "$@" >"$CLI_STAND_IN_ARGS"; exit 0; fi
jobs_out="" pages_dir=""
[ "${CLI_STAND_IN:-}" = open ] && printf '%s\n' "$@" "pid $$" >"$CLI_STAND_IN_ARGS"
while [ $# -gt 0 ]; do
  if [ "$1" = "--jobs-out" ]; then jobs_out="$2"; shift; fi
  if [ "$1" = "--pages-dir" ]; then pages_dir="$2"; shift; fi
  shift
done
case "${CLI_STAND_IN:-}" in
  hang)
    echo "Loaded the stand-in."
    sleep 600 &
    first=$!
    (trap '' TERM; exec sleep 600) &
    second=$!
    printf '%s\n' $$ "$first" "$second" >"$CLI_STAND_IN_PIDS.part"
    mv "$CLI_STAND_IN_PIDS.part" "$CLI_STAND_IN_PIDS"
    wait
    ;;
  long)
    head -c "$CLI_STAND_IN_LINE_BYTES" /dev/zero | tr '\0' x
    echo
    printf '%s\n' "$CLI_STAND_IN_REPORT" >"$jobs_out"
    ;;
  report)
    printf '%s\n' "$CLI_STAND_IN_REPORT" >"$jobs_out"
    ;;
  window)
    pages="${pages_dir#Z:}"
    pages="${pages//\\//}"
    echo "render 1"
    for _ in $(seq 1 300); do [ -f "$pages/page-1.bmp" ] && break; sleep 0.05; done
    [ "$(head -c 2 "$pages/page-1.bmp" 2>/dev/null)" = BM ] || exit 3
    for n in 1 2; do
      report="${jobs_out%.json}-$n.json"
      printf '%s\n' "$CLI_STAND_IN_REPORT" >"$report"
      echo "jobs 1 $report"
    done
    ;;
  open)
    pages="${pages_dir#Z:}"
    pages="${pages//\\//}"
    while IFS= read -r line; do
      n=$(printf '%s' "$line" | cut -d' ' -f2)
      echo "$line"
      for _ in $(seq 1 300); do [ -f "$pages/open-$n.txt" ] && break; sleep 0.05; done
      [ -f "$pages/open-$n.txt" ] || exit 3
      cat "$pages/open-$n.txt" >>"$CLI_STAND_IN_ANSWERS"
      rm "$pages/open-$n.txt"
    done <"$CLI_STAND_IN_LINES"
    cp "$pages/recent-files.txt" "$CLI_STAND_IN_ANSWERS.recent" 2>/dev/null
    echo "render 1"
    for _ in $(seq 1 300); do [ -f "$pages/page-1.bmp" ] && break; sleep 0.05; done
    ;;
  refuse | *)
    echo "sheafhost: CLI_STAND_IN is not set" >&2
    exit 2
    ;;
esac

#!/usr/bin/env bash
# Stands in for the project's host in the front's tests (sheafcast runs it
# when SHEAFCAST_HOST names it), to be a host no real one would be.
# CLI_STAND_IN says how:
#   hang    writes its pid and its children's to $CLI_STAND_IN_PIDS (one a
#           line, the file complete when renamed in place) and never answers;
#           one child ignores SIGTERM, so only SIGKILL ends it
#   report  writes $CLI_STAND_IN_REPORT as the job report and succeeds
#   refuse  says why on stderr, as the host does, and exits 2
set -u
jobs_out=""
while [ $# -gt 0 ]; do
  if [ "$1" = "--jobs-out" ]; then jobs_out="$2"; shift; fi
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
  report)
    printf '%s\n' "$CLI_STAND_IN_REPORT" >"$jobs_out"
    ;;
  refuse | *)
    echo "sheafhost: CLI_STAND_IN is not set" >&2
    exit 2
    ;;
esac

#!/usr/bin/env bash
# Stands in for the project's host (SHEAFCAST_HOST names it) as one whose
# daemon outlives it: it leaves a process in a session of its own holding its
# standard output and error open, as Wine's services of a warm server do,
# writes $STAND_IN_REPORT as the job report and succeeds. The daemon writes
# its pid to $STAND_IN_DAEMON_PID (complete when renamed in place) and goes
# once $STAND_IN_RELEASE exists (or after two minutes).
set -u
jobs_out=""
while [ $# -gt 0 ]; do
  if [ "$1" = "--jobs-out" ]; then jobs_out="$2"; shift; fi
  shift
done
setsid bash -c '
  echo $$ >"$STAND_IN_DAEMON_PID.part" && mv "$STAND_IN_DAEMON_PID.part" "$STAND_IN_DAEMON_PID"
  for _ in $(seq 1 1200); do [ -e "$STAND_IN_RELEASE" ] && exit 0; sleep 0.1; done' </dev/null &
# Polled, bounded: the host's report comes only once its daemon is there.
for _ in $(seq 1 100); do [ -e "$STAND_IN_DAEMON_PID" ] && break; sleep 0.05; done
[ -e "$STAND_IN_DAEMON_PID" ] || { echo "stand-in: its daemon did not start" >&2; exit 1; }
echo "Loaded the stand-in."
printf '%s\n' "$STAND_IN_REPORT" >"$jobs_out"

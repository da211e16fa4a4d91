#!/usr/bin/env bash
# A real IPP Everywhere printer on the loopback interface for the front's
# printing tests: ippeveprinter (two-sided, colour, PDF) beside a private
# D-Bus system bus and Avahi daemon of its own (ippeveprinter will not start
# without DNS-SD; Avahi's pid file is kept in a mount namespace of its own,
# so that runs side by side do not meet), added to the CUPS server as QUEUE
# with `lpadmin -m everywhere`.
#   ipp_everywhere_printer.sh start DIR QUEUE   writes DIR/port; exit 77 when
#                                               this machine cannot run one
#   ipp_everywhere_printer.sh stop DIR QUEUE    removes the queue, ends all
set -u
what=$1 dir=$2 queue=$3

wait_for() {  # seconds, command...
  local tries=$(($1 * 10)); shift
  for _ in $(seq 1 "$tries"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

stop_all() {
  lpadmin -x "$queue" 2>/dev/null
  for p in printer avahi dbus; do
    [ -f "$dir/$p.pid" ] && kill "$(cat "$dir/$p.pid")" 2>/dev/null
  done
  return 0
}

case "$what" in
start)
  for tool in ippeveprinter ipptool lpadmin dbus-daemon avahi-daemon unshare python3; do
    command -v "$tool" >/dev/null || { echo "no $tool" >&2; exit 77; }
  done
  mkdir -p "$dir/spool" || exit 1
  cat >"$dir/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$dir/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
    <allow user="*"/>
  </policy>
</busconfig>
EOF
  dbus-daemon --config-file="$dir/bus.conf" --fork --print-pid >"$dir/dbus.pid" 2>"$dir/dbus.log" ||
    { echo "no private D-Bus" >&2; exit 77; }
  export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$dir/bus"
  printf '[server]\nuse-ipv4=yes\nuse-ipv6=no\nallow-interfaces=lo\n[wide-area]\nenable-wide-area=no\n' >"$dir/avahi.conf"
  unshare -m sh -c "mkdir -p /run/avahi-daemon && mount -t tmpfs none /run/avahi-daemon &&
    exec avahi-daemon -f '$dir/avahi.conf' --no-drop-root --no-chroot --no-rlimits" >"$dir/avahi.log" 2>&1 &
  echo $! >"$dir/avahi.pid"
  if ! wait_for 10 grep -q "Server startup complete" "$dir/avahi.log"; then
    echo "no private Avahi: $(tail -1 "$dir/avahi.log")" >&2
    stop_all; exit 77
  fi
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  # -c: each job "printed" by true, at once (without a command it sleeps a while per job)
  ippeveprinter -r off -2 -s 10,10 -c /bin/true -p "$port" -n localhost -d "$dir/spool" \
    -f application/pdf,image/pwg-raster,image/urf "$queue" >"$dir/printer.log" 2>&1 &
  echo $! >"$dir/printer.pid"
  if ! wait_for 15 ipptool -q "ipp://localhost:$port/ipp/print" get-printer-attributes.test; then
    echo "ippeveprinter did not start: $(tail -1 "$dir/printer.log")" >&2
    stop_all; exit 77
  fi
  if ! lpadmin -p "$queue" -E -v "ipp://localhost:$port/ipp/print" -m everywhere; then
    stop_all; exit 1
  fi
  echo "$port" >"$dir/port"
  ;;
stop)
  stop_all
  ;;
esac

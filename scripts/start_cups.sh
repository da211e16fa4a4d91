#!/usr/bin/env bash
# Starts a CUPS server on this machine if none runs, and adds the cups-pdf
# printer the tests print to. Says so and stops quietly where it cannot.
set -uo pipefail
if ! command -v cupsd >/dev/null || ! command -v lpadmin >/dev/null; then
  echo "start_cups: CUPS is not installed; the printer tests will be skipped" >&2
  exit 0
fi
if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  if [ "$(id -u)" = 0 ]; then cupsd; else sudo -n cupsd 2>/dev/null; fi
  for _ in $(seq 1 50); do lpstat -r 2>/dev/null | grep -q "is running" && break; sleep 0.1; done
fi
if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  echo "start_cups: the CUPS server did not start; the printer tests will be skipped" >&2
  exit 0
fi
if ! lpstat -p SheafcastPDF >/dev/null 2>&1; then
  ppd=$(lpinfo -m 2>/dev/null | awk '/CUPS-PDF_noopt/ {print $1; exit}')
  if [ -z "$ppd" ]; then
    echo "start_cups: no cups-pdf driver; the printer tests will be skipped" >&2
    exit 0
  fi
  lpadmin -p SheafcastPDF -E -v cups-pdf:/ -m "$ppd" 2>/dev/null ||
    echo "start_cups: could not add the printer SheafcastPDF" >&2
fi

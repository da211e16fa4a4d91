#!/usr/bin/env bash
# Makes the project's Wine prefix ready and stops: what scripts/with_wine.sh
# does before it runs a program, for callers that start Wine themselves.
exec "$(dirname "$0")/with_wine.sh" true

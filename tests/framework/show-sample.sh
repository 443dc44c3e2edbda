#!/usr/bin/env bash
# Shows the sample program for a few seconds, then returns while its window
# is still on the screen, so that the caller's screenshot catches it.
set -u
wine-run.sh "$1" &
sleep 6
kill -0 $! 2>/dev/null || { echo "sample program ended early" >&2; exit 1; }
exit 0

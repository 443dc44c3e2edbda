#!/usr/bin/env bash
# Starts the sample program (or the program given, with the title of its
# window as the second argument) and returns once its window is on the screen,
# while it is still there, so that the caller's screenshot catches it. The
# program's output goes to a file: a process left holding the test's pipe
# would keep CTest waiting after the test is over.
set -u
here=$(cd "$(dirname "$0")" && pwd)
log=$(mktemp /tmp/ventora-sample.XXXXXX)
wine-run.sh "$1" >"$log" 2>&1 &
pid=$!
if ! "$here/../net/wait-window.sh" "${2:-Configure Base Station}" 90; then
  cat "$log" >&2; rm -f "$log"; exit 1
fi
kill -0 $pid 2>/dev/null || { echo "sample program ended early" >&2; cat "$log" >&2; rm -f "$log"; exit 1; }
rm -f "$log"
exit 0

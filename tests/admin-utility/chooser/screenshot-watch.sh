#!/usr/bin/env bash
# Runs COMMAND while watching for the test's request for a screenshot: the
# test creates $VENTORA_SHOT_DIR/request once the chooser shows what is worth
# a picture, and waits for $VENTORA_SHOT_DIR/done.
#   screenshot-watch.sh OUTPUT.png COMMAND [ARGS...]
set -u
out=$1
shift
dir=$(mktemp -d /tmp/ventora-shot.XXXXXX)
export VENTORA_SHOT_DIR=$dir
(
  for _ in $(seq 1200); do
    if [ -e "$dir/request" ]; then
      sleep 0.5
      import -display "$DISPLAY" -window root "$out" 2>/dev/null
      touch "$dir/done"
      exit 0
    fi
    sleep 0.1
  done
) </dev/null >/dev/null 2>&1 &
watcher=$!
"$@"
status=$?
kill "$watcher" 2>/dev/null
wait "$watcher" 2>/dev/null
rm -rf "$dir"
exit $status

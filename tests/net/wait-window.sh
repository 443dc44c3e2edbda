#!/usr/bin/env bash
# Waits until a top-level window whose title contains TEXT is mapped on
# $DISPLAY, for at most SECONDS (default 60). Fixed sleeps before a
# screenshot miss the window on a loaded machine, where Wine may take tens of
# seconds to show it.
#
#   wait-window.sh TEXT [SECONDS]
set -u
text=$1
limit=${2:-60}
end=$((SECONDS + limit))
while [ $SECONDS -lt $end ]; do
  if xwininfo -root -tree 2>/dev/null | grep -F -- "\"$text" >/dev/null ||
     xwininfo -root -tree 2>/dev/null | grep -F -- "$text\"" >/dev/null; then
    sleep 0.5   # let it paint
    exit 0
  fi
  sleep 0.3
done
echo "wait-window: no window \"$text\" within ${limit}s" >&2
exit 1

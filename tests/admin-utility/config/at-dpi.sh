#!/usr/bin/env bash
# Runs a Windows program of the tests at another screen DPI: sets the Wine
# prefix's LogPixels (the prefix is the namespace's own, made by
# netns-run.sh), then runs the program through wine-run.sh.
#   at-dpi.sh DPI PROGRAM [ARGS...]
set -u
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$here/../../../tools/wine-run.sh
dpi=$1
shift
"$wine_run" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
export VENTORA_EXPECT_DPI=$dpi
exec "$wine_run" "$@"

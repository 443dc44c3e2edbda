#!/usr/bin/env bash
# Runs a Windows test at a given DPI and keeps the pictures it takes.
#   with-dpi.sh DPI PICTURES-FOLDER COMMAND...
# The DPI goes into the Wine prefix of the namespace the test runs in (set
# up by netns-run.sh) before the test starts; the test finds it in
# VENTORA_DPI and leaves its pictures (BMP) in the folder, which end as PNG.
set -u
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$here/../../../tools/wine-run.sh
dpi=$1 shots=$2
shift 2
for key in 'HKCU\Control Panel\Desktop' 'HKCC\Software\Fonts'; do
  "$wine_run" reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
done
mkdir -p "$shots"
VENTORA_DPI=$dpi VENTORA_SHOTS="Z:${shots//\//\\}" "$@"
status=$?
for bmp in "$shots"/*.bmp; do
  [ -f "$bmp" ] || continue
  convert "$bmp" "${bmp%.bmp}.png" 2>/dev/null && rm -f "$bmp"
done
exit $status

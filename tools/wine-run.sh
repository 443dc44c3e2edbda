#!/usr/bin/env bash
# Runs a Windows executable under Wine; CTest uses it as the cross-compiling
# emulator. Each build tree has its own prefix, copied from the template that
# the setup script made, and keeps one wineserver alive so that every test
# process starts quickly.
set -u
DEPS=${VENTORA_DEPS:-/var/cache/ventora-deps}
: "${WINEPREFIX:=${VENTORA_WINEPREFIX:-$(dirname "$(readlink -f "$0")")/../build/wineprefix}}"
export WINEPREFIX WINEARCH=win32 WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}

if [ ! -f "$WINEPREFIX/.ventora-ready" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.ventora-ready" ]; then
      rm -rf "$WINEPREFIX"
      cp -a "$DEPS/wineprefix" "$WINEPREFIX"
    fi
  ) 9>"$WINEPREFIX.lock"
fi

# One persistent server per prefix. The first Wine process of a server starts
# the prefix's services, which inherit its standard streams; CTest would wait
# on those pipes for as long as the server lives. So the server and its
# services are started here, detached from our streams, before the real run.
# The server detaches from its starter, so nothing that kills a test (CTest's
# timeout kills the test's process tree) reaches it: a prefix that lives only
# as long as one test sets VENTORA_WINESERVER_LINGER (seconds) so that its
# server and services end by themselves once its programs are gone.
server_running() {
  local p
  for p in $(pgrep -x 'wineserver|wineserver32|wineserver64' 2>/dev/null); do
    { tr '\0' '\n' < "/proc/$p/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}
if ! server_running; then
  (
    flock 9
    if ! server_running; then
      wineserver -p"${VENTORA_WINESERVER_LINGER:-}" </dev/null >/dev/null 2>&1 9>&- || true
      wine wineboot </dev/null >/dev/null 2>&1 9>&- || true
    fi
  ) 9>"$WINEPREFIX.lock"
fi

# Under load, Wine 8 now and then dies of a segmentation fault in its own
# process teardown after the program has finished (seen only after a test had
# printed its pass). A fault that is ours repeats; run once more before
# reporting it.
wine "$@"
rc=$?
if [ $rc -eq 139 ] || [ $rc -eq 135 ]; then
  echo "wine-run: Wine died of signal $((rc - 128)); running once more" >&2
  wine "$@"
  rc=$?
fi
exit $rc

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

# A prefix copied from an older template (its marker differs) is copied
# again.
template=$DEPS/wineprefix
current() { cmp -s "$template/.ventora-ready" "$WINEPREFIX/.ventora-ready"; }
if ! current; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if ! current; then
      WINEPREFIX=$WINEPREFIX wineserver -k >/dev/null 2>&1 </dev/null 9>&- || true
      rm -rf "$WINEPREFIX"
      cp -a "$template" "$WINEPREFIX"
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

# Wine 8 now and then dies of a segmentation fault of its own as a process
# ends (about one exit in a hundred with eight running at once): the main
# thread waits in NtTerminateProcess while another thread of the process,
# in its own exit, takes the server's termination signal and faults in the
# handler (pthread_getspecific after its thread data went). A fault in our
# code is a Windows exception instead and ends the run with its status (a
# page fault: 5), never with a signal. So a run that Wine lost to a signal is
# run once more, unless it had already reported a failure: that result
# stands.
out=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX")
trap 'rm -f "$out"' EXIT
wine "$@" | tee "$out"
rc=${PIPESTATUS[0]}
if { [ $rc -eq 139 ] || [ $rc -eq 135 ]; } && ! grep -q '^\[  FAILED  \]' "$out"; then
  echo "wine-run: Wine died of signal $((rc - 128)); running once more" >&2
  wine "$@"
  rc=$?
fi
exit $rc

# Sourced by scripts that need a private X display: start_xvfb starts Xvfb on
# a display number of its own (no TCP) and sets DISPLAY and XVFB_PID.
#
# A display number is reserved by the server's lock file (/tmp/.X<n>-lock),
# which every network namespace shares; the X socket is abstract and per
# namespace, and its file in /tmp/.X11-unix is unlinked and taken by any
# server that starts. So a number that looked free can be taken by another
# test a moment later: the server we start then finds the lock held and
# exits, and waiting for the socket file would hand us the other test's
# display. The display is ours once the lock names our server and that
# server answers. (-displayfd is no reservation: with it Xvfb takes no lock,
# and without a number every namespace gets display 0.)
start_xvfb() {
  local n waited lock
  for n in $(shuf -i 100-899 -n 50); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    # A loaded machine can take many seconds to start a server; one that
    # never answers is given up and another number tried.
    waited=0
    while kill -0 "$XVFB_PID" 2>/dev/null && [ $waited -lt 1200 ]; do
      lock=$(cat "/tmp/.X$n-lock" 2>/dev/null) || lock=
      if [ "${lock// /}" = "$XVFB_PID" ] &&
         xdpyinfo -display ":$n" >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      sleep 0.05
      waited=$((waited + 1))
    done
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  done
  XVFB_PID=
  echo "xvfb.sh: no X display could be started" >&2
  return 1
}

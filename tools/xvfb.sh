# Sourced by scripts that need a private X display: start_xvfb starts Xvfb on
# a free display number (no TCP) and sets DISPLAY and XVFB_PID.
start_xvfb() {
  local n dnum=
  # The X socket is both abstract (per network namespace) and a file; pick a
  # number whose file and lock are free.
  for n in $(shuf -i 100-899 -n 50); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { dnum=$n; break; }
  done
  [ -n "$dnum" ] || return 1
  Xvfb ":$dnum" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$dnum" ] && break
    sleep 0.05
  done
  export DISPLAY=":$dnum"
}

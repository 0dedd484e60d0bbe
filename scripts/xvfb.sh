# Sourced by the scripts that need an X display without a screen:
#   start_xvfb WORK_FOLDER [SCREEN]   (SCREEN default 1280x1024x24)
# starts Xvfb on a free display, waits until it accepts clients, sets
# xvfb_pid (for the caller's clean-up to kill and wait for) and exports
# DISPLAY. Xvfb's messages go to WORK_FOLDER/xvfb.log and are shown if it fails.
start_xvfb() {
  local work=$1 screen=${2:-1280x1024x24}
  # Xvfb picks a free display and writes its number once it accepts clients.
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; return 1; }
    sleep 0.1
  done
  [ -s "$work/display" ] || { echo "Xvfb gave no display" >&2; return 1; }
  DISPLAY=:$(cat "$work/display")
  export DISPLAY
}

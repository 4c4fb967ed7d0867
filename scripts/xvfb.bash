# Sourced by the scripts that need a private X display.
# start_xvfb DIR WIDTHxHEIGHT: starts Xvfb on a display number that Xvfb itself finds free
# (so sessions that start together never pick the same one), waits until it accepts
# clients, and sets XVFB_PID and DISPLAY. Its log and process id go to DIR/xvfb.*.
# -noreset: it must not reset when its last client leaves.
start_xvfb() {
  local dir=$1 size=$2 _
  Xvfb -displayfd 3 -screen 0 "${size}x24" -noreset -nolisten tcp \
    3>"$dir/xvfb.display" >"$dir/xvfb.log" 2>&1 &
  XVFB_PID=$!
  echo "$XVFB_PID" >"$dir/xvfb.pid"
  for _ in $(seq 1 200); do
    [ -s "$dir/xvfb.display" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || { cat "$dir/xvfb.log" >&2; return 1; }
    sleep 0.05
  done
  [ -s "$dir/xvfb.display" ] || { echo "Xvfb did not start" >&2; return 1; }
  DISPLAY=":$(tr -d '\n' <"$dir/xvfb.display")"
  export DISPLAY
}

# stop_xvfb_of DIR: ends the Xvfb that start_xvfb DIR started, if it still runs.
stop_xvfb_of() {
  local pid
  pid=$(cat "$1/xvfb.pid" 2>/dev/null) || return 0
  # The number may have been given to another process since; end only an Xvfb.
  case "$(tr '\0' ' ' 2>/dev/null </proc/"$pid"/cmdline)" in
    Xvfb\ *) kill "$pid" 2>/dev/null || true ;;
  esac
}

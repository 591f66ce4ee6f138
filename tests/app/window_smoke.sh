#!/usr/bin/env bash
# Plays a stage in a real X window (Xvfb) with a mouse held down where a
# player would touch, and saves what the window showed at a frame:
#   window_smoke.sh TEMPOTRAIL DATA_DIR FRAME OUT.png
# The game waits for the first touch before the run starts, so the press
# comes from the X server's own input (xdotool), as a player's would.
set -euo pipefail
program=$1 data=$2 frame=$3 out=$4

if [ -z "${TT_IN_XVFB:-}" ]; then
  exec env TT_IN_XVFB=1 xvfb-run -a -s "-screen 0 1080x1920x24" "$0" "$@"
fi

"$program" --data-dir "$data" play --stage morning_run --screenshot "$frame" "$out" &
game=$!
# The window appears once the game has started. The first touch counts once
# the stage is ready, which takes a moment: press in the window's lower
# middle again and again until the game ends, each press held a while.
window=$(timeout 30 xdotool search --sync --onlyvisible --name "Tempo Trail" | head -n 1)
xdotool mousemove --window "$window" 270 760
while kill -0 "$game" 2>/dev/null; do
  xdotool mousedown 1 || true
  sleep 0.5
  xdotool mouseup 1 || true
done
wait "$game"

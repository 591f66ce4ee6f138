#!/usr/bin/env bash
# The main screen in a real X window (Xvfb), played with the X server's
# mouse, from a saved game with 150 diamonds (enough for the fox alone):
#   window_list.sh TEMPOTRAIL SAVE_TOOL DATA_DIR
# 1. start-up reaches the main screen, where the list centres its first stage;
# 2. a drag up the list snaps it to another card, which previews (the drag
#    is made again while the list may still be building, until a card other
#    than the first is centred);
# 3. the Characters button opens the shop, whose suggestion (a character the
#    diamonds buy) it picks and shows; the price badge under the picked card
#    buys it, which chooses it again;
# 4. the game is ended as a window is closed (SIGTERM, SDL's quit), and its
#    save holds the bought character as the chosen one and the diamonds
#    paid.
# The game tells on its terminal the stage centred, the character chosen and
# every state; each step waits for its line (generous time-outs, no fixed
# waits racing the game). Prints the save at the end.
set -euo pipefail
program=$1 tool=$2 data=$3

if [ -z "${TT_IN_XVFB:-}" ]; then
  exec env TT_IN_XVFB=1 xvfb-run -a -s "-screen 0 1080x1920x24" "$0" "$@"
fi

"$tool" write "$data" 150
log=$(mktemp)
"$program" --data-dir "$data" >"$log" 2>&1 &
game=$!
trap 'kill "$game" 2>/dev/null || true; rm -f "$log"' EXIT

# Waits until the game's terminal holds a line matching $1 at least $2
# times, for at most $3 seconds.
wait_for() {
  local deadline=$((SECONDS + $3))
  until [ "$(grep -c -- "$1" "$log" || true)" -ge "$2" ]; do
    if ! kill -0 "$game" 2>/dev/null; then
      echo "the game ended before: $1"; cat "$log"; exit 1
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "timed out waiting for: $1"; cat "$log"; exit 1
    fi
    sleep 0.1
  done
}

window=$(timeout 30 xdotool search --sync --onlyvisible --name "Tempo Trail" | head -n 1)
wait_for "State: LoadMain -> Idle" 1 60

# A drag up the list, from under the centred card to near the tabs, in steps
# as a finger moves, let go at once: the list glides on, then snaps to a
# card and previews it, which makes it the current stage.
centred=""
for attempt in 1 2 3 4 5 6; do
  xdotool mousemove --window "$window" 270 600 mousedown 1
  for y in 570 540 510 480 450 420 390 360 330 300; do
    xdotool mousemove --window "$window" 270 "$y"
  done
  xdotool mouseup 1
  deadline=$((SECONDS + 8))
  while [ "$SECONDS" -lt "$deadline" ]; do
    centred=$(grep "^Stage: " "$log" | grep -v "^Stage: morning_run$" | tail -n 1 || true)
    [ -n "$centred" ] && break 2
    sleep 0.1
  done
done
if [ -z "$centred" ]; then
  echo "no drag moved the list off its first card"; cat "$log"; exit 1
fi
echo "after the drag: $centred"

# The Characters button, at the bottom left; the shop picks its suggestion,
# then the price badge under the picked card buys it.
xdotool mousemove --window "$window" 122 900 click 1
wait_for "^Character: [^r]" 1 30
suggested=$(grep "^Character: [^r]" "$log" | head -n 1 | cut -d' ' -f2)
echo "the shop suggests: $suggested"
# The picked card grows into place after the shop shows: the badge is
# pressed again until the purchase chooses the character (a press after it
# lands on the card's play, which only closes the shop).
for attempt in $(seq 1 20); do
  [ "$(grep -c "^Character: $suggested\$" "$log" || true)" -ge 2 ] && break
  xdotool mousemove --window "$window" 270 826 click 1
  deadline=$((SECONDS + 1))
  until [ "$SECONDS" -ge "$deadline" ] || [ "$(grep -c "^Character: $suggested\$" "$log" || true)" -ge 2 ]; do
    sleep 0.1
  done
done
wait_for "^Character: $suggested\$" 2 5
echo "bought: $suggested"

kill -TERM "$game"
wait "$game" || true
"$tool" show "$data"

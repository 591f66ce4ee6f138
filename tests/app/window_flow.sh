#!/usr/bin/env bash
# Plays the game from its start-up to a second result in a real X window
# (Xvfb), with the X server's mouse and keyboard as a player would, and
# saves what the window showed at each step into OUT_DIR:
#   window_flow.sh TEMPOTRAIL WINDOW_EYE DATA_DIR OUT_DIR
# The game prints each state change on its standard output; every step
# waits for a printed state or for what must stand in the window (through
# window_eye, which reads the window from the X server), never for a fixed
# time. A step that does not come within its time-out fails the script,
# saying which.
set -euo pipefail
program=$1 eye=$2 data=$3 out=$4

if [ -z "${TT_IN_XVFB:-}" ]; then
  exec env TT_IN_XVFB=1 xvfb-run -a -s "-screen 0 1080x1920x24" "$0" "$@"
fi

mkdir -p "$out"
log=$out/game.log
"$program" --data-dir "$data" >"$log" 2>"$out/game.err" &
game=$!
steering=
finish() {
  [ -n "$steering" ] && kill "$steering" 2>/dev/null || true
  kill "$game" 2>/dev/null || true
  wait "$game" 2>/dev/null || true
}
trap finish EXIT

fail() {
  echo "window_flow: $*" >&2
  echo "--- the game's states:" >&2
  grep '^State:' "$log" >&2 || true
  exit 1
}

# Waits until the game has printed the state change (an extended regular
# expression over its "State: FROM -> TO" lines) COUNT times in all.
await_state() {
  local pattern=$1 count=$2 seconds=$3
  local deadline=$((SECONDS + seconds))
  until [ "$(grep -cE "^State: $pattern\$" "$log" || true)" -ge "$count" ]; do
    kill -0 "$game" 2>/dev/null || fail "the game ended waiting for '$pattern'"
    [ $SECONDS -lt $deadline ] || fail "no '$pattern' (#$count) within $seconds s"
    sleep 0.1
  done
}

# Waits until a box of the window shows a colour, and saves the window.
await_look() {
  local name=$1
  shift
  "$eye" await "$window" "$@" 60 "$out/$name.png" || fail "the $name screen did not show"
}

click() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
}

# Plays the stage standing ready to its end: the finger comes down in the
# middle of the window, where the player stands, and follows the road.
play_to_the_end() {
  local name=$1 ends=$2
  xdotool mousemove --window "$window" 270 480 mousedown 1
  await_state '(Ready|Pause) -> Play' "$ends" 30
  "$eye" steer "$window" 270 480 2>"$out/${name}_steering.log" &
  steering=$!
  # Well into the song: the progress bar's gold fill has passed its start.
  await_look "$name" 100 41 25 8 ffdb59 0.6
  await_state 'Play -> (WaitComplete|WaitGameOver)' "$ends" 120
  await_state '(WaitComplete -> Complete|WaitGameOver -> GameOver)' "$ends" 30
  kill "$steering"
  wait "$steering" || fail "the road was never seen during the run"
  steering=
  xdotool mouseup 1
  # A lost run well on its way offers its continue first (the green video
  # button; "No thanks" under it leads to the result); either way the
  # result ends with its home and retry buttons.
  if [ "$(grep '^State:' "$log" | tail -n 1)" = "State: WaitGameOver -> GameOver" ] &&
    "$eye" await "$window" 120 575 300 75 3dbf61 0.6 8 "$out/${name}_continue.png" 2>/dev/null; then
    # "No thanks" comes a while into the count-down.
    await_look "${name}_no_thanks" 220 680 100 20 b8abdb 0.1
    click 270 690
  fi
}

# The gift popup (its cream card) that the result's gift bar opens when it
# fills, over the result or the main screen behind it: the back key closes
# it.
close_gift_popup() {
  if "$eye" await "$window" 90 240 40 30 fff6ea 0.9 1 "$out/look.png" 2>/dev/null; then
    mv "$out/look.png" "$out/$1_gift.png"
    xdotool key Escape
    return 0
  fi
  return 1
}

# The result left by its blue home button, once no popup dims it; then the
# main screen, its shop buttons' orange at the bottom.
leave_result() {
  local name=$1 ends=$2
  local deadline=$((SECONDS + 90))
  until [ "$(grep -cE '^State: (Complete|GameOver) -> Idle$' "$log" || true)" -ge "$ends" ]; do
    kill -0 "$game" 2>/dev/null || fail "the game ended on the $name result"
    [ $SECONDS -lt $deadline ] || fail "the $name result was never left"
    # (A look that times out still saves the window: only a match is kept.)
    close_gift_popup "$name" ||
      { "$eye" await "$window" 120 840 70 60 458cf2 0.8 1 "$out/look.png" 2>/dev/null &&
        mv "$out/look.png" "$out/${name}_result.png" && click 155 870; } || true
  done
  deadline=$((SECONDS + 60))
  until "$eye" await "$window" 70 875 100 40 ff9a3d 0.8 1 "$out/look.png" 2>/dev/null; do
    kill -0 "$game" 2>/dev/null || fail "the game ended after the $name result"
    [ $SECONDS -lt $deadline ] || fail "the main screen did not show after the $name result"
    close_gift_popup "${name}_main" || true
  done
  mv "$out/look.png" "$out/main_after_$name.png"
}

window=$(timeout 60 xdotool search --sync --onlyvisible --name "Tempo Trail" | head -n 1)
[ -n "$window" ] || fail "no window"

# The splash covers the window while start-up loads, in its plum. Start-up
# may have gone past it before the first look: then it is not seen here
# (the off-screen window tests draw it frame by frame).
if "$eye" await "$window" 0 0 540 40 301c45 0.9 20 "$out/splash.png" 2>/dev/null; then
  echo "window_flow: splash seen"
elif [ "$(grep -c '^State:' "$log" || true)" -le 1 ]; then
  fail "start-up stands in LoadMain without its splash"
fi

# A fresh data folder: start-up goes from the splash straight into the
# first stage, which stands ready for the first touch.
await_state 'Init -> Ready' 1 60
"$eye" shot "$window" "$out/first_ready.png"
play_to_the_end first_play 1
leave_result first_play 1

# The settings popup from the main screen's gear, top right, once it has
# slid up into its place (the music switch at the top).
click 485 55
await_look settings 380 172 40 30 3ccf6e 0.6
# The music switch flipped off: its knob goes left over a lavender track.
click 400 187
await_look settings_music_off 425 175 30 24 b9aec4 0.6
# Escape is the back key (typed on the X server's keyboard, it reaches the
# window under the pointer: Xvfb has no window manager to move the focus):
# the popup closes, the main screen's shop buttons show again.
xdotool key Escape
await_look main_after_settings 70 875 100 40 ff9a3d 0.8

# A stage from the play button of the stage list's centred card, played to
# its end.
click 270 652
await_state 'Init -> Ready' 2 60
"$eye" shot "$window" "$out/second_ready.png"
play_to_the_end second_play 2
leave_result second_play 2
echo "window_flow: done; the game's states:"
grep '^State:' "$log"

#!/usr/bin/env bash
# The whole `tempotrail analyse SONG.ogg` process against Debian's aubioonset
# (aubio-tools; a standard onset detector, installed by hand for measuring
# only, never a dependency of the game) on the same 288 s stereo Ogg song,
# both pinned to one core, decoding included.
# Figures: CPU seconds (user + system, best of 3), x_real_time (seconds of
# audio per CPU second) and peak resident memory. Goal: tempotrail needs less
# CPU than aubioonset alone.
#   bench/beatloom/compare_onsets.sh [BUILD_DIR]
set -euo pipefail

build=${1:-build/default}
tempotrail="$build/app/tempotrail"
writer="$build/bench/beatloom/write_song"
seconds=288
for program in "$tempotrail" "$writer"; do
  if [ ! -x "$program" ]; then
    echo "compare_onsets: $program is not built" >&2
    exit 1
  fi
done
if [ ! -x /usr/bin/time ]; then
  echo "compare_onsets: /usr/bin/time (Debian's time) is needed to measure" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$writer" "$work/song.ogg" "$seconds"

pin=()
if command -v taskset > /dev/null; then
  pin=(taskset -c "$(($(nproc) - 1))")
fi

# Best of three: prints "cpu_seconds peak_kib".
measure() {
  local best="" peak=0
  for _ in 1 2 3; do
    /usr/bin/time -o "$work/time" -f "%U %S %M" "${pin[@]}" "$@" > /dev/null 2>&1
    read -r user system kib < "$work/time"
    local cpu
    cpu=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.3f", u + s }')
    if [ -z "$best" ] || awk -v a="$cpu" -v b="$best" 'BEGIN { exit !(a < b) }'; then
      best=$cpu
      peak=$kib
    fi
  done
  echo "$best $peak"
}

report() {
  awk -v name="$1" -v cpu="$2" -v kib="$3" -v audio="$seconds" \
    'BEGIN { printf "%-20s %6.3f s CPU  x_real_time=%6.1f  peak %5.1f MiB\n", name, cpu, audio / cpu, kib / 1024 }'
}

read -r ours ours_kib < <(measure "$tempotrail" analyse "$work/song.ogg" -o "$work/song.mid")
report "tempotrail analyse" "$ours" "$ours_kib"
if ! command -v aubioonset > /dev/null; then
  echo "aubioonset not found: install Debian's aubio-tools to compare (for measuring only)"
  exit 0
fi
read -r theirs theirs_kib < <(measure aubioonset -i "$work/song.ogg")
report "aubioonset" "$theirs" "$theirs_kib"
awk -v a="$ours" -v b="$theirs" 'BEGIN {
  printf "tempotrail takes %.2f x the CPU time of aubioonset: goal %s\n", a / b, a < b ? "met" : "missed" }'

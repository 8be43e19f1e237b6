#!/usr/bin/env bash
# Measures the running screen saver as a user's machine would see it: the CPU of Grindle and
# of the X server together while "Grindle /s" plays for a while on a 1920x1080 virtual screen,
# the frames per second, and the time from the start of the process to its first frame.
#   bench/measure_saver.sh [seconds=30] [rounds=3]
# Needs a build (scripts/start-saver.sh or scripts/run-tests.sh) and xvfb, xdotool.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
rounds=${2:-3}
grindle=build/program/Grindle
ticks=$(getconf CLK_TCK)

cpu_ticks() {  # utime + stime of a process
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}

for round in $(seq "$rounds"); do
    display=:$((90 + round))
    Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    sleep 1
    log=$(mktemp)
    DISPLAY=$display GRINDLE_TIMING=1 "$grindle" /s 2>"$log" &
    saver=$!
    sleep 3  # start-up and the first frames
    x0=$(cpu_ticks "$xvfb"); s0=$(cpu_ticks "$saver"); t0=$(date +%s.%N)
    sleep "$seconds"
    x1=$(cpu_ticks "$xvfb"); s1=$(cpu_ticks "$saver"); t1=$(date +%s.%N)
    DISPLAY=$display xdotool key space
    wait "$saver" || true
    kill "$xvfb"; wait "$xvfb" 2>/dev/null || true
    awk -v s="$((s1 - s0))" -v x="$((x1 - x0))" -v t0="$t0" -v t1="$t1" -v hz="$ticks" -v r="$round" 'BEGIN {
        wall = t1 - t0
        printf "round %d: saver %.2f %%, X server %.2f %%, together %.2f %% of one core over %.0f s\n",
               r, 100 * s / hz / wall, 100 * x / hz / wall, 100 * (s + x) / hz / wall, wall }'
    grep grindle: "$log" | sed "s/^/round $round: /"
    rm -f "$log"
done

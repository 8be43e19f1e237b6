#!/usr/bin/env bash
# Measures the running screen saver as a user's machine would see it, against the least any
# program showing its frames can cost ("floor+pixels": build/bench/present_floor --pixels, the
# same frames with the plainest pixel work) and against the cheapest classic 2D hack: in each
# round "Grindle /s", the floor program and "attraction -root" play in turn, each alone on a
# fresh Xvfb (the round's first program changes from round to round), and the script reports
# the CPU of each with its X server (% of one core), Grindle's ratio to floor+pixels and,
# beside it, to attraction, the frames per second seen from outside (flushes of requests to
# the X server) and Grindle's own count, the wake-ups per second of each of Grindle's threads,
# the time to Grindle's first frame, and its main thread's CPU time per frame in drawing,
# presenting and waiting. The medians close the report.
#   [GRINDLE=program] [BEFORE=program] bench/measure_saver.sh [--4k] [seconds=20] [rounds=3]
#   [GRINDLE=program] bench/measure_saver.sh --covered [--4k] [seconds=20] [rounds=3]
#   [GRINDLE=program] bench/measure_saver.sh --wayland [seconds=20] [rounds=3]
# --covered measures runs nobody can see: Grindle under a full-screen window mapped above it
# ("covered", xmessage) and under the X server's own blanking ("blanked", xset s blank;
# xset s activate), each with the CPU of Grindle and its X server and the wake-ups per second
# of all Grindle's threads together.
# --wayland measures Grindle on a headless sway (pixman, one 1920 x 1080 output, run as the
# user grindle-bench, made when missing, when the script runs as root) against Grindle on
# Xvfb at the same size: the CPU of each with its compositor or X server, and Grindle's own
# frames per second.
# BEFORE names another build of Grindle (e.g. a copy of build/program/ from before a change)
# to measure in each round as well, so that a change is judged against the same load.
# FLOOR=1 also measures "floor" in each round: present_floor with nothing drawn (a frame's
# wake-up and its rectangles sent to the X server).
# Needs a build (scripts/start-saver.sh or scripts/run-tests.sh, with build/bench/present_floor)
# and xvfb, xdotool, x11-utils; installs xscreensaver-data-extra (the hack) when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
size=1920x1080
wayland=
covered=
if [[ ${1:-} == --wayland ]]; then
    wayland=1
    shift
elif [[ ${1:-} == --covered ]]; then
    covered=1
    shift
fi
floor_scale=1  # the saver draws at scale 2 on 3840 x 2160, and so does the floor program
if [[ ${1:-} == --4k ]]; then
    size=3840x2160
    floor_scale=2
    shift
fi
seconds=${1:-20}
rounds=${2:-3}
grindle=${GRINDLE:-build/program/Grindle}  # GRINDLE=path measures another build
hack=/usr/libexec/xscreensaver/attraction
warmup=3  # start-up and the opening frames are not measured

if [[ -z $wayland && ! -x $hack ]]; then
    apt-get install -y --no-install-recommends xscreensaver-data-extra >/dev/null
fi

# Nanoseconds on a CPU of every thread of a process (/proc/<pid>/task/*/schedstat).
run_ns() {
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ ns += $1 } END { printf "%d\n", ns }'
}

# "name:tid voluntary-switches" for each thread of a process.
switches() {
    local task
    for task in /proc/"$1"/task/*; do
        printf '%s:%s %s\n' "$(cat "$task/comm" 2>/dev/null)" "${task##*/}" \
            "$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status" 2>/dev/null)"
    done
}

# Write system calls of the main thread: one flush of requests to the X server per frame.
writes() {
    awk '/^syscw/ { print $2 }' /proc/"$1"/task/"$1"/io
}

results=$(mktemp)
trap 'rm -f "$results"' EXIT

# measure ROUND NAME COMMAND...: plays COMMAND alone on a fresh virtual screen.
measure() {
    local round=$1 name=$2
    shift 2
    local display=:$((90 + round))
    Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
    local xvfb=$!
    sleep 1
    if ! kill -0 "$xvfb" 2>/dev/null; then
        echo "round $round: no Xvfb on $display (is another X server there?)" >&2
        exit 1
    fi
    local log runtime
    log=$(mktemp)
    # A runtime folder of its own: another run of Grindle on this machine (a test) holds the
    # single-instance lock in the shared one, and would end this run at once, or be ended.
    runtime=$(mktemp -d)
    DISPLAY=$display GRINDLE_TIMING=1 XDG_RUNTIME_DIR=$runtime "$@" 2>"$log" &
    local program=$!
    sleep "$warmup"
    if ! kill -0 "$program" 2>/dev/null; then
        echo "round $round: $name ended before it was measured:" >&2
        cat "$log" >&2
        kill "$xvfb"
        exit 1
    fi
    # A run nobody can see: a full-screen window above it, or the X server's own blanking.
    local cover=
    case $name in
    *-covered)
        DISPLAY=$display xmessage -geometry "${size}+0+0" -center "covered" >/dev/null 2>&1 &
        cover=$!
        sleep 1
        ;;
    *-blanked)
        DISPLAY=$display xset s blank
        DISPLAY=$display xset s activate
        sleep 1
        ;;
    esac
    local before_switches
    before_switches=$(switches "$program")
    local x0 p0 w0 t0 x1 p1 w1 t1
    x0=$(run_ns "$xvfb"); p0=$(run_ns "$program"); w0=$(writes "$program"); t0=$(date +%s.%N)
    sleep "$seconds"
    x1=$(run_ns "$xvfb"); p1=$(run_ns "$program"); w1=$(writes "$program"); t1=$(date +%s.%N)
    local after_switches
    after_switches=$(switches "$program")
    if [[ -n $cover ]]; then
        kill "$cover"
        wait "$cover" 2>/dev/null || true
    fi
    if [[ $name == *-blanked ]]; then
        DISPLAY=$display xset s reset
    fi
    if [[ $name != attraction ]]; then
        DISPLAY=$display xdotool key space
        # A key that went astray (seen with present_floor) must not hold the round up.
        for _ in $(seq 50); do
            kill -0 "$program" 2>/dev/null || break
            sleep 0.1
        done
        kill "$program" 2>/dev/null || true
        wait "$program" || true
    else
        kill "$program"
        wait "$program" 2>/dev/null || true
    fi
    kill "$xvfb"
    wait "$xvfb" 2>/dev/null || true
    local wall wakeups
    wall=$(awk -v t0="$t0" -v t1="$t1" 'BEGIN { print t1 - t0 }')
    # Voluntary context switches per second of all threads that lived throughout.
    wakeups=$(join <(sort <<<"$before_switches") <(sort <<<"$after_switches") |
        awk -v wall="$wall" '{ s += $3 - $2 } END { printf "%.1f\n", s / wall }')
    awk -v n="$name" -v r="$round" -v p="$((p1 - p0))" -v x="$((x1 - x0))" -v w="$((w1 - w0))" \
        -v t0="$t0" -v t1="$t1" -v u="$wakeups" 'BEGIN {
        wall = t1 - t0
        printf "%s %d %.3f %.3f %.1f %s\n", n, r, p / 1e7 / wall, x / 1e7 / wall, w / wall, u }' \
        >>"$results"
    if [[ $name != attraction ]]; then
        # Wake-ups: voluntary context switches per second of each thread that lived throughout.
        join <(sort <<<"$before_switches") <(sort <<<"$after_switches") |
            awk -v wall="$wall" -v r="$round" -v n="$name" '{ printf "round %d: %s wake-ups %s %.0f/s\n", r, n, $1, ($3 - $2) / wall }'
        grep -E '^(grindle|present_floor):' "$log" | sed "s/^/round $round: $name /"
    fi
    rm -rf "$log" "$runtime"
}

# measure_wayland ROUND: Grindle alone on a fresh headless sway, as a user of its own.
measure_wayland() {
    local round=$1 folder as_user=() owner
    folder=$(mktemp -d)
    chmod 755 "$folder"
    owner=$(id -un)
    if [[ $(id -u) == 0 ]]; then
        owner=grindle-bench
        id "$owner" >/dev/null 2>&1 || useradd --system --no-create-home "$owner"
        as_user=(setpriv --reuid="$owner" --regid="$(id -g "$owner")" --init-groups)
    fi
    mkdir -m 700 "$folder/run"
    cp -r "$(dirname "$grindle")" "$folder/program"
    printf 'output HEADLESS-1 resolution %s\n' "$size" >"$folder/sway.conf"
    chown -R "$owner" "$folder/run" "$folder/program"
    local base=(env -i HOME="$folder/program" PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$folder/run")
    "${as_user[@]}" "${base[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
        WLR_RENDERER=pixman sway -c "$folder/sway.conf" >"$folder/sway.log" 2>&1 &
    local sway=$!
    for _ in $(seq 100); do
        [[ -S $folder/run/wayland-1 ]] && break
        sleep 0.1
    done
    "${as_user[@]}" "${base[@]}" WAYLAND_DISPLAY=wayland-1 GRINDLE_TIMING=1 \
        "$folder/program/$(basename "$grindle")" /s 2>"$folder/grindle.log" &
    local program=$!
    sleep "$warmup"
    if ! kill -0 "$program" 2>/dev/null; then
        echo "round $round: Grindle on sway ended before it was measured:" >&2
        cat "$folder/grindle.log" "$folder/sway.log" >&2
        kill "$sway"
        exit 1
    fi
    local s0 p0 t0 s1 p1 t1
    s0=$(run_ns "$sway"); p0=$(run_ns "$program"); t0=$(date +%s.%N)
    sleep "$seconds"
    s1=$(run_ns "$sway"); p1=$(run_ns "$program"); t1=$(date +%s.%N)
    "${as_user[@]}" "${base[@]}" WAYLAND_DISPLAY=wayland-1 wtype -s 300 -k space
    wait "$program" || true
    kill "$sway"
    wait "$sway" 2>/dev/null || true
    local fps
    fps=$(sed -n 's/.*(\([0-9.]*\) per second).*/\1/p' "$folder/grindle.log")
    awk -v r="$round" -v p="$((p1 - p0))" -v s="$((s1 - s0))" -v f="${fps:-0}" -v t0="$t0" \
        -v t1="$t1" 'BEGIN { wall = t1 - t0
        printf "wayland %d %.3f %.3f %.1f\n", r, p / 1e7 / wall, s / 1e7 / wall, f }' >>"$results"
    grep -E '^grindle:' "$folder/grindle.log" | sed "s/^/round $round: wayland /"
    rm -rf "$folder"
}

# Medians over the rounds.
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column() { awk -v n="$1" -v c="$2" '$1 == n { print $c }' "$results" | median; }
together() { awk -v n="$1" '$1 == n { print $3 + $4 }' "$results" | median; }
# ratios NAME BASE: the median over the rounds of NAME's cost (with its X server) over BASE's.
ratios() {
    awk -v n="$1" -v b="$2" '{ t[$1 " " $2] = $3 + $4 } END {
        for (k in t) { split(k, a, " "); if (a[1] == n && t[b " " a[2]] > 0) print t[k] / t[b " " a[2]] } }' "$results" | median
}

if [[ -n $wayland ]]; then
    echo "screen $size, $seconds s per program per round, $rounds rounds: Grindle on sway and on Xvfb"
    for round in $(seq "$rounds"); do
        # The first program changes from round to round, as below.
        if ((round % 2)); then
            measure_wayland "$round"
            measure "$round" grindle "$grindle" /s
        else
            measure "$round" grindle "$grindle" /s
            measure_wayland "$round"
        fi
        awk -v r="$round" '$2 == r { p[$1] = $3; x[$1] = $4; f[$1] = $5 } END {
            printf "round %d: Grindle %.2f %% + sway %.2f %% = %.2f %% at %.1f fps | Grindle %.2f %% + X %.2f %% = %.2f %% at %.1f flushes/s\n",
                   r, p["wayland"], x["wayland"], p["wayland"] + x["wayland"], f["wayland"],
                   p["grindle"], x["grindle"], p["grindle"] + x["grindle"], f["grindle"] }' "$results"
    done
    printf "median: Grindle %s %% + sway %s %% = %s %% at %s fps | Grindle %s %% + X %s %% = %s %%\n" \
        "$(column wayland 3)" "$(column wayland 4)" "$(together wayland)" "$(column wayland 5)" \
        "$(column grindle 3)" "$(column grindle 4)" "$(together grindle)"
    exit 0
fi

if [[ -n $covered ]]; then
    echo "screen $size, $seconds s per run per round, $rounds rounds: Grindle seen, covered and blanked"
    programs=(grindle grindle-covered grindle-blanked)
    for round in $(seq "$rounds"); do
        count=${#programs[@]}
        for ((i = 0; i < count; i++)); do
            name=${programs[$(((round - 1 + i) % count))]}
            measure "$round" "$name" "$grindle" /s
        done
        awk -v r="$round" '$2 == r {
            printf "round %d: %s: Grindle %.3f %% + X %.3f %% = %.3f %% of a core, %.1f wake-ups/s\n",
                   r, $1, $3, $4, $3 + $4, $6 }' "$results"
    done
    for name in "${programs[@]}"; do
        printf "median %s: Grindle %s %% + X %s %% = %s %% of a core, %s wake-ups/s\n" "$name" \
            "$(column "$name" 3)" "$(column "$name" 4)" "$(together "$name")" "$(column "$name" 6)"
    done
    exit 0
fi

echo "screen $size, $seconds s per program per round, $rounds rounds"
# measure_named ROUND NAME: one of the programs of a round.
measure_named() {
    case $2 in
    before) measure "$1" before "$BEFORE" /s ;;
    grindle) measure "$1" grindle "$grindle" /s ;;
    attraction) measure "$1" attraction "$hack" -root ;;
    floor) measure "$1" floor build/bench/present_floor --scale "$floor_scale" ;;
    floor+pixels) measure "$1" floor+pixels build/bench/present_floor --pixels --scale "$floor_scale" ;;
    esac
}

if [[ ! -x build/bench/present_floor ]]; then
    echo "measure_saver: build/bench/present_floor is missing: build the project first" >&2
    exit 1
fi
programs=(grindle floor+pixels attraction)
if [[ -n ${BEFORE:-} ]]; then
    programs=(before "${programs[@]}")
fi
if [[ -n ${FLOOR:-} ]]; then
    programs+=(floor)
fi
for round in $(seq "$rounds"); do
    # Each round starts with the next program: a program measured right after another costs
    # measurably more (6-15 % in our runs), so no program may always come first.
    count=${#programs[@]}
    for ((i = 0; i < count; i++)); do
        measure_named "$round" "${programs[$(((round - 1 + i) % count))]}"
    done
    awk -v r="$round" '$2 == r { p[$1] = $3; x[$1] = $4; f[$1] = $5 } END {
        a = p["attraction"] + x["attraction"]
        fp = p["floor+pixels"] + x["floor+pixels"]
        split("before floor floor+pixels attraction", others, " ")
        for (i = 1; i <= 4; ++i) {
            o = others[i]
            if (!(o in p)) continue
            b = p[o] + x[o]
            printf "round %d: %s %.2f %% + X %.2f %% = %.2f %% at %.1f fps\n", r, o, p[o], x[o], b, f[o]
        }
        g = p["grindle"] + x["grindle"]
        printf "round %d: Grindle %.2f %% + X %.2f %% = %.2f %% at %.1f fps | ratio to floor+pixels %.2f | to attraction %.2f\n",
               r, p["grindle"], x["grindle"], g, f["grindle"], (fp > 0 ? g / fp : 0), (a > 0 ? g / a : 0) }' "$results"
done

for other in before floor floor+pixels attraction; do
    if grep -q "^$other " "$results"; then
        printf "median %s: %s %% + X %s %% = %s %% at %s fps\n" "$other" \
            "$(column "$other" 3)" "$(column "$other" 4)" "$(together "$other")" "$(column "$other" 5)"
    fi
done
if grep -q "^before " "$results"; then
    printf "median before: ratio to floor+pixels %s | to attraction %s\n" \
        "$(ratios before floor+pixels)" "$(ratios before attraction)"
fi
printf "median: Grindle %s %% + X %s %% = %s %% at %s fps | ratio to floor+pixels %s | to attraction %s\n" \
    "$(column grindle 3)" "$(column grindle 4)" "$(together grindle)" "$(column grindle 5)" \
    "$(ratios grindle floor+pixels)" "$(ratios grindle attraction)"

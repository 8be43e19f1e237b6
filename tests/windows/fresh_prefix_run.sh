#!/usr/bin/env bash
# Runs a Windows test program under Wine in a Wine prefix of its own, made in a fresh temporary
# folder and removed afterwards: for the tests that install into the system.
#   fresh_prefix_run.sh [--sound] PROGRAM [ARGUMENTS...]
# --sound starts a private PulseAudio server with one null sink, which Wine's PulseAudio driver
# plays into, and records the sink's monitor (signed 16-bit, mono, 44100 Hz) while the program
# runs: GRINDLE_RECORDING names the recording for it (with Wine's drive Z:). Without PulseAudio
# installed the program runs with GRINDLE_RECORDING unset.
set -euo pipefail
sound=no
if [[ "${1:-}" == --sound ]]; then
    sound=yes
    shift
fi
if [[ ! -x /usr/lib/wine/wine64 ]]; then
    echo "Wine is not installed (/usr/lib/wine/wine64): scripts/install-deps.sh test installs it" >&2
    exit 1
fi

folder=$(mktemp -d "${TMPDIR:-/tmp}/grindle-wine.XXXXXX")
export WINEPREFIX=$folder/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
pids=()
finish() {
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$folder"
}
trap finish EXIT

mkdir "$WINEPREFIX"
/usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
/usr/lib/wine/wineserver -w
[[ -f "$WINEPREFIX/system.reg" ]] || { echo "wineboot made no prefix in $WINEPREFIX" >&2; exit 1; }

if [[ $sound == yes && -x /usr/bin/pulseaudio && -x /usr/bin/parec ]]; then
    mkdir "$folder/pulse"
    socket=$folder/pulse/native
    XDG_RUNTIME_DIR=$folder/pulse HOME=$folder/pulse /usr/bin/pulseaudio -n --daemonize=no \
        --use-pid-file=no --exit-idle-time=-1 --disallow-exit --log-target=stderr \
        --log-level=error "--load=module-native-protocol-unix auth-anonymous=1 socket=$socket" \
        "--load=module-null-sink sink_name=grindle rate=44100 channels=2" &
    pids+=($!)
    for _ in $(seq 100); do [[ -S "$socket" ]] && break; sleep 0.05; done
    [[ -S "$socket" ]] || { echo "PulseAudio did not start" >&2; exit 1; }
    export PULSE_SERVER=unix:$socket
    recording=$folder/monitor.raw
    XDG_RUNTIME_DIR=$folder/pulse /usr/bin/parec -d grindle.monitor --raw --format=s16le \
        --rate=44100 --channels=1 --latency-msec=10 "$recording" &
    pids+=($!)
    # The recording begins once the stream is up: wait for its first bytes.
    for _ in $(seq 100); do [[ -s "$recording" ]] && break; sleep 0.02; done
    export GRINDLE_RECORDING="Z:$recording"
fi

status=0
/usr/lib/wine/wine64 "$@" || status=$?
exit $status

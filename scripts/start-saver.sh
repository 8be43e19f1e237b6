#!/usr/bin/env bash
# Builds everything and starts the screen saver in its full-screen run (Grindle /s).
# Extra arguments replace "/s", e.g. "/c" for the settings dialog.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2

if [[ $# -eq 0 ]]; then
    set -- /s
fi
if [[ -z "${DISPLAY:-}" ]]; then
    echo "Built. There is no X display to show the screen saver on; on a machine without one," >&2
    echo "run: xvfb-run -a -s \"-screen 0 1920x1080x24\" scripts/start-saver.sh" >&2
    exit 1
fi
exec build/program/Grindle "$@"

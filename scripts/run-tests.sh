#!/usr/bin/env bash
# Builds everything and runs every test.
#   scripts/run-tests.sh              all tests (core, dialogs, end-to-end under Xvfb)
#   scripts/run-tests.sh --sanitize   the core tests once more under ASan and UBSan
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test

if [[ "${1:-}" == --sanitize ]]; then
    cmake -S . -B build-sanitize -DGRINDLE_CORE_ONLY=ON -DGRINDLE_SANITIZE=ON \
          -DGRINDLE_WERROR=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
    cmake --build build-sanitize -j2
    cd build-sanitize
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --output-on-failure -j2 -L core
    exit
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRINDLE_WERROR=ON >/dev/null
cmake --build build -j2
cd build
# The end-to-end tests drive the real programs on an X server: a virtual one when there is none.
if [[ -n "${DISPLAY:-}" ]]; then
    ctest --output-on-failure -j2
else
    xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j2
fi

#!/usr/bin/env bash
# Builds everything and runs every test.
#   scripts/run-tests.sh              all tests (core, dialogs, end-to-end under Xvfb), then the
#                                     Windows build's under Wine (scripts/build-windows.sh)
#   scripts/run-tests.sh --sanitize   every test once more, built with ASan and UBSan
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test

# Runs ctest in the current folder, under a virtual X server when there is no display: the
# end-to-end tests drive the real programs on one. The tests get a runtime folder of their own,
# so a saver already running on this machine (the user's own, or another test run's) does not
# hold the run marker that the programs under test look for.
run_ctest() {
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
    if [[ -n "${DISPLAY:-}" ]]; then
        ctest --output-on-failure -j2 "$@"
    else
        xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j2 "$@"
    fi
}

if [[ "${1:-}" == --sanitize ]]; then
    cmake -S . -B build-sanitize -DGRINDLE_CORE_ONLY=OFF -DGRINDLE_SANITIZE=ON \
          -DGRINDLE_WERROR=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
    cmake --build build-sanitize -j2
    cd build-sanitize
    export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
    export LSAN_OPTIONS="suppressions=$PWD/../tests/sanitizers/lsan.supp"
    run_ctest
    exit
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRINDLE_WERROR=ON \
      -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build build -j2
(cd build && run_ctest)

# The Windows programs, cross-built, and their tests under Wine.
scripts/build-windows.sh
if /usr/lib/wine/wine64 --version >/dev/null 2>&1; then
    (cd build-windows/cross && run_ctest -L windows)
else
    echo "Skipping the Windows tests: Wine cannot start on this machine" \
         "(/usr/lib/wine/wine64 --version fails)." >&2
fi

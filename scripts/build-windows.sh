#!/usr/bin/env bash
# Builds Grindle for Windows in build-windows/: Grindle.scr and GrindleEmail.exe cross-compiled
# with mingw-w64 and linked statically, with the settings file and the data folder beside them
# (build-windows/cross/program/), packed as build-windows/Grindle-windows.zip and as the installer
# build-windows/Grindle-<version>.msi. The pictures and sounds come from the generator, built for
# and run on this machine (build-windows/host/).
#   scripts/build-windows.sh          build (installs the packages it needs)
#   scripts/build-windows.sh --test   build, then run the Windows tests under Wine
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh windows

cmake -S . -B build-windows/host -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-windows/host -j2 --target generate_assets

cmake -S . -B build-windows/cross -DCMAKE_TOOLCHAIN_FILE=cmake/windows-toolchain.cmake \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRINDLE_WERROR=ON \
      -DGRINDLE_ASSET_GENERATOR="$PWD/build-windows/host/assets/generate_assets" >/dev/null
cmake --build build-windows/cross -j2
cmake --build build-windows/cross --target windows_zip windows_msi

if [[ "${1:-}" == --test ]]; then
    cd build-windows/cross
    if [[ -n "${DISPLAY:-}" ]]; then
        ctest --output-on-failure -j2 -L windows
    else
        xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j2 -L windows
    fi
fi

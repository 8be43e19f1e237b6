#!/usr/bin/env bash
# Builds Grindle and makes its Debian package, build/grindle_<version>_amd64.deb, from the
# install rules; then checks it with lintian when lintian is installed.
#   scripts/package-deb.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRINDLE_WERROR=ON >/dev/null
cmake --build build -j2
(cd build && cpack -G DEB -B . >/dev/null)
package=$(ls -t build/grindle_*_amd64.deb | head -n 1)
echo "Made $package"
if command -v lintian >/dev/null; then
    lintian --info "$package" || true
fi

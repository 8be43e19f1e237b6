#!/usr/bin/env bash
# Runs a Windows program under Wine, in the prefix that the tests' fixture made (its path is in
# the file $GRINDLE_WINE_PREFIX_FILE), quietly: the tests' CTest emulator.
set -euo pipefail
if [[ -z "${WINEPREFIX:-}" ]]; then
    WINEPREFIX=$(cat "${GRINDLE_WINE_PREFIX_FILE:?no Wine prefix: run the wine_prefix fixture}")
    export WINEPREFIX
fi
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
exec /usr/lib/wine/wine64 "$@"

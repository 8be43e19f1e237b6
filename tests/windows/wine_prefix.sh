#!/usr/bin/env bash
# The Windows tests' fixture: `make FILE` makes a Wine prefix in a fresh temporary folder
# (wineboot -i, on the display the tests run on) and writes its path into FILE; `remove FILE`
# stops its wineserver and removes it.
set -euo pipefail
action=$1 file=$2
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
case "$action" in
make)
    if [[ ! -x /usr/lib/wine/wine64 ]]; then
        echo "Wine is not installed (/usr/lib/wine/wine64): scripts/install-deps.sh test installs it" >&2
        exit 1
    fi
    WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/grindle-wine.XXXXXX")
    export WINEPREFIX
    /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
    /usr/lib/wine/wineserver -w
    [[ -f "$WINEPREFIX/system.reg" ]] || { echo "wineboot made no prefix in $WINEPREFIX" >&2; exit 1; }
    echo "$WINEPREFIX" > "$file"
    ;;
remove)
    [[ -f "$file" ]] || exit 0
    WINEPREFIX=$(cat "$file")
    export WINEPREFIX
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    [[ "$WINEPREFIX" == */grindle-wine.* ]] && rm -rf "$WINEPREFIX"
    rm -f "$file"
    ;;
esac

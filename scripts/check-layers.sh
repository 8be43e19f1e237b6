#!/usr/bin/env bash
# Fails when an #include between the program's folders runs upwards or sideways, or when the
# core includes Qt or Xlib; names every such include, not just the first.
#   scripts/check-layers.sh [TREE]     TREE: the source tree (default: this checkout)
#
# The layers, top first; a folder may include its own files and those of the layers below it:
#   app/                                 the programs' entry points
#   settings_dialog/  mailer/  game/     the forms and the game (never each other)
#   views/                               what the forms' views share (the forms' only)
#   host/
#   graphics/
#   platform/ (its interface)
#   lang/
# platform/ holds the interface the core calls and its implementations (Qt and Xlib, the
# native file functions, the fake for tests). The interface is the headers named in
# PLATFORM_INTERFACE below; the core (lang, graphics, host, game) includes only those, and they
# include no other platform header. The implementation may be included by app/, by the forms'
# folders, where the views over the toolkit live, and by views/, what those views share; the
# core never includes views/. The core and the interface include neither Qt nor Xlib. assets/ (a build-time generator), tests/, bench/ and fuzz/ stand outside
# the layers and may include anything; the program's folders never include them.
set -euo pipefail

tree="${1:-$(cd "$(dirname "$0")/.." && pwd)}"

PLATFORM_INTERFACE="platform.h image.h environment.h"
LAYERED="app settings_dialog mailer game views host graphics platform lang"

files=()
for folder in $LAYERED; do
    if [[ -d "$tree/$folder" ]]; then
        while IFS= read -r -d '' file; do
            files+=("$file")
        done < <(find "$tree/$folder" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
    fi
done
if [[ ${#files[@]} -eq 0 ]]; then
    echo "check-layers: no program folders under $tree" >&2
    exit 2
fi

awk -v tree="$tree/" -v interface="$PLATFORM_INTERFACE" '
BEGIN {
    rank["lang"] = 1; rank["platform"] = 2; rank["graphics"] = 3; rank["host"] = 4
    rank["views"] = 4.5
    rank["game"] = 5; rank["settings_dialog"] = 5; rank["mailer"] = 5; rank["app"] = 6
    core["lang"] = 1; core["graphics"] = 1; core["host"] = 1; core["game"] = 1
    may_use_platform_implementation["app"] = 1
    may_use_platform_implementation["settings_dialog"] = 1
    may_use_platform_implementation["mailer"] = 1
    may_use_platform_implementation["views"] = 1
    n = split(interface, names, " ")
    for (i = 1; i <= n; ++i) {
        is_interface["platform/" names[i]] = 1
    }
    broken = 0
}
function report(message) {
    print "check-layers: " path ":" FNR ": " message
    ++broken
}
FNR == 1 {
    path = substr(FILENAME, length(tree) + 1)
    split(path, parts, "/")
    folder = parts[1]
    qt_free = (folder in core) || (path in is_interface)
}
/^[ \t]*#[ \t]*include[ \t]*</ {
    header = $0
    sub(/^[^<]*</, "", header)
    sub(/>.*/, "", header)
    if (qt_free && (header ~ /^Q[A-Za-z0-9]*$/ || header ~ /^Qt[A-Za-z0-9]*\// || header ~ /^X11\//)) {
        what = (path in is_interface) ? "the platform interface" : folder "/"
        report("includes <" header ">: " what " knows no Qt and no Xlib")
    }
    next
}
/^[ \t]*#[ \t]*include[ \t]*"/ {
    header = $0
    sub(/^[^"]*"/, "", header)
    sub(/".*/, "", header)
    if (index(header, "/") == 0) {
        next  # a file beside it, in its own folder
    }
    target = header
    sub(/\/.*/, "", target)
    if (!(target in rank)) {
        report("includes \"" header "\": " target "/ stands outside the program, which never includes it")
    } else if (target == folder) {
        if (folder == "platform" && (path in is_interface) && !(header in is_interface)) {
            report("includes \"" header "\": the platform interface includes none of its implementations")
        }
    } else if (rank[target] > rank[folder]) {
        report("includes \"" header "\": " target "/ is above " folder "/ (includes run downwards only)")
    } else if (rank[target] == rank[folder]) {
        report("includes \"" header "\": " target "/ stands beside " folder "/ and neither includes the other")
    } else if (target == "platform" && !(header in is_interface) && !(folder in may_use_platform_implementation)) {
        report("includes \"" header "\": a platform implementation, which only app/, the forms and views/ may include (the interface: " interface ")")
    } else if (target == "views" && (folder in core)) {
        report("includes \"" header "\": views/ belongs to the forms, over the toolkits that " folder "/ knows nothing of")
    }
}
END {
    if (broken > 0) {
        print "check-layers: " broken " include(s) break the layers; top first: app -> settings_dialog, mailer, game -> views (the forms only) -> host -> graphics -> platform interface -> lang (see scripts/check-layers.sh)"
        exit 1
    }
}
' "${files[@]}"

#!/usr/bin/env bash
# Fails when an #include between the program's folders runs upwards or sideways, when code that
# must stay portable includes a window system's or Windows' headers, or when anything but the
# programs' wiring and the views reaches into a platform backend; names every such include.
#   scripts/check-layers.sh [TREE]     TREE: the source tree (default: this checkout)
#
# The layers, top first; a folder may include its own files and those of the layers below it:
#   app/                                 the programs' entry points: wire a backend to the rest
#   saver/                               start-up, modes, the end of a run; owns the forms
#   game/  settings_dialog/  mailer/     the game and the two forms (never each other)
#   watcher/                             the idle watcher (Grindle --watch); its idle sources
#                                        and process parts in watcher/<system>/
#   views/                               what the forms' views share (only the forms use it)
#   graphics/  settings/                 pictures and sprites; the settings file
#   platform/ (the interface)            the headers the core calls, one per need
#   conversions/                                number and text conversions
# platform/posix/, qt/, x11/ and windows/ are the backends: each implements the interface and
# may use the interface, conversions/, graphics/, settings/ and the other backends; only app/, the
# views and the forms' views (and other backends) include a backend's headers. The core (every
# folder above but app/, views/, the forms' qt/ and win32/ views and a module's posix/ and
# windows/ parts) includes no Qt, X11, Wayland or Windows header. assets/ (a build-time generator), tests/, bench/ and fuzz/ stand
# outside the layers and may include anything; the program's folders never include them.
set -euo pipefail

tree="${1:-$(cd "$(dirname "$0")/.." && pwd)}"

LAYERED="app saver game settings_dialog mailer watcher views graphics settings platform conversions"
BACKENDS="posix qt x11 windows wayland"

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

awk -v tree="$tree/" -v backends="$BACKENDS" '
BEGIN {
    rank["conversions"] = 1; rank["platform"] = 2; rank["graphics"] = 3; rank["settings"] = 3
    rank["views"] = 4; rank["game"] = 5; rank["settings_dialog"] = 5; rank["mailer"] = 5
    rank["watcher"] = 5
    rank["saver"] = 6; rank["app"] = 7
    n = split(backends, names, " ")
    for (i = 1; i <= n; ++i) {
        is_backend[names[i]] = 1
    }
    may_use_backends["app"] = 1; may_use_backends["views"] = 1
    may_use_views["app"] = 1; may_use_views["settings_dialog"] = 1; may_use_views["mailer"] = 1
    backend_may_use["platform"] = 1; backend_may_use["conversions"] = 1
    backend_may_use["graphics"] = 1; backend_may_use["settings"] = 1
    broken = 0
}
function report(message) {
    print "check-layers: " path ":" FNR ": " message
    ++broken
}
# The layer of a path: its first folder, or "backend" for platform/<backend>/...
function layer_of(p,    parts) {
    split(p, parts, "/")
    if (parts[1] == "platform" && (parts[2] in is_backend)) {
        return "backend"
    }
    return parts[1]
}
# The part of a module for one system: settings/windows/..., settings/posix/..., and the
# sources and the event loop of the idle watcher: watcher/wayland/..., watcher/dbus/...
function is_system_part(p,    parts) {
    split(p, parts, "/")
    if (parts[1] == "watcher" && (parts[2] == "wayland" || parts[2] == "dbus" || parts[2] == "x11" || parts[2] == "qt")) {
        return 1
    }
    return parts[1] != "platform" && (parts[2] == "posix" || parts[2] == "windows")
}
# A forms view: settings_dialog/qt/..., mailer/win32/...
function is_form_view(p,    parts) {
    split(p, parts, "/")
    return (parts[1] == "settings_dialog" || parts[1] == "mailer") && (parts[2] == "qt" || parts[2] == "win32")
}
FNR == 1 {
    path = substr(FILENAME, length(tree) + 1)
    split(path, parts, "/")
    folder = parts[1]
    layer = layer_of(path)
    portable = layer != "backend" && layer != "app" && layer != "views" && !is_form_view(path) && !is_system_part(path)
    what = layer == "platform" ? "the platform interface" : folder "/"
}
/^[ \t]*#[ \t]*include[ \t]*</ {
    header = $0
    sub(/^[^<]*</, "", header)
    sub(/>.*/, "", header)
    if (portable && (header ~ /^Q[A-Za-z0-9]*$/ || header ~ /^Qt[A-Za-z0-9]*\// || header ~ /^X11\// || header ~ /^xcb\// || header ~ /^wayland-/ || tolower(header) ~ /^windows\.h$/)) {
        report("includes <" header ">: " what " knows no Qt, X11, Wayland or Windows")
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
    target_layer = layer_of(header)
    if (!(target in rank)) {
        report("includes \"" header "\": " target "/ stands outside the program, which never includes it")
    } else if (target_layer == "backend") {
        if (layer == "platform") {
            report("includes \"" header "\": the platform interface includes none of its implementations")
        } else if (layer != "backend" && !(layer in may_use_backends) && !is_form_view(path)) {
            report("includes \"" header "\": a platform implementation, which only app/, the views and the backends include")
        }
    } else if (layer == "backend") {
        if (!(target in backend_may_use)) {
            report("includes \"" header "\": a backend knows the platform interface, conversions/, graphics/ and settings/, not " target "/")
        }
    } else if (target == folder) {
        next
    } else if (target == "views" && !(folder in may_use_views)) {
        report("includes \"" header "\": views/ belongs to the forms")
    } else if (rank[target] > rank[folder]) {
        report("includes \"" header "\": " target "/ is above " folder "/ (includes run downwards only)")
    } else if (rank[target] == rank[folder]) {
        report("includes \"" header "\": " target "/ stands beside " folder "/ and neither includes the other")
    }
}
END {
    if (broken > 0) {
        print "check-layers: " broken " include(s) break the layers; top first: app -> saver -> game, settings_dialog, mailer -> views -> graphics, settings -> platform interface -> conversions, and the backends in platform/ (see scripts/check-layers.sh)"
        exit 1
    }
}
' "${files[@]}"

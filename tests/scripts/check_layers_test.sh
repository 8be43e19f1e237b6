#!/usr/bin/env bash
# The layer check on a small tree of its own: a tree that keeps the layers passes quietly, and
# each kind of broken include is named with its file and line; all of them in one run.
#   check_layers_test.sh CHECK_LAYERS_SCRIPT
set -uo pipefail

check="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Writes `file` under `tree` with one include line per further argument.
put() {
    local tree="$1" file="$2"
    shift 2
    mkdir -p "$(dirname "$tree/$file")"
    printf '// A file of the layer test.\n' >"$tree/$file"
    for line in "$@"; do
        printf '%s\n' "$line" >>"$tree/$file"
    done
}

# A tree in which every include keeps the layers.
good_tree() {
    local tree="$1"
    put "$tree" conversions/conversions.h '#include <string>'
    put "$tree" platform/image.h '#include "conversions/conversions.h"'
    put "$tree" platform/platform.h '#include "platform/image.h"' '#include <vector>'
    put "$tree" platform/posix/posix_platform.h '#include "platform/platform.h"' \
        '#include "settings/profile_file.h"'
    put "$tree" platform/qt/qt_platform.h '#include <QWidget>' '#include "platform/posix/posix_platform.h"'
    put "$tree" platform/x11/preview.cpp '#include "platform/image.h"' '#include <X11/Xlib.h>'
    put "$tree" platform/windows/gdi_window.cpp '#include <windows.h>' '#include "graphics/bmp_file.h"'
    put "$tree" graphics/sprite.cpp '#include "platform/platform.h"' '#include "graphics/sprite.h"'
    put "$tree" settings/settings_file.cpp '#include "platform/files.h"' '#include "conversions/conversions.h"'
    put "$tree" settings/windows/profile_file.cpp '#include <windows.h>' '#include "settings/profile_file.h"'
    put "$tree" game/game.cpp '#include "settings/settings_file.h"' '#include "graphics/sprite.h"' \
        '#include "game.h"'
    put "$tree" saver/screen_saver.cpp '  #  include "platform/platform.h"' '#include "game/run_owner.h"'
    put "$tree" views/twips_layout.h '#include <QLabel>' '#include "platform/qt/qt_platform.h"'
    put "$tree" views/win32/form_controls.cpp '#include "platform/windows/win32.h"' \
        '#include "views/twips_layout.h"'
    put "$tree" settings_dialog/settings_logic.cpp '#include "settings/settings_file.h"'
    put "$tree" settings_dialog/qt/view.cpp '#include <QDialog>' '#include "platform/qt/qt_platform.h"' \
        '#include "settings_dialog/settings_logic.h"' '#include "views/twips_layout.h"'
    put "$tree" mailer/qt/email_form.cpp '#include "views/twips_layout.h"'
    put "$tree" app/grindle_main.cpp '#include "game/game.h"' '#include "saver/screen_saver.h"' \
        '#include "settings_dialog/qt/view.h"' '#include "platform/qt/qt_platform.h"' '#include <QApplication>'
    put "$tree" tests/game/game_test.cpp '#include "app/anything.h"' '#include <QImage>'
    put "$tree" assets/paint.cpp '#include "game/game.h"' '#include <QPainter>'
}

good="$work/good"
good_tree "$good"
output="$(bash "$check" "$good" 2>&1)"
if [[ $? -ne 0 || -n "$output" ]]; then
    fail "a tree that keeps the layers was refused: $output"
fi

# Each case: the file added, its include, and what the message must say.
cases=(
    'game/upwards.cpp|#include "saver/screen_saver.h"|game/upwards.cpp:2: includes "saver/screen_saver.h": saver/ is above game/'
    'conversions/upwards.h|#include "platform/platform.h"|conversions/upwards.h:2: includes "platform/platform.h": platform/ is above conversions/'
    'platform/main.cpp|#include "settings_dialog/view.h"|platform/main.cpp:2: includes "settings_dialog/view.h": settings_dialog/ is above platform/'
    'graphics/beside.cpp|#include "settings/settings_file.h"|graphics/beside.cpp:2: includes "settings/settings_file.h": settings/ stands beside graphics/'
    'game/beside.cpp|#include "settings_dialog/settings_logic.h"|game/beside.cpp:2: includes "settings_dialog/settings_logic.h": settings_dialog/ stands beside game/'
    'mailer/beside.cpp|#include "settings_dialog/settings_logic.h"|mailer/beside.cpp:2: includes "settings_dialog/settings_logic.h": settings_dialog/ stands beside mailer/'
    'graphics/qt.cpp|#include <QImage>|graphics/qt.cpp:2: includes <QImage>: graphics/ knows no Qt'
    'saver/qt_module.cpp|#include <QtCore/QString>|saver/qt_module.cpp:2: includes <QtCore/QString>: saver/ knows no Qt'
    'game/xlib.cpp|#include <X11/Xlib.h>|game/xlib.cpp:2: includes <X11/Xlib.h>: game/ knows no Qt'
    'settings/windows.cpp|#include <windows.h>|settings/windows.cpp:2: includes <windows.h>: settings/ knows no Qt'
    'settings_dialog/settings_qt.cpp|#include <QWidget>|settings_dialog/settings_qt.cpp:2: includes <QWidget>: settings_dialog/ knows no Qt'
    'conversions/qt.h|#include <QString>|conversions/qt.h:2: includes <QString>: conversions/ knows no Qt'
    'platform/environment.h|#include <QProcess>|platform/environment.h:2: includes <QProcess>: the platform interface knows no Qt'
    'platform/image.h|#include "platform/qt/qt_platform.h"|platform/image.h:2: includes "platform/qt/qt_platform.h": the platform interface includes none of its implementations'
    'saver/implementation.cpp|#include "platform/qt/qt_platform.h"|saver/implementation.cpp:2: includes "platform/qt/qt_platform.h": a platform implementation'
    'game/windows.cpp|#include "platform/windows/win32.h"|game/windows.cpp:2: includes "platform/windows/win32.h": a platform implementation'
    'platform/qt/upwards.cpp|#include "game/game.h"|platform/qt/upwards.cpp:2: includes "game/game.h": a backend knows the platform interface'
    'views/upwards.cpp|#include "mailer/qt/email_form.h"|views/upwards.cpp:2: includes "mailer/qt/email_form.h": mailer/ is above views/'
    'saver/views.cpp|#include "views/twips_layout.h"|saver/views.cpp:2: includes "views/twips_layout.h": views/ belongs to the forms'
    'game/views.cpp|#include "views/twips_layout.h"|game/views.cpp:2: includes "views/twips_layout.h": views/ belongs to the forms'
    'game/test_only.cpp|#include "tests/support/fake_platform.h"|game/test_only.cpp:2: includes "tests/support/fake_platform.h": tests/ stands outside the program'
)
all="$work/all"
good_tree "$all"
for entry in "${cases[@]}"; do
    IFS='|' read -r file include expected <<<"$entry"
    tree="$work/case"
    rm -rf "$tree"
    good_tree "$tree"
    put "$tree" "$file" "$include"
    put "$all" "$file" "$include"
    output="$(bash "$check" "$tree" 2>&1)"
    status=$?
    if [[ $status -ne 1 ]]; then
        fail "$file with $include: exit $status, not 1"
    fi
    if [[ "$output" != *"$expected"* ]]; then
        fail "$file with $include: the message lacks \"$expected\": $output"
    fi
done

# Everything at once: every broken include is named, and the count says how many.
output="$(bash "$check" "$all" 2>&1)"
named=$(grep -c '^check-layers: .*:[0-9]*: includes ' <<<"$output")
if [[ $named -ne ${#cases[@]} ]]; then
    fail "all at once: $named of ${#cases[@]} broken includes named: $output"
fi
if [[ "$output" != *"${#cases[@]} include(s) break the layers"* ]]; then
    fail "all at once: no count of ${#cases[@]}: $output"
fi

if [[ $failures -gt 0 ]]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "the layer check passes a sound tree and names each of ${#cases[@]} broken includes"

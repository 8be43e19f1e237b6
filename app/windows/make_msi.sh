#!/usr/bin/env bash
# Makes the installer from the program folder:
#   make_msi.sh PROGRAM_DIR FIRST_SETTINGS ICON VERSION PRODUCT_CODE UPGRADE_CODE WXS OUTPUT
# The data folder's files are listed by wixl-heat (one component each, its GUID derived from
# its path, so that upgrades find them again); wixl builds the package; msibuild then sets what
# wixl has no word for:
# - the first settings file read-only;
# - the condition of the component that makes Grindle the user's screen saver: asked for, or,
#   in an uninstall, chosen by this user before (so that an uninstall leaves another choice
#   alone, where Wine would remove a component that was never installed);
# - that property's passage to the installing service;
# - the removal of an older version before the new one is installed: wixl schedules it after,
#   and then Wine's removal of the older product takes the newer one's upgrade code and shared
#   components with it, and Windows would not replace a program whose file version is the same.
set -euo pipefail
program_dir=$1 first_settings=$2 icon=$3 version=$4 product_code=$5 upgrade_code=$6 wxs=$7
output=$8

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
wxs=$(realpath "$wxs")
output=$(realpath -m "$output")
icon=$(realpath --relative-to="$program_dir" "$icon")
first_settings=$(realpath --relative-to="$program_dir" "$first_settings")
cd "$program_dir"

find vexosoftware -type f | LC_ALL=C sort |
    wixl-heat --prefix vexosoftware/ --directory-ref VexoSoftware --component-group DataFiles \
              --var var.DataDir --win64 > "$work/data.wxs"
# wixl finds sources only by paths relative to the folder it runs in.
wixl --arch x64 -D Version="$version" -D ProductCode="$product_code" \
     -D UpgradeCode="$upgrade_code" -D ProgramDir=. -D DataDir=vexosoftware -D Win64=yes \
     -D FirstSettings="$first_settings" -D Icon="$icon" -o "$work/grindle.msi" "$wxs" "$work/data.wxs"
msibuild "$work/grindle.msi" \
    -q "UPDATE \`File\` SET \`Attributes\` = 513 WHERE \`File\` = 'FirstSettingsFile'" \
    -q "UPDATE \`Component\`
        SET \`Condition\` = 'SETASSCREENSAVER = \"1\" OR (REMOVE ~= \"ALL\" AND SCREENSAVERCHOSEN = \"1\")'
        WHERE \`Component\` = 'ScreenSaverChoice'" \
    -q "UPDATE \`Property\` SET \`Value\` = 'WIX_DOWNGRADE_DETECTED;WIX_UPGRADE_DETECTED;SETASSCREENSAVER'
        WHERE \`Property\` = 'SecureCustomProperties'" \
    -q "UPDATE \`InstallExecuteSequence\` SET \`Sequence\` = 1450
        WHERE \`Action\` = 'RemoveExistingProducts'"
mv "$work/grindle.msi" "$output"

#!/usr/bin/env bash
# The installers as files, read with msitools: their tables readable, the product code new with
# each version and the upgrade code always the same, the choice of screen saver off unless
# asked for, the first settings file read-only, and every file of the program folder inside.
#   installer_package_test.sh MSI NEXT_MSI UPGRADE_CODE PROGRAM_DIR FIRST_SETTINGS
set -euo pipefail
msi=$1 next=$2 upgrade_code=$3 program_dir=$4 first_settings=$5
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

# A table as text, its lines without the CR that msiinfo ends them with.
table() { msiinfo export "$1" "$2" | tr -d '\r'; }
property() { table "$1" Property | awk -F'\t' -v name="$2" '$1 == name { print $2 }'; }

for package in "$msi" "$next"; do
    tables=$(msiinfo tables "$package") || { fail "$package: tables unreadable"; continue; }
    for table in File Component Directory Registry Shortcut Upgrade InstallExecuteSequence; do
        grep -qx "$table" <<< "$tables" || fail "$package: no table $table"
        msiinfo export "$package" "$table" > /dev/null || fail "$package: $table unreadable"
    done
    [[ $(property "$package" UpgradeCode) == "{$upgrade_code}" ]] ||
        fail "$package: upgrade code $(property "$package" UpgradeCode)"
    [[ -z $(property "$package" SETASSCREENSAVER) ]] ||
        fail "$package: the screen-saver choice is on by default"
done
[[ $(property "$msi" ProductCode) != $(property "$next" ProductCode) ]] ||
    fail "the same product code for two versions"
[[ $(property "$msi" ProductVersion) != $(property "$next" ProductVersion) ]] ||
    fail "the same version twice"

condition=$(table "$msi" Component | awk -F'\t' '$1 == "ScreenSaverChoice" { print $5 }')
[[ "$condition" == 'SETASSCREENSAVER = "1" OR (REMOVE ~= "ALL" AND SCREENSAVERCHOSEN = "1")' ]] ||
    fail "the screen-saver choice is not conditional"
# An older version goes before the new one is installed, not after.
table "$msi" InstallExecuteSequence |
    awk -F'\t' '{ at[$1] = $3 } END { exit !(at["RemoveExistingProducts"] > at["InstallValidate"] &&
                                              at["RemoveExistingProducts"] < at["InstallInitialize"]) }' ||
    fail "RemoveExistingProducts is not between InstallValidate and InstallInitialize"
attributes=$(table "$msi" File | awk -F'\t' '$3 == "vexolottery.ini" { print $7 }')
(( attributes & 1 )) || fail "the first settings file is not read-only (attributes $attributes)"

# The files inside: the program folder as built, the first settings file as the sources hold it,
# and the system folder's copy of the saver.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && msiextract "$msi" > /dev/null)
# msiextract leaves out the system's folders: the program folder is Grindle/, the system
# folder's files lie at the top.
installed=$work/Grindle
if [[ ! -d "$installed" ]]; then
    fail "no program folder Grindle inside"
else
    diff -r "$program_dir/vexosoftware" "$installed/vexosoftware" > /dev/null ||
        fail "the data folder differs from the build's"
    for program in Grindle.scr GrindleEmail.exe; do
        cmp -s "$program_dir/$program" "$installed/$program" || fail "$program differs"
    done
    cmp -s "$first_settings" "$installed/vexolottery.ini" || fail "vexolottery.ini differs"
fi
cmp -s "$program_dir/Grindle.scr" "$work/Grindle.scr" || fail "no Grindle.scr for the system folder"

[[ $failures -eq 0 ]] && echo "The installers are as they should be."
exit $((failures > 0))

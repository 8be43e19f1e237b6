#!/usr/bin/env bash
# Fails when a name in the program's C++ breaks the house style that .clang-tidy holds (types
# and functions CamelCase, members snake_case_, constants kCamelCase, ...); names every such
# name as file:line: message, not just the first.
#   scripts/check-names.sh [BUILD_DIR]   BUILD_DIR: a Linux build tree of this checkout, relative
#                                        to the checkout's top (default: build, the one
#                                        scripts/run-tests.sh builds); configured with
#                                        compile commands when it has none
# Checks the .cpp files of the program's folders that BUILD_DIR compiles, and the program's
# headers they include; tests/, bench/, fuzz/ and assets/ stand outside. The Windows-only
# sources (platform/windows/, app/windows/, any win32/ folder) are not compiled by a Linux build
# and are left out. Exit status: 0 when every name keeps the style, 1 when any does not, 2 when
# the check cannot run (clang-tidy missing, a file that does not parse).
set -euo pipefail
cd "$(dirname "$0")/.."
top="$PWD"
# The checkout's path as a pattern (grep -E, Python): its special characters escaped.
escape() { sed 's/[][\.*^$+?(){}|]/\\&/g' <<<"$1"; }
top_pattern="$(escape "$top")"

PROGRAM_FOLDERS="app host saver game graphics settings settings_dialog mailer views platform lang conversions watcher"

build="${1:-build}"
[[ "$build" == /* ]] || build="$top/$build"

if ! command -v clang-tidy >/dev/null; then
    echo "check-names: clang-tidy is not installed (Debian: apt-get install clang-tidy)" >&2
    exit 2
fi

if [[ ! -f "$build/compile_commands.json" ]]; then
    echo "check-names: configuring $build for its compile commands" >&2
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRINDLE_WERROR=ON \
          -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
fi

# The program's .cpp files that the build compiles, each once.
folders="${PROGRAM_FOLDERS// /|}"
mapfile -t files < <(
    grep -o '"file": *"[^"]*"' "$build/compile_commands.json" |
        sed 's/^"file": *"//; s/"$//' |
        grep -E "^$top_pattern/($folders)/.*\.cpp$" |
        grep -Ev "^$top_pattern/(platform/windows|app/windows)/|/win32/" |
        sort -u || true
)
if [[ ${#files[@]} -eq 0 ]]; then
    echo "check-names: $build/compile_commands.json lists no .cpp file of the program" >&2
    exit 2
fi

# clang-tidy takes the house style and the headers to check from .clang-tidy. The build's own
# warning flags are the compiler's business, not the names': clang does not know all of them,
# and -Werror would make its warnings into errors here.
tidy_args=(-p "$build" --quiet --extra-arg=-Wno-everything --extra-arg=-Wno-error)
output="$(mktemp)"
trap 'rm -f "$output"' EXIT
if command -v run-clang-tidy >/dev/null; then
    # run-clang-tidy takes its files as patterns, each one anchored and escaped here, and
    # colours its output, which is plain text again before it is read.
    patterns=()
    for file in "${files[@]}"; do
        patterns+=("^$(escape "$file")\$")
    done
    run-clang-tidy -j 2 -quiet -p "$build" -extra-arg=-Wno-everything -extra-arg=-Wno-error \
        "${patterns[@]}" 2>&1 | sed 's/\x1b\[[0-9;]*m//g' >"$output" || true
else
    printf '%s\0' "${files[@]}" |
        xargs -0 -P 2 -n 4 clang-tidy "${tidy_args[@]}" >"$output" 2>&1 || true
fi

# Each finding once (a header's is reported by every file that includes it), as
# file:line: message with the file relative to the checkout's top.
findings="$(
    awk -v top="$top/" '
        index($0, top) == 1 && match($0, / \[readability-identifier-naming[^]]*\]$/) {
            line = substr($0, length(top) + 1, RSTART - length(top) - 1)
            if (match(line, /^[^:]+:[0-9]+:[0-9]+: (warning|error): /)) {
                split(line, part, ":")
                print part[1] ":" part[2] ": " substr(line, RLENGTH + 1)
            }
        }' "$output" | sort -u | sort -t: -k1,1 -k2,2n
)"
# Anything else clang-tidy calls an error, with a place or without (a compile command it cannot
# run), means a file it could not read: the check is void.
failures="$(grep -E '(^|: )(fatal )?error: ' "$output" |
    grep -v '\[readability-identifier-naming' || true)"
if [[ -n "$failures" ]]; then
    echo "$failures" >&2
    echo "check-names: clang-tidy could not check every file (see above); is $build built?" >&2
    exit 2
fi

if [[ -n "$findings" ]]; then
    echo "$findings"
    echo "check-names: $(wc -l <<<"$findings") name(s) break the house style (see .clang-tidy)" >&2
    exit 1
fi

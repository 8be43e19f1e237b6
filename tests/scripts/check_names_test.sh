#!/usr/bin/env bash
# The name check, with the house style of this checkout's .clang-tidy, on a small checkout of its
# own: a tree whose names keep the style passes quietly; in a tree with a wrongly cased member,
# function and constant exactly those are named, each once, with its file and line; a file that
# does not parse voids the check instead of passing it.
#   check_names_test.sh CHECK_NAMES_SCRIPT      (its .clang-tidy: the one at the script's top)
set -uo pipefail

check="$1"
style="$(dirname "$check")/../.clang-tidy"
if ! command -v clang-tidy >/dev/null; then
    echo "clang-tidy is not installed: skipped"
    exit 77
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Writes `file` under `tree` with one line per further argument.
put() {
    local tree="$1" file="$2"
    shift 2
    mkdir -p "$(dirname "$tree/$file")"
    printf '%s\n' "$@" >"$tree/$file"
}

# A checkout with the check, the house style and a compile database listing every .cpp of the
# tree (the program's, a test's, a generated one in the build tree, a Windows-only one).
checkout() {
    local tree="$1" entries=() file
    mkdir -p "$tree/scripts" "$tree/build"
    cp "$check" "$tree/scripts/check-names.sh"
    cp "$style" "$tree/.clang-tidy"
    while IFS= read -r file; do
        entries+=("$(printf '{"directory": "%s", "file": "%s", "arguments": ["c++", "-std=c++20", "-I%s", "-c", "%s"]}' \
            "$tree" "$file" "$tree" "$file")")
    done < <(find "$tree" -name '*.cpp' | sort)
    (IFS=,; printf '[%s]\n' "${entries[*]}") >"$tree/build/compile_commands.json"
}

# The program's files, every name in the house style; the build tree, the tests and the
# Windows-only folder are named as they like, since the check leaves them out.
good_tree() {
    local tree="$1"
    put "$tree" game/game.h \
        '#pragma once' \
        '#define GRINDLE_DRUM_BALLS 25' \
        'namespace game {' \
        'inline constexpr int kMachineWidth = 660;' \
        'enum class GameState { kOpening, kDrawing };' \
        'struct ScreenSize {' \
        '    int width = 0;' \
        '    int height = 0;' \
        '};' \
        'using BallList = int[GRINDLE_DRUM_BALLS];' \
        'class Game {' \
        '  public:' \
        '    void OnKeyDown(int key_code);' \
        '    int back() const { return back_; }' \
        '    static constexpr int kMaxGames = 99999;' \
        '  protected:' \
        '    GameState state_ = GameState::kOpening;' \
        '  private:' \
        '    void CheckBall();' \
        '    int back_ = 0;' \
        '};' \
        '}  // namespace game'
    put "$tree" game/game.cpp \
        '#include "game/game.h"' \
        'namespace game {' \
        'namespace {' \
        'constexpr int kFramePeriod = 11;' \
        'int Twice(int value) { return 2 * value; }' \
        '}  // namespace' \
        'void Game::OnKeyDown(int key_code) {' \
        '    const int frames = Twice(key_code) + kFramePeriod;' \
        '    static const char* const kFiles[2] = {"a.bmp", "b.bmp"};' \
        '    back_ = frames + (kFiles[0] != nullptr ? 1 : 0);' \
        '}' \
        'void Game::CheckBall() { state_ = GameState::kDrawing; }' \
        '}  // namespace game'
    put "$tree" tests/game/game_test.cpp \
        '#include "game/game.h"' \
        'int m_nTestCount = 0;' \
        'void run_the_test() { m_nTestCount++; }'
    put "$tree" build/game/game_autogen/mocs_compilation.cpp 'static int qt_meta_Data = 0;'
    put "$tree" platform/windows/window.cpp 'int g_hWnd = 0;' 'void create_window() { g_hWnd = 1; }'
}

good="$work/good"
good_tree "$good"
checkout "$good"
output="$(bash "$good/scripts/check-names.sh" 2>&1)"
status=$?
if [[ $status -ne 0 || -n "$output" ]]; then
    fail "a tree whose names keep the style was refused (exit $status): $output"
fi

# The same tree with a wrongly cased member (in a header two files include, named once), a free
# function and a constant.
bad="$work/bad"
good_tree "$bad"
put "$bad" game/counter.h \
    '#pragma once' \
    'namespace game {' \
    'class Counter {' \
    '  public:' \
    '    int Count() const { return m_nCount; }' \
    '  private:' \
    '    int m_nCount = 0;' \
    '};' \
    '}  // namespace game'
put "$bad" game/counter.cpp \
    '#include "game/counter.h"' \
    'namespace game {' \
    'constexpr int MaxCount = 99;' \
    'int check_ball(const Counter& counter) { return counter.Count() % MaxCount; }' \
    '}  // namespace game'
put "$bad" game/scene.cpp '#include "game/counter.h"' 'namespace game {}'
checkout "$bad"
expected="game/counter.cpp:3: invalid case style for constexpr variable 'MaxCount'
game/counter.cpp:4: invalid case style for function 'check_ball'
game/counter.h:7: invalid case style for private member 'm_nCount'"
output="$(bash "$bad/scripts/check-names.sh" build 2>/dev/null)"
status=$?
if [[ $status -ne 1 ]]; then
    fail "the badly named tree: exit $status, not 1"
fi
if [[ "$output" != "$expected" ]]; then
    fail "the badly named tree: named
$output
and not exactly
$expected"
fi
summary="$(bash "$bad/scripts/check-names.sh" build 2>&1 >/dev/null)"
if [[ "$summary" != *"3 name(s) break the house style"* ]]; then
    fail "the badly named tree: no count of 3: $summary"
fi

# Files clang-tidy cannot read, one with a missing header and one whose compile command names an
# input that is not there: their names are unknown, so the check must not pass.
broken="$work/broken"
good_tree "$broken"
put "$broken" game/broken.cpp '#include "game/missing.h"' 'int check_ball();'
checkout "$broken"
output="$(bash "$broken/scripts/check-names.sh" 2>&1)"
status=$?
if [[ $status -ne 2 || "$output" != *"game/missing.h' file not found"* ]]; then
    fail "a file with a missing header: exit $status, not 2 with the missing header: $output"
fi
rm "$broken/game/broken.cpp"
checkout "$broken"
sed -i 's#"-c", #"-c", "'"$broken"'/game/gone.cpp", #g' "$broken/build/compile_commands.json"
output="$(bash "$broken/scripts/check-names.sh" 2>&1)"
status=$?
if [[ $status -ne 2 || "$output" != *"game/gone.cpp"* ]]; then
    fail "a compile command with a missing input: exit $status, not 2 naming it: $output"
fi

if [[ $failures -gt 0 ]]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "the name check passes a tree in the house style and names exactly its badly named member," \
     "function and constant"

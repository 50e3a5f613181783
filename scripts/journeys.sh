#!/usr/bin/env bash
# The program as its user meets it: journeys through Zuvo.exe with real input on a virtual screen.
#
#   scripts/journeys.sh                  builds the program and runs every journey
#   scripts/journeys.sh draw stitch      only the journeys named
#   scripts/journeys.sh --list           the journeys and what each shows
#   ZUVO_JOURNEY_DISPLAY=:0 ZUVO_JOURNEY_PAUSE=1 scripts/journeys.sh draw
#                                        on a real screen, slowly enough to watch
#
# Each journey starts the program afresh in a Wine prefix of its own (build/journey-prefix, with
# the program's settings cleared), presses keys and clicks through X (xdotool) as a person does,
# and checks what a person would see or get: window titles, status-bar texts, menu items, dialogs,
# pixels of the screen and the files the program writes, read back by our own reader. A journey
# that fails keeps its screenshots and log in build/journeys/<name>/; a journey that needs
# something not built yet is listed as skipped with the issue it waits for. Exit code 1 when any
# journey failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
J_ROOT=$root
J_BUILD=${ZUVO_JOURNEY_BUILD:-$root/build}
J_PAUSE=${ZUVO_JOURNEY_PAUSE:-0.3}
J_TIMEOUT=${ZUVO_JOURNEY_TIMEOUT:-300}

# --- The journeys ---------------------------------------------------------------------------------
# One function each, j_<name>, with its one-line description in J_ABOUT. They run in the order
# listed here.

J_NAMES=(start draw stitch undo zoom edit save badfile export)
declare -A J_ABOUT=(
    [start]="the main frame shows its menus, bars and status bar; File > New opens a design"
    [draw]="drawing a closed outline with the polyline, curve, rectangle and ellipse tools"
    [stitch]="an outline filled with stitches from the tool box and from the context menu"
    [undo]="Edit > Undo and Redo, and their keys, take back and restore a fill"
    [zoom]="the zoom tool, View > Zoom In and Zoom Out change the scale shown"
    [edit]="select by click and band, move by drag, cut, copy, paste and delete"
    [save]="a design saved, closed and reopened holds the same objects and stitches"
    [badfile]="opening a damaged or foreign file says which file and why"
    [export]="Export Image writes the picture of a design with stitches"
)

# A new design from File > New, answering the New Design dialog when there is one.
new_design() {
    menu "&File" "&New"
    if J_PROBE dialog "New Design" >/dev/null 2>&1; then key Return; fi
    wait_until 10 J_PROBE view || fail "File > New opened no design window"
}

j_start() {
    start_program
    expect_title "Zuvo"
    local bars
    bars=$(J_PROBE buttons)
    local bar
    for bar in "Main Tool Box" "Tool Box A" "Tool Box B" "Tool Box C" "Colors"; do
        grep -q "^bar \"$bar\"" <<<"$bars" || fail "the bar \"$bar\" is not shown"
    done
    J_PROBE status >/dev/null || fail "there is no status bar"
    local popup
    for popup in "&File" "&View" "&Options" "&Help"; do
        menu_find 2360 "$popup" "$(case $popup in "&File") echo "&New" ;; "&View") echo "&Color Bar" ;;
            "&Options") echo "&Design Options..." ;; *) echo "&About Zuvo..." ;; esac)"
    done
    xdotool key --clearmodifiers alt+f
    pause 0.5
    wait_until 3 J_PROBE popup || fail "Alt+F opened no menu"
    shot file-menu >/dev/null
    key Escape Escape
    new_design
    expect_title "Zuvo - [Design1 (100.00, 100.00)[0][0]]"
    J_PROBE children | grep -q '"Design1 (100.00, 100.00)\[0\]\[0\]"' || fail "no design window \"Design1\""
}

# --- The runner -----------------------------------------------------------------------------------

usage() {
    sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'
}

run_one() {
    local name=$1
    # shellcheck source=scripts/journeylib.sh
    source "$root/scripts/journeylib.sh"
    trap 'stop_program' EXIT
    "j_$name"
}

if [ "${1:-}" = "--run-one" ]; then
    J_DIR=$2
    run_one "$3"
    exit $?
fi
if [ "${1:-}" = "--list" ]; then
    for name in "${J_NAMES[@]}"; do printf '%-10s %s\n' "$name" "${J_ABOUT[$name]}"; done
    exit 0
fi
if [ "${1:-}" = "-h" ] || [ "${1:-}" = "--help" ]; then
    usage
    exit 0
fi

wanted=("$@")
[ ${#wanted[@]} -gt 0 ] || wanted=("${J_NAMES[@]}")
for name in "${wanted[@]}"; do
    [ -n "${J_ABOUT[$name]:-}" ] || { echo "journeys: no journey \"$name\" (see --list)" >&2; exit 2; }
done

if [ -z "${ZUVO_JOURNEY_NOBUILD:-}" ]; then
    bash "$root/scripts/setup.sh"
    [ -f "$J_BUILD/build.ninja" ] ||
        cmake -S "$root" -B "$J_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUVO_WINE=ON \
            -DZUVO_NATIVE_TESTS=OFF >/dev/null
    cmake --build "$J_BUILD" --target journey_tools -j "$(nproc)" >/dev/null ||
        { echo "journeys: the build failed" >&2; exit 1; }
fi

export WINEPREFIX=$J_BUILD/journey-prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree,mshtml='

# A screen: the one asked for, or a virtual one of our own.
xvfb_pid=
if [ -n "${ZUVO_JOURNEY_DISPLAY:-}" ]; then
    export DISPLAY=$ZUVO_JOURNEY_DISPLAY
else
    for n in $(seq 70 99); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
    done
    Xvfb ":$n" -screen 0 1400x1000x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=:$n
    for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
fi

cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

if [ ! -f "$WINEPREFIX/.journeys-ready" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i </dev/null >/dev/null 2>&1 || true
    wineserver -w
    touch "$WINEPREFIX/.journeys-ready"
fi
wineserver -p >/dev/null 2>&1

# Every journey meets the program as a new user does: no settings, no recent files, no auto-save
# copies left from an earlier run, and data folders of its own (under the journey's folder, made
# by the program on its first start), so that no journey touches a user's designs.
reset_program_state() {
    local dir=$1
    wine reg delete 'HKLM\Software\Zaravaz' /f >/dev/null 2>&1
    wine reg delete 'HKCU\Software\Zaravaz' /f >/dev/null 2>&1
    mkdir -p "$dir/program"
    wine reg add 'HKLM\Software\Zaravaz\Dravok8' /v path /d "Z:$(printf '%s' "$dir/program/" | tr / '\\')" \
        /f >/dev/null 2>&1
    find "$WINEPREFIX/drive_c/users" \( -name '*.~tql' -o -name '$$temp*' \) -delete 2>/dev/null
}

passed=0 failed=0 skipped=0
failures=()
for name in "${wanted[@]}"; do
    dir=$J_BUILD/journeys/$name
    rm -rf "$dir"
    mkdir -p "$dir"
    reset_program_state "$dir"
    start=$(date +%s)
    timeout --kill-after=10 "$J_TIMEOUT" bash "$0" --run-one "$dir" "$name" 2>"$dir/errors"
    status=$?
    seconds=$(($(date +%s) - start))
    # Whatever the journey left running ends with it.
    pkill -f "$J_BUILD/Zuvo/Zuvo.exe" 2>/dev/null
    case $status in
    0)
        printf 'PASS  %-8s %3d s  %s\n' "$name" "$seconds" "${J_ABOUT[$name]}"
        passed=$((passed + 1))
        rm -rf "$dir"
        ;;
    3)
        printf 'SKIP  %-8s        waits for: %s\n' "$name" "$(cat "$dir/skipped")"
        skipped=$((skipped + 1))
        ;;
    *)
        [ "$status" -ne 124 ] || echo "    no end after $J_TIMEOUT s" >>"$dir/errors"
        printf 'FAIL  %-8s %3d s  %s\n' "$name" "$seconds" "${J_ABOUT[$name]}"
        sed 's/^/      /' "$dir/errors"
        printf '      screenshots and log: %s\n' "$dir"
        failed=$((failed + 1))
        failures+=("$name")
        ;;
    esac
done
printf 'journeys: %d passed, %d failed, %d skipped\n' "$passed" "$failed" "$skipped"
[ "$failed" -eq 0 ]

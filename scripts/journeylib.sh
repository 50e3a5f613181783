# The journeys' helpers: start and stop the program, press its buttons and menus, type, click in
# the design, and read what a user would see (titles, status texts, dialogs, pixels of the
# screen). Sourced by scripts/journeys.sh; every helper works on the program started by
# start_program on $DISPLAY, in the Wine prefix $WINEPREFIX.
#
# Input goes through X (xdotool), as a person's would. Windows, bars, buttons and menu items are
# found by title, class and command id through zprobe (Zuvo/tests/journey/zprobe.cpp), never by
# pixel positions taken from a screenshot. A failed check calls fail, which keeps a screenshot and
# ends the journey.

# Set by journeys.sh: $J_ROOT (the checkout), $J_BUILD (the build folder), $J_DIR (this journey's
# folder for screenshots, logs and files), $J_PAUSE (seconds to wait after each input; raised to
# watch a journey on a real screen).

# Asks zprobe. A journey keeps one zprobe serving its questions (probe_serve_start): a Wine
# process takes most of a second to start, and a journey asks hundreds of questions. Without the
# server, or when it has gone, each question starts zprobe anew.
J_PROBE() {
    if [ -n "${J_PROBE_IN:-}" ]; then
        # The whole answer is read before any of it is printed: a caller that reads only its
        # first line would otherwise end this reader halfway and leave the rest in the pipe.
        local line answer="" code="" token="$BASHPID.$RANDOM" word request
        request="$token"$'\x1f'
        for word in "$@"; do request+="$word"$'\x1f'; done
        {
            flock 9
            if printf '%s\n' "$request" >&"$J_PROBE_IN" 2>/dev/null; then
                while IFS= read -r line <&"$J_PROBE_OUT"; do
                    if [[ $line != *$'\x1f'* ]]; then
                        answer+="$line"$'\n'
                        continue
                    fi
                    answer+="${line%%$'\x1f'*}"
                    line=${line##*$'\x1f'}
                    if [ "${line% *}" = "$token" ]; then
                        code=${line##* }
                        break
                    fi
                    answer="" # the end of an answer nobody read to its end
                done
            fi
        } 9>>"$J_DIR/probe.lock"
        if [ -n "$code" ]; then
            printf '%s' "$answer"
            return "$code"
        fi
    fi
    "$J_BUILD/Zuvo/zprobe.exe" "$@"
}

# Starts the journey's zprobe server on two pipes in the journey's folder.
probe_serve_start() {
    local requests=$J_DIR/probe.in answers=$J_DIR/probe.out
    rm -f "$requests" "$answers"
    mkfifo "$requests" "$answers" || return 0
    "$J_BUILD/Zuvo/zprobe.exe" serve <"$requests" >"$answers" 2>>"$J_DIR/probe.log" &
    J_PROBE_PID=$!
    exec {J_PROBE_IN}>"$requests" {J_PROBE_OUT}<"$answers"
}

# Ends the server. Processes started since it began (the program, and what Wine starts for it)
# may still hold its pipe open, so the end of its input is not waited for.
probe_serve_stop() {
    [ -n "${J_PROBE_IN:-}" ] || return 0
    exec {J_PROBE_IN}>&- {J_PROBE_OUT}<&-
    J_PROBE_IN=
    kill "$J_PROBE_PID" 2>/dev/null
    wait "$J_PROBE_PID" 2>/dev/null
}

log() { printf '  %s\n' "$*" >>"$J_DIR/journey.log"; }

# The whole screen as $1.png; fails when no picture could be taken.
shot() {
    rm -f "$J_DIR/$1.png"
    screen_picture "$J_DIR/$1.png"
    [ -s "$J_DIR/$1.png" ] || fail "no screenshot $1.png could be taken"
    printf '%s\n' "$J_DIR/$1.png"
}
screen_picture() {
    import -window root "$1" 2>/dev/null || xwd -root -silent 2>/dev/null | convert xwd:- "$1" 2>/dev/null
}

# The main frame alone, cut from the screen.
shot_frame() {
    local x y w h screen
    read -r x y w h _ < <(J_PROBE frame) || fail "no main window to take a picture of"
    screen=$(shot "$1-screen")
    convert "$screen" -crop "${w}x${h}+${x}+${y}" +repage "$J_DIR/$1.png" || fail "no picture of the main window"
    printf '%s\n' "$J_DIR/$1.png"
}

# A visible dialog alone (title holding $1) as $2.png: its own X window, which without a window
# manager has no caption, so its screen rectangle is not the one the program reports.
shot_dialog() {
    local window
    window=$(xdotool search --onlyvisible --name "$1" | head -1)
    [ -n "$window" ] || fail "no X window for the dialog \"$1\""
    import -window "$window" "$J_DIR/$2.png" 2>/dev/null || fail "no picture of the dialog \"$1\""
    printf '%s\n' "$J_DIR/$2.png"
}

fail() {
    log "FAILED: $*"
    screen_picture "$J_DIR/failure.png"
    J_PROBE windows >>"$J_DIR/journey.log" 2>&1 || true
    printf '    %s\n' "$*" >&2
    # From inside a command substitution: the journey itself ends too.
    [ "${BASHPID:-$$}" = "${J_MAIN:-$$}" ] || kill -USR1 "$J_MAIN" 2>/dev/null
    exit 1
}

# A journey that needs something not built yet: listed as skipped with what it waits for.
skip() {
    log "SKIPPED: $*"
    printf '%s\n' "$*" >"$J_DIR/skipped"
    exit 3
}

# After an input: waits until the program has taken it (zprobe settle), or $J_PAUSE seconds when
# the pause was set by hand (to watch a journey) or the program does not answer. With a number:
# that many seconds.
pause() {
    if [ $# -gt 0 ]; then
        sleep "$1"
    elif [ -n "${ZUVO_JOURNEY_PAUSE:-}" ] || ! J_PROBE settle 2>/dev/null; then
        sleep "$J_PAUSE"
    fi
}

# Whether two numbers differ by at most the third.
near() { awk -v a="$1" -v b="$2" -v d="$3" 'BEGIN { exit !(a - b <= d && b - a <= d) }'; }

# Retries a command for up to $1 seconds until it succeeds.
wait_until() {
    local seconds=$1
    shift
    local tenths=$((seconds * 10)) i=0
    while ! "$@" >/dev/null 2>&1; do
        i=$((i + 1))
        [ "$i" -le "$tenths" ] || return 1
        sleep 0.1
    done
}

# --- The program ----------------------------------------------------------------------------------

# Arguments go to the program's command line.
start_program() {
    # The program does not keep the probe server's pipes open.
    (
        if [ -n "${J_PROBE_IN:-}" ]; then exec {J_PROBE_IN}>&- {J_PROBE_OUT}<&-; fi
        cd "$J_DIR" && exec "$J_BUILD/Zuvo/Zuvo.exe" "$@" </dev/null >>"$J_DIR/program.log" 2>&1
    ) &
    J_PID=$!
    wait_until 60 frame_has_title "Zuvo" || fail "the program showed no main window within 60 s"
    # The frame shows before the start is over (bars, data folders, auto-save recovery): the
    # program is ready once its status bar is there and it takes messages again.
    wait_until 30 program_ready || fail "the program did not finish its start within 30 s"
    focus_frame
}

frame_has_title() { [[ "$(frame_title)" == "$1"* ]]; }
program_ready() { J_PROBE statusbar && J_PROBE alive; }

# Gives the main frame the keyboard (there is no window manager on the virtual screen). When
# another of the program's windows (the overview, a tool window) is in front, a click on the
# frame's status bar brings the frame forward, as a user's click would.
focus_frame() {
    if J_PROBE foreground 2>/dev/null | grep -qv '^AfxMDIFrame'; then
        local x y w h
        if read -r x y w h < <(J_PROBE statusbar); then
            xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
            pause
        fi
    fi
    local w i
    for i in $(seq 1 30); do
        w=$(xdotool search --onlyvisible --name '^Zuvo' 2>/dev/null | head -1)
        if [ -n "$w" ]; then
            xdotool windowfocus "$w" 2>/dev/null
            [ "$(xdotool getwindowfocus 2>/dev/null)" = "$w" ] && break
        fi
        sleep 0.2
    done
    pause
}

# Ends the program the way a user does (File > Exit), answering No to saving, and checks that it
# was still alive and answering, ended by itself with exit code 0 and left no crash in its log
# (program.log): otherwise the journey fails, the program killed. "quiet" (a journey that failed
# already) only ends it, killing it when it does not end.
stop_program() {
    [ -n "${J_PID:-}" ] || return 0
    local pid=$J_PID quiet=${1:-} problem="" status i
    if ! kill -0 "$pid" 2>/dev/null; then
        problem="the program had ended by itself before the journey's end"
    elif [ -z "$quiet" ] && ! J_PROBE alive >/dev/null 2>&1; then
        problem="the program does not answer at the journey's end"
        kill -9 "$pid" 2>/dev/null
    else
        # A dialog left open has the keyboard: Esc closes it first.
        for i in 1 2 3; do
            J_PROBE dialog >/dev/null 2>&1 || break
            xdotool key Escape 2>/dev/null
            pause
        done
        focus_frame
        xdotool key --clearmodifiers alt+f 2>/dev/null
        pause
        xdotool key x 2>/dev/null
        for i in $(seq 1 100); do
            kill -0 "$pid" 2>/dev/null || break
            # A prompt to save changes: No.
            if J_PROBE dialog >/dev/null 2>&1; then
                xdotool key n 2>/dev/null
            fi
            sleep 0.1
        done
        if kill -0 "$pid" 2>/dev/null; then
            problem="the program did not end on File > Exit within ten seconds and was killed"
            kill "$pid" 2>/dev/null
        fi
    fi
    wait "$pid" 2>/dev/null
    status=$?
    J_PID=
    [ -n "$problem" ] || [ "$status" -eq 0 ] || problem="the program ended with exit code $status"
    local crash
    crash=$(grep -m1 -E 'wine: Unhandled|terminate called|Assertion .* failed' "$J_DIR/program.log" 2>/dev/null)
    [ -n "$problem" ] || [ -z "$crash" ] || problem="the program's log holds \"$crash\""
    [ -n "$problem" ] || return 0
    if [ -n "$quiet" ]; then
        log "also: $problem"
    else
        fail "$problem"
    fi
}

program_running() { kill -0 "$J_PID" 2>/dev/null; }

frame_title() { J_PROBE frame 2>/dev/null | sed -n 's/^[-0-9]* [-0-9]* [0-9]* [0-9]* "\(.*\)"$/\1/p'; }

expect_title() {
    wait_until "${2:-5}" frame_has_exact_title "$1" || fail "title: expected \"$1\", got \"$(frame_title)\""
}
frame_has_exact_title() { [ "$(frame_title)" = "$1" ]; }

# The active design window's title, "name (width, height)[stitches][colours]".
design_title() { J_PROBE children 2>/dev/null | head -1 | sed -n 's/^[-0-9]* [-0-9]* [0-9]* [0-9]* "\(.*\)"$/\1/p'; }

# The stitch count of the active design, from its title.
title_stitches() { design_title | sed -n 's/.*\[\([0-9]*\)\]\[[0-9]*\]$/\1/p'; }

expect_design_title() {
    wait_until "${2:-5}" design_has_title "$1" || fail "design window title: expected \"$1\", got \"$(design_title)\""
}
design_has_title() { [ "$(design_title)" = "$1" ]; }

status_text() { J_PROBE status "${1:-0}"; }

# The status text once two reads a moment apart agree (the program may still be working on the
# last input).
settled_status() {
    local text again i
    text=$(status_text "${1:-0}")
    for i in $(seq 1 20); do
        sleep 0.15
        again=$(status_text "${1:-0}")
        [ "$again" = "$text" ] && break
        text=$again
    done
    printf '%s\n' "$text"
}

expect_status() {
    wait_until "${2:-5}" status_matches "$1" || fail "status bar: expected /$1/, got \"$(status_text)\""
}
status_matches() { [[ "$(status_text)" =~ $1 ]]; }

# --- Input ------------------------------------------------------------------------------------------

key() {
    xdotool key --clearmodifiers "$@"
    pause
}

type_text() {
    xdotool type --delay 20 "$1"
    pause
}

# Two clicks on one place within the double-click time are a double click: a single click where
# the last one was, that soon after it, waits until the time is past, as a person's would come.
# (xdotool's own --repeat makes the double clicks a journey means.)
J_CLICKED=""
click_at() {
    if [ -n "$J_CLICKED" ]; then
        local x y at
        read -r x y at <<<"$J_CLICKED"
        if [ $((x - $1)) -ge -4 ] && [ $((x - $1)) -le 4 ] && [ $((y - $2)) -ge -4 ] && [ $((y - $2)) -le 4 ]; then
            local wait
            wait=$(awk -v at="$at" -v now="$EPOCHREALTIME" 'BEGIN { w = at + 0.6 - now; if (w > 0) printf "%.2f", w }')
            [ -z "$wait" ] || sleep "$wait"
        fi
    fi
    xdotool mousemove "$1" "$2"
    pause
    xdotool click "${3:-1}"
    J_CLICKED="$1 $2 $EPOCHREALTIME"
    pause
}

# Clicks the tool-bar button of a command; fails when it is missing or disabled.
click_button() {
    local x y state rest
    # A busy program may let the probe's question time out: asked again for a few seconds.
    wait_until 5 J_PROBE button "$1" || fail "no visible button for command $1"
    read -r x y state rest < <(J_PROBE button "$1") || fail "no visible button for command $1"
    [[ "$state" == enabled* ]] || fail "the button of command $1 is $state"
    click_at "$x" "$y"
    pointer_to_view
}

# On to the design window after a click on a bar, as a person does (the bars' prompts follow the
# pointer while it is over them): to its lower right corner, so that the cross hair does not cross
# what the journeys look at in the middle. Nothing without a design window.
pointer_to_view() {
    if read -r VX VY VW VH _ < <(J_PROBE view 2>/dev/null); then
        xdotool mousemove $((VX + VW - 15)) $((VY + VH - 15))
        pause
    fi
}

button_state() {
    local x y state rest
    read -r x y state rest < <(J_PROBE button "$1") || return 1
    printf '%s\n' "$state"
}

# The active design window's view: sets VX VY VW VH (its client area on the screen).
view_rect() {
    read -r VX VY VW VH _ < <(J_PROBE view) || fail "no design window is open"
}

# Clicks in the view at fractions of its width and height (0..1).
click_view() {
    view_rect
    click_at "$(awk -v a="$VX" -v w="$VW" -v f="$1" 'BEGIN { printf "%d", a + w * f }')" \
        "$(awk -v a="$VY" -v h="$VH" -v f="$2" 'BEGIN { printf "%d", a + h * f }')" "${3:-1}"
}

view_point() {
    view_rect
    printf '%d %d\n' "$(awk -v a="$VX" -v w="$VW" -v f="$1" 'BEGIN { printf "%d", a + w * f }')" \
        "$(awk -v a="$VY" -v h="$VH" -v f="$2" 'BEGIN { printf "%d", a + h * f }')"
}

# The design's millimetres on the screen, as the position pane of the status bar shows them when
# the pointer rests at two points of the view. Sets MM_X0 MM_Y0 (the screen point of 0, 0) and
# MM_SX MM_SY (pixels per millimetre; MM_SY is negative: y grows upwards in the design). Again
# after every zoom or scroll.
position_at() {
    local before text again i
    before=$(status_text 4)
    xdotool mousemove "$1" "$2"
    # The pane follows the pointer once the program has taken the move: wait for a new text that
    # stays (a busy program may show the old one for a while).
    for i in $(seq 1 30); do
        sleep 0.1
        text=$(status_text 4)
        [ "$text" != "$before" ] || [ "$i" -ge 10 ] || continue
        sleep 0.1
        again=$(status_text 4)
        [ "$again" = "$text" ] && break
    done
    # A program still busy with what came before (a design window opening on a loaded machine)
    # may not have taken the move at all: move away and back, and give it up to ten seconds more.
    for i in $(seq 1 20); do
        [[ "$text" =~ (-?[0-9]+\.[0-9]+),\ *(-?[0-9]+\.[0-9]+) ]] && break
        xdotool mousemove "$(($1 + 1))" "$2"
        sleep 0.25
        xdotool mousemove "$1" "$2"
        sleep 0.25
        text=$(status_text 4)
    done
    [[ "$text" =~ (-?[0-9]+\.[0-9]+),\ *(-?[0-9]+\.[0-9]+) ]] || fail "no position in the status bar at $1,$2"
    printf '%s %s\n' "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
}

calibrate() {
    view_rect
    local x1=$((VX + VW / 4)) y1=$((VY + VH / 4)) x2=$((VX + VW * 3 / 4)) y2=$((VY + VH * 3 / 4))
    local a b c d
    read -r a b < <(position_at "$x1" "$y1")
    read -r c d < <(position_at "$x2" "$y2")
    read -r MM_SX MM_SY MM_X0 MM_Y0 < <(awk -v x1="$x1" -v y1="$y1" -v x2="$x2" -v y2="$y2" \
        -v a="$a" -v b="$b" -v c="$c" -v d="$d" 'BEGIN {
            sx = (x2 - x1) / (c - a); sy = (y2 - y1) / (d - b)
            printf "%.6f %.6f %.6f %.6f\n", sx, sy, x1 - a * sx, y1 - b * sy }')
    log "calibrated: $MM_SX px/mm, origin at $MM_X0,$MM_Y0"
}

# The screen point of a design point in millimetres (after calibrate).
mm_point() {
    awk -v x="$1" -v y="$2" -v sx="$MM_SX" -v sy="$MM_SY" -v x0="$MM_X0" -v y0="$MM_Y0" \
        'BEGIN { printf "%d %d\n", x0 + x * sx + (x0 + x * sx >= 0 ? 0.5 : -0.5), y0 + y * sy + 0.5 }'
}

click_mm() {
    local x y
    read -r x y < <(mm_point "$1" "$2")
    click_at "$x" "$y" "${3:-1}"
}

# Drags with the left button from one screen point to another in steps, as a hand does.
drag() {
    local x0=$1 y0=$2 x1=$3 y1=$4 i
    xdotool mousemove "$x0" "$y0" mousedown 1
    pause 0.2
    for i in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $((x0 + (x1 - x0) * i / 8)) $((y0 + (y1 - y0) * i / 8))
        sleep 0.05
    done
    xdotool mouseup 1
    pause
}

wheel() {
    local button=4
    [ "$1" = down ] && button=5
    xdotool click "$button"
    pause
}

# --- Menus ------------------------------------------------------------------------------------------

# Where a menu item stands in the design window's menu (resource 2400) or the frame's (2360):
# sets M_POPUP (the popup's mnemonic), M_INDEX (its position, separators not counted), M_ID,
# M_KEY (its mnemonic) and M_UNIQUE.
menu_find() {
    local menu=$1 popup=$2 item=$3 dll
    dll="Z:$(printf '%s' "$J_BUILD/Zuvo/ZuvoRes.dll" | tr / '\\')"
    read -r M_POPUP M_INDEX M_ID M_KEY M_UNIQUE < <(J_PROBE menuitem "$dll" "$menu" "$popup" "$item") &&
        [[ "$M_INDEX" =~ ^[0-9]+$ ]] || fail "no menu item \"$popup > $item\" in menu $menu"
}

# A busy program may let the probe's question time out: asked twice before taken for no design.
menu_resource() {
    if J_PROBE view >/dev/null 2>&1 || J_PROBE view >/dev/null 2>&1; then echo 2400; else echo 2360; fi
}

# Chooses a menu item by its text, as a user does with the keyboard: Alt and the popup's letter,
# then the item's letter (or the arrows to it when its letter is shared).
menu() {
    menu_find "$(menu_resource)" "$1" "$2"
    focus_frame
    xdotool key --clearmodifiers "alt+$M_POPUP"
    pause
    wait_until 3 J_PROBE popup || fail "the menu \"$1\" did not open"
    if [ "$M_UNIQUE" = unique ] && [ "$M_KEY" != - ]; then
        xdotool key "$M_KEY"
    else
        local i
        for ((i = 0; i < M_INDEX; i++)); do xdotool key Down; done
        xdotool key Return
    fi
    pause
}

# Whether a menu item is enabled, as its text shows it: opens the popup, moves the highlight to
# the item and reads the colour of the highlighted text (white when enabled, grey when not).
menu_enabled() {
    menu_find "$(menu_resource)" "$1" "$2"
    focus_frame
    xdotool key --clearmodifiers "alt+$M_POPUP"
    pause
    wait_until 3 J_PROBE popup || fail "the menu \"$1\" did not open"
    local i px py pw ph
    for ((i = 0; i < M_INDEX; i++)); do xdotool key Down; done
    pause
    read -r px py pw ph < <(J_PROBE popup | tail -1)
    local picture
    picture=$(shot "menu-$M_ID")
    xdotool key Escape Escape
    pause
    # The highlighted row: the rows whose middle is the highlight colour; in it, white text
    # means enabled.
    local verdict
    verdict=$(convert "$picture" -crop "${pw}x${ph}+${px}+${py}" +repage -depth 8 txt:- | awk '
        NR > 1 {
            split($1, at, /[,:]/); x = at[1]; y = at[2]; split($2, v, /[(),]/); r = v[2]; g = v[3]; b = v[4]
            if (b > 100 && r < 100 && b - r > 60) hilite[y]++
            if (r > 230 && g > 230 && b > 230) white[y]++
            if (r > 100 && r < 200 && g > 100 && g < 200 && b > 100 && b < 200 && r - g < 20 && g - r < 20) grey[y]++
            w = x > w ? x : w
        }
        END {
            for (y in hilite) if (hilite[y] > w / 2) { rows++; wsum += white[y]; gsum += grey[y] }
            if (rows == 0) { print "none"; exit }
            print (wsum > gsum ? "enabled" : "disabled")
        }')
    log "menu $1 > $2: $verdict"
    [ "$verdict" = enabled ] || [ "$verdict" = disabled ] ||
        fail "no highlighted row of \"$1 > $2\" in the open menu (${picture##*/})"
    [ "$verdict" = enabled ]
}

expect_menu_enabled() { menu_enabled "$1" "$2" || fail "menu item \"$1 > $2\" is grey"; }
expect_menu_disabled() { ! menu_enabled "$1" "$2" || fail "menu item \"$1 > $2\" is not grey"; }

# Chooses an item of the view's context menu: a right click at a screen point, then the item's
# letter (or the arrows to it). The menu is found by the text of its popup in resource 2000.
context_menu_at() {
    local x=$1 y=$2 popup=$3 item=$4
    menu_find 2000 "$popup" "$item"
    click_at "$x" "$y" 3
    wait_until 3 J_PROBE popup || fail "the right click opened no menu"
    if [ "$M_UNIQUE" = unique ] && [ "$M_KEY" != - ]; then
        xdotool key "$M_KEY"
    else
        local i
        xdotool key Down
        for ((i = 0; i < M_INDEX; i++)); do xdotool key Down; done
        xdotool key Return
    fi
    pause
}

# --- Dialogs ----------------------------------------------------------------------------------------

# The visible dialog's title and controls (zprobe dialog).
dialog_text() { J_PROBE dialog "$@"; }

wait_dialog() {
    wait_until "${2:-10}" J_PROBE dialog "$1" || fail "no dialog \"$1\" appeared"
    pause
}

# Clicks a control of the visible dialog (title holding the text) by its id, a button first when
# several controls share the id.
click_dialog_control() {
    local title=$1 id=$2 line x y w h
    line=$(dialog_text "$title" | awk -v id="$id" '$1 == id && $2 == "Button" { print; exit }')
    [ -n "$line" ] || line=$(dialog_text "$title" | awk -v id="$id" '$1 == id { print; exit }')
    [ -n "$line" ] || fail "the dialog \"$title\" has no control $id"
    read -r _ _ x y w h _ <<<"$line"
    click_at $((x + w / 2)) $((y + h / 2))
}

dialog_gone() { ! J_PROBE dialog "$1" >/dev/null 2>&1; }
# Whether the dialog's title or one of its controls (as dialog_text prints them) matches a pattern.
dialog_matches() { dialog_text "$1" 2>/dev/null | grep -q -- "$2"; }

# Types a file name into the open file dialog and confirms it with its OK button (Open or Save).
file_dialog_enter() {
    local title=$1 path=$2 winpath
    wait_dialog "$title"
    winpath="Z:$(printf '%s' "$path" | tr / '\\')"
    # The name field has the keyboard when the dialog opens.
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 10 "$winpath"
    pause
    click_dialog_control "$title" 1
    wait_until 5 dialog_gone "$title" || fail "the dialog \"$title\" did not close"
    pause
}

# Chooses the one-based type n in the design dialog's type box as a user does (the box opened by a
# click, the row picked with the keys), then gives the name field the keyboard again.
file_dialog_type() {
    local title=$1 n=$2 i
    wait_dialog "$title"
    click_dialog_control "$title" 1136
    pause
    xdotool key --clearmodifiers Home
    for ((i = 1; i < n; i++)); do xdotool key --clearmodifiers Down; done
    xdotool key --clearmodifiers Return
    pause
    click_dialog_control "$title" 1148
    pause
}

# --- Pixels -----------------------------------------------------------------------------------------

# Counts the pixels of a screenshot region whose colour lies within the given distance (0..255,
# per channel) of a colour given as R G B. Fails when the picture or the region has no pixels.
count_pixels() {
    local picture=$1 x=$2 y=$3 w=$4 h=$5 r=$6 g=$7 b=$8 near=${9:-40}
    region_pixels "$picture" "$x" "$y" "$w" "$h" | awk -v R="$r" -v G="$g" -v B="$b" -v N="$near" '
        {
            r = $1; g = $2; b = $3
            if (r - R <= N && R - r <= N && g - G <= N && G - g <= N && b - B <= N && B - b <= N) n++
        }
        END { print n + 0 }'
}

# Counts the pixels of a region that are neither near white nor near black nor grey: coloured ink.
count_coloured() {
    region_pixels "$@" | awk '
        {
            r = $1; g = $2; b = $3
            hi = r > g ? (r > b ? r : b) : (g > b ? g : b); lo = r < g ? (r < b ? r : b) : (g < b ? g : b)
            if (hi - lo > 60) n++
        }
        END { print n + 0 }'
}

# The pixels of a region of a picture, "R G B" a line; fails when there are none.
region_pixels() {
    local picture=$1 x=$2 y=$3 w=$4 h=$5 pixels
    [ -s "$picture" ] || fail "no picture ${picture##*/} to count pixels in"
    pixels=$(convert "$picture" -crop "${w}x${h}+${x}+${y}" +repage -depth 8 txt:- 2>/dev/null |
        awk 'NR > 1 { split($2, v, /[(),]/); print v[2], v[3], v[4] }')
    [ -n "$pixels" ] || fail "the region ${w}x${h}+${x}+${y} of ${picture##*/} holds no pixels"
    printf '%s\n' "$pixels"
}

# --- Files ------------------------------------------------------------------------------------------

# What a design file holds, as our reader reads it (Zuvo/tests/journey/dudtool.cpp).
# The dump of a design file. The program may still be writing it when its dialog has closed: a
# file that does not read yet is read again for ten seconds before its failure counts.
dud_dump() {
    local i out
    for i in $(seq 1 20); do
        if out=$("$J_BUILD/Zuvo/dudtool.exe" dump "$1" 2>/dev/null); then
            printf '%s\n' "$out"
            return 0
        fi
        sleep 0.5
    done
    "$J_BUILD/Zuvo/dudtool.exe" dump "$1"
}

# Writes a design whose background image is a picture of four coloured quarters.
dud_with_background() { "$J_BUILD/Zuvo/dudtool.exe" background "$1"; }

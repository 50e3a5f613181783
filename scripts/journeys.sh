#!/usr/bin/env bash
# The program as its user meets it: journeys through Zuvo.exe with real input on a virtual screen.
#
#   scripts/journeys.sh                  builds the program (the Windows build, build-pe) and runs
#                                        every journey against it under Wine
#   scripts/journeys.sh draw stitch      only the journeys named
#   scripts/journeys.sh --list           the journeys and what each shows
#   ZUVO_JOURNEY_DISPLAY=:0 ZUVO_JOURNEY_PAUSE=1 scripts/journeys.sh draw
#                                        on a real screen, slowly enough to watch
#   ZUVO_JOURNEY_TRACE=1 scripts/journeys.sh draw
#                                        every step into build-pe/journey/journeys/<name>/trace.log
#   ZUVO_JOURNEY_KEEP=1 scripts/journeys.sh tour
#                                        keeps build-pe/journey/journeys/<name>/ of a journey that passed
#   ZUVO_JOURNEY_LANES=1 scripts/journeys.sh
#                                        one journey at a time (default: one a processor, three at most)
#
# The programs are found by name in $ZUVO_JOURNEY_BUILD/Zuvo (default build-pe/journey/Zuvo, where
# the Windows build puts a script of each program's name that runs it through wine).
# Each journey starts the program afresh in its lane's Wine prefix (<that folder>/journey-prefix, -2, ...,
# with the program's settings cleared), presses keys and clicks through X (xdotool) as a person does,
# and checks what a person would see or get: window titles, status-bar texts, menu items, dialogs,
# pixels of the screen and the files the program writes, read back by our own reader. A journey
# that fails keeps its screenshots and log in <that folder>/journeys/<name>/; a journey that needs
# something not built yet is listed as skipped with what it waits for. A journey passes only when
# the program still answers after its last check, ends on File > Exit and leaves no crash in its
# log. Exit code 1 when any journey failed, 3 when none failed but some were skipped.
set -uo pipefail
# Wine and all it starts run with a fixed address-space layout (cmake/Zuvo.cmake says why).
[ $((0x$(cat /proc/self/personality) & 0x40000)) -ne 0 ] || exec setarch -R bash "$0" "$@"
root=$(cd "$(dirname "$0")/.." && pwd)
J_ROOT=$root
J_BUILD=${ZUVO_JOURNEY_BUILD:-$root/build-pe/journey}
# The pause after each input and the time a journey may take: longer on a busy machine, where the
# program takes longer to answer (the load per processor, between 1 and 4).
J_SLOW=$(awk -v l="$(cut -d' ' -f1 /proc/loadavg)" -v n="$(nproc)" \
    'BEGIN { f = l / n; printf "%.2f", f < 1 ? 1 : (f > 4 ? 4 : f) }')
J_PAUSE=${ZUVO_JOURNEY_PAUSE:-$(awk -v f="$J_SLOW" 'BEGIN { printf "%.2f", 0.3 * f }')}
J_TIMEOUT=${ZUVO_JOURNEY_TIMEOUT:-$(awk -v f="$J_SLOW" 'BEGIN { printf "%d", 300 * f }')}
# Journeys whose work grows with the program (every tool-box button, every menu item) may take
# this many times as long.
declare -A J_LONG=([tour]=6 [menus]=4 [lettering]=2 [dosdisk]=2 [dialogfit]=3)

# --- The journeys ---------------------------------------------------------------------------------
# One function each, j_<name>, with its one-line description in J_ABOUT. They run in the order
# listed here.

J_NAMES=(start draw variants stitch undo zoom bars edit save saveas machine connections dosdisk badfile export windows dialogs ports fontbar stitchbar lettering trim points pointkeys pointclip sequence framemove startend print export_dxf numsize settings stitchtype report mail vecimport designinfo bkimport colorreduce shortstitch entryexit guidelines opendlg onetouch manualtype needlepoints settingssheet colorbar colorcard lineshape diamondshape boxshape objshape patternfill motiffill libraries pateditor patlist browser fontchange stitchbrowse stitchedit playwindow tour menus)
# A new user's first hour.
J_NAMES+=(fillclip reopen colorfollow savetool dialogplace statusfresh)
J_NAMES+=(opendst)
J_NAMES+=(libclose statusstale nofont bartips)
J_NAMES+=(dialogfit libtree firstclick)
declare -A J_ABOUT=(
    # The Pattern Editor.
    [patlist]="the Pattern Editor's list shows the folder's patterns; a click shows another, Save Pattern As writes it under a new name, the rulers button hides the rulers"
    [pateditor]="a pattern fill without a current pattern beeps, shows the reason and opens the Pattern Editor on the pattern folder; the tile resized there and applied is what the next pattern fill sews"
    # The design-file browser.
    [browser]="the open dialog's Browse shows the design folder as tiles in the design-file browser; a double click on the design's tile opens it and closes the browser"
    # The font change of a selected lettering.
    [fontchange]="a typed TrueType lettering, selected, given the embroidery outline font \"Outline\" on the selection's font bar: the saved design names the new font; Undo brings the old one back"
    [patternfill]="the pattern fill type fills an outline with the pattern file the Pattern data folder names; without one it beeps and makes nothing"
    # The current motif.
    [motiffill]="the \"Motif\" data-folder entry names a motif file; an outline given the motif line of the stitch bar's special group is sewn with the file's motif; the saved design holds the motif stitches"
    # The library dialogs.
    [statusstale]="the message pane follows: a drawn outline counts as selected, a fill regenerated with new values shows its new stitch count, leaving play takes the played position away"
    [nofont]="with no embroidery font in the Font folder the lettering tool says so beside its empty list; the text goes when TrueType is chosen"
    [dialogfit]="every dialog of the menus and tool buttons lies wholly on the screen, centred on its owner unless the program places it, with each control inside it and none over another"
    [libtree]="the Pattern Library's folder tree names every folder it shows and shows the chosen folder's name, and no tip floats over its list"
    [bartips]="the stitch bar's fields and type buttons give their tips, and the fields, the type buttons and the popup's types their prompts in the message pane"
    [libclose]="the Motif Library that a motif line without a motif opens is in front: Esc hides it, its close box and Alt+F4 close it alone, the changed design staying open and the program asking nothing"
    [libraries]="Options > Emblem, Pattern and Motif Library open their dialogs; a damaged pattern file is left out of the Pattern Library, Apply on the clicked file makes it the current pattern and the next pattern fill sews it; a motif line without a current motif opens the Motif Library"
    [start]="the main frame shows its menus, bars and status bar; File > New opens a design"
    [draw]="drawing a closed outline with the polyline, curve, rectangle and ellipse tools"
    [variants]="a held tool-box button pops up its variants beside it; a picked variant takes the button with its picture"
    [stitch]="an outline filled with stitches from the tool box and from the context menu"
    [undo]="Edit > Undo and Redo, and their keys, take back and restore a fill"
    [zoom]="the zoom tool, View > Zoom In and Zoom Out change the scale shown"
    [bars]="a zoom typed into the main tool box's zoom box changes the view; the rulers in mm and inches; the status bar's icons"
    [edit]="select by click and band, move by drag, cut, copy, paste and delete"
    [save]="a design saved, closed and reopened holds the same objects and stitches"
    [saveas]="Save As with the extensions .DST and .PES writes Tajima and Brother files that hold the design's stitches, point by point, jumps, trims and colour changes; the DST file opens again"
    [connections]="a hexagon, a pentagon, a zig-zag line and a stroke-font lettering stitched, the hexagon moved (its stitches stay in the design), saved as DST and PES: every way between objects longer than the longest stitch is jumps, and the files hold the design's stitches"
    [dosdisk]="with drive A: linked to a diskette image, Format Machine Disk makes it a Tajima and then a Melco DOS disk, and Write to File or Disk puts G001.DST and the Melco CND file onto it (mdir and fsck.fat read them); without a drive the write says so"
    [machine]="Machine > Write to File or Disk writes the design to a DST file chosen with Browse, which holds the design's stitches and opens again; Send to Machine, Receive Design, Format Machine Disk and Machine Code Sets open their dialogs"
    [badfile]="opening a damaged, foreign or cut file says which file and why"
    [export]="Export Image writes the picture of a design with stitches"
    [export_dxf]="the design menu's outline export writes a DXF drawing that ezdxf reads and a placeable metafile of the design's size"
    [mail]="File > Send by Mail hands the mail interface a copy of the saved design from the temporary folder"
    # Vector import.
    [vecimport]="File > Import Vector Artwork without a design makes a new design of the outlines of a metafile the outline export wrote; the saved design holds them"
    [report]="File > Design Report, grey without stitches, writes the page of a filled design and its two pictures"
    [windows]="design windows stay inside the frame; the overview, help and status bar answer"
    [dialogs]="New Design makes a design of the size typed, Cancel makes none; the layer window and the statistics open from the tool box"
    [ports]="the options dialog's port box shows COM1 at first (the options' factory port) and its settings button opens that port's line settings"
    [fontbar]="the lettering tool's option bar: the font kind chosen on its flat combo shows the matching font list and Bold and Italic"
    [lettering]="the lettering tool types two rows in an embroidery font and in a TrueType face; each finished text is one lettering object, saved as one; Escape before typing gives the stitch bar back"
    # Lettering on a line.
    [lineshape]="a typed lettering laid on a line from the lettering tool box: a dragged guide knot bends it and Enter keeps it in one undo step; the second line shape stretches it up to a raised top guide"
    # Lettering along objects.
    [objshape]="a typed lettering selected with an ellipse and laid along it from the lettering tool box, Enter: the saved lettering keeps shape 5 and the ellipse as its guide, one Undo brings the plain one back; another laid between two open curves keeps shape 6 and both curves"
    # Lettering shapes.
    [diamondshape]="a typed lettering selected and shaped with the diamond tool, its top tip dragged up and Enter: the saved lettering is a diamond with its tip there, Undo brings back the plain one; without a selected lettering the tool changes nothing"
    [boxshape]="a typed lettering selected and shaped with the box tool, the top-right corner of the box dragged out and Enter: the saved lettering is a box warp whose top follows the corner, one Undo brings back the plain one"
    [stitchbar]="a row spacing typed into the docked stitch bar is the one a new fill takes; the type button's popup replaces the bar by the fill type picked"
    [settings]="the change-settings tool on a fill: Enter with its own values changes nothing and says so; a row spacing typed into its bar makes it again with fewer stitches, which Undo takes back"
    [trim]="the trim tool switches a fill's closing trim with a click on its stitches and back with another"
    [points]="the stitch point editor on a fill: a band selects needle points, Delete takes them out of the stitch count, Undo puts them back"
    [pointkeys]="the point editor takes a fill with a click on its stitches, End selects its last needle point, Delete removes it and Undo brings it back"
    [pointclip]="the stitch point editor's popup on a fill: Cut takes the needle points a band selects out of the stitch count, Paste puts them back"
    [sequence]="Sewing Order swaps two fills clicked in turn, Undo swaps them back, Sew After moves the first clicked behind the second; the saved files keep the order"
    [framemove]="Frame Move, a variant of the trim button: two clicks in the design put two frame moves behind the fill in the saved file, Undo takes one back"
    [startend]="the design start and end tool, a variant on tool box A: its needle-point centre puts both points in the middle of the stitches, two clicks set them apart; the saved files hold them"
    [print]="File > Print on a filled design says that no printer is installed where none is; with the test printer it prints (a PostScript file): one page with a line from each needle point to the next"
    [numsize]="the numbers-and-sizes variant of tool box A's settings button takes a fill with a click; 200 % typed into its count bar doubles the fill's stitches in one undo step"
    [stitchtype]="a fill's stitch type changed through tool box A's stitch-editing variants and the stitch bar's type popup; the saved file holds the new type"
    [designinfo]="File > Design Information: a width typed on its General page makes the saved design that wide, a description typed into its grid is saved with it"
    [bkimport]="File > Import Background Image brings a BMP file in as the design's background image: the view shows its red, the saved design holds it at its size"
    [entryexit]="the entry and exit tool, a variant of tool box A's stitch-editing button: a fill's entry marker dragged and Enter make it again from there, in the saved file; Undo takes it back"
    [guidelines]="the guide-line variant of tool box A's stitch-editing button on a two-line radial object made between two lines: a guide line added from one line to the other makes the object again with other stitches, in one undo step"
    [menus]="the menu items no other journey chooses, each on a filled design with a check of its effect: the saved design's needle points, box, colours and counts, the view's scale and pixels, the tool, dialog or window it opens"
    [colorreduce]="Draw > Color Reduction docks the Image Color Reduction window; Apply with one colour leaves one colour in the exported picture, Undo brings the four back"
    [shortstitch]="Remove Short Stitches, a variant of the point editor's button, docks its window; 3 mm typed and Remove on a clicked fill leaves fewer stitches, one Undo brings them back"
    [opendst]="a DST file of two colours written elsewhere, larger than a new design, opened with the open dialog's first type: the window holds it whole in both colours, its preview shows in the dialog, the saved design keeps both colours, Zoom to Fit draws all of it"
    [opendlg]="the open dialog: a machine disk type shows the disk view, DST the files again; a saved design clicked in the list shows its size in the panel and opens"
    [onetouch]="One-Touch Punch on a design with a framed picture docks the One Touch window, a second press keeps it; Punch makes stitch objects the saved design holds, one Undo takes them back, Escape closes the window"
    [manualtype]="a zig-zag column punched with the manual stitch tool, clicked with the manual stitch type variant of tool box A's stitch-editing button, and Enter: the saved design holds a fill or radial object in its place"
    [needlepoints]="Delete Needle Points on tool box C with a fill and a small outline inside it selected: the saved fill, one object still, has fewer needle points, one Undo brings them back; Insert Needle Points with an outline that crosses nothing says so, with a line across the fill it adds points"
    # The settings sheet.
    [settingssheet]="the stitch settings sheet from Options and from the main tool box: a row spacing typed on its Fill page and OK shows in the stitch bar and fills the next outline; a set saved under a new name is listed when the sheet opens again"
    # The colour bar.
    [colorbar]="the colour bar's right click opens its menu, whose Edit Color Texts names a thread colour; a double click on a swatch opens the colour dialog, whose colour the saved design takes; a colour pad loaded from the menu recolours the design"
    # The colour card.
    [colorcard]="the colour bar's colour card button with an empty colour folder writes Default.clr and opens the colour card; a pad searched for a number, a row marked in the report view and OK: the saved design's current thread colour is the marked one"
    [tour]="every tool-box button is on its bar; each enabled one clicked on a design with a selected fill (or lettering) shows its effect (its tool current, a dialog, a window, a text or a change of the view) and leaves the program working"
    # The stitch browser and the play window.
    [stitchbrowse]="the main tool box's stitch browser on a filled design: its first cell clicked, Delete and OK with Yes to the question leave the design without the fill, and one Undo brings it back"
    [stitchedit]="the stitch browser's edit button on a selected fill opens the editing dialog with the fill's row, whose picture opens the point window; a changed parameter, Apply and OK give the design the regenerated fill, and one Undo brings the old one back"
    [fillclip]="a fill copied with Ctrl+C is pasted where the click puts it; Edit > Cut takes it away and Paste puts it back"
    [reopen]="a saved design reopens after a restart from the File menu's recent file entry, and when named on the program's command line"
    [colorfollow]="the colour bar shows the thread colours of the design in front: a saved design's own colours when it opens, also after a restart, and the other design's after a switch"
    [savetool]="after File > Save As the selection tool is in use: a click on an outline selects it"
    [statusfresh]="once the last design is closed the message pane no longer speaks of the fill that was selected in it"
    [firstclick]="the first click on a dialog's button acts: About, Design Information and Options close on one click of OK or Cancel, twice each"
    [dialogplace]="Design Information opens centred on the main window, and it and the colour card lie wholly on the screen"
    [playwindow]="the stitch play button opens the play window, which plays the sewing; the play bar's window button hides it and shows it again"
)

# A new design from File > New, answering the New Design dialog when there is one.
new_design() {
    menu "&File" "&New"
    # The size of the new design is asked for; on a busy machine the question comes late.
    if wait_until 5 J_PROBE dialog "New Design"; then key Return; fi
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
    # While a menu is open the status bar shows the prompt of the highlighted item, and the text
    # from before comes back when it closes.
    local before
    before=$(status_text)
    xdotool key --clearmodifiers alt+f
    pause 0.5
    wait_until 3 J_PROBE popup || fail "Alt+F opened no menu"
    expect_status '^Starts a new design$' 3
    shot file-menu >/dev/null
    key Escape Escape
    expect_status "^$before\$" 3
    new_design
    expect_design_title "Design1 (100.00, 100.00)[0][0]"
    # The selection tool, current in a new design, keeps its own text in the message pane: the
    # menu's prompts stay out of it.
    before=$(status_text)
    focus_frame
    xdotool key --clearmodifiers alt+e
    pause 0.5
    wait_until 3 J_PROBE popup || fail "Alt+E opened no menu"
    pause 1
    [ "$(status_text)" = "$before" ] || fail "a menu prompt covered the selection's text (\"$(status_text)\")"
    key Escape Escape
    expect_status "^$before\$" 3
}

# The number of objects the design holds, as Select All counts them in the status bar.
object_count() {
    key Escape
    key ctrl+a
    local text
    text=$(settled_status)
    [[ "$text" =~ ^([0-9]+)\ objects\ selected ]] || fail "Select All shows \"$text\", not a count of objects"
    printf '%s\n' "${BASH_REMATCH[1]}"
}

expect_objects() {
    local n
    n=$(object_count)
    [ "$n" = "$1" ] || fail "the design holds $n objects, not $1"
}

# Clicks a closed outline through the given design points (x y pairs in millimetres) and back at
# the first.
click_outline() {
    local first_x=$1 first_y=$2
    while [ $# -ge 2 ]; do
        click_mm "$1" "$2"
        shift 2
    done
    click_mm "$first_x" "$first_y"
}

# The pentagon most journeys stitch (millimetres, the design's centre at 0, 0): drawn with the
# polyline tool and closed with Enter.
PENTAGON=(-10 20 10 20 15 0 0 -15 -15 0)
draw_pentagon() {
    click_button 17024
    click_outline "${PENTAGON[@]}"
    key Return
}

# Coloured pixels in a box of the screen given by two design corners (millimetres).
ink_mm() {
    local picture=$1 x0 y0 x1 y1
    read -r x0 y0 < <(mm_point "$2" "$3")
    read -r x1 y1 < <(mm_point "$4" "$5")
    count_coloured "$picture" "$x0" "$y0" $((x1 - x0)) $((y1 - y0))
}

# Coloured pixels well inside the pentagon.
pentagon_ink() { ink_mm "$(shot "${1:-pentagon}")" -5 10 5 0; }

j_draw() {
    start_program
    new_design
    calibrate
    expect_objects 0
    # A polygon: five points, back at the first, Enter.
    click_button 17024
    [[ "$(button_state 17024)" =~ pressed|checked ]] || fail "the polyline button does not show as the current tool"
    click_outline "${PENTAGON[@]}"
    key Return
    # The measure pane shows the new outline's size, 30 x 35 mm to a pixel's width.
    [[ "$(status_text 2)" =~ w:\ *([0-9.]+),\ *h:\ *([0-9.]+) ]] &&
        near "${BASH_REMATCH[1]}" 30 0.4 && near "${BASH_REMATCH[2]}" 35 0.4 ||
        fail "the status bar shows \"$(status_text 2)\", not the 30 x 35 mm of the new outline"
    [ "$(ink_mm "$(shot polygon)" -9 21 9 19)" -gt 20 ] || fail "the polygon's top edge is not drawn"
    expect_objects 1
    # A curve: the polyline tool switched to curves with F4, three points, back at the first.
    click_button 17024
    key F4
    click_outline -40 40 -25 40 -32 30
    key Return
    expect_objects 2
    # A rectangle and an ellipse: two corners each.
    click_button 17039
    click_mm 20 40
    click_mm 40 30
    expect_objects 3
    click_button 17038
    click_mm 20 -25
    click_mm 40 -40
    expect_objects 4
    local picture
    picture=$(shot shapes)
    [ "$(ink_mm "$picture" 19 41 41 29)" -gt 20 ] || fail "the rectangle is not drawn"
    [ "$(ink_mm "$picture" 19 -24 41 -41)" -gt 20 ] || fail "the ellipse is not drawn"
    [ "$(ink_mm "$picture" -41 41 -24 29)" -gt 20 ] || fail "the curve is not drawn"
}

# The picture of a button: a checksum of its 16 x 15 image around the centre point (x, y).
button_picture() {
    local pixels
    pixels=$(convert "$1" -crop "16x15+$(($2 - 8))+$(($3 - 7))" +repage -depth 8 rgb:- | base64 -w0)
    [ -n "$pixels" ] || fail "no button picture at $2,$3 in ${1##*/}"
    md5sum <<<"$pixels" | cut -c1-8
}

no_button() { ! J_PROBE button "$1" >/dev/null 2>&1; }

j_variants() {
    start_program
    new_design
    calibrate
    # Counting the objects ends the current tool (Escape, then Select All): it is done before the
    # curve is picked, which must stay the current tool for the drawing below.
    expect_objects 0
    local x y state bar
    read -r x y state bar < <(J_PROBE button 17024) || fail "tool box A shows no polyline button"
    J_PROBE button 17025 >/dev/null 2>&1 && fail "the curve shows before the polyline button is held"
    local before
    before=$(button_picture "$(shot variants-before)" "$x" "$y")
    # Held for a while, the button pops up its variants beside it: the polyline and the curve.
    xdotool mousemove "$x" "$y"
    pause 0.1
    xdotool mousedown 1
    sleep 1.2
    xdotool mouseup 1
    pause
    wait_until 5 J_PROBE button 17025 || fail "holding the polyline button popped up no variants"
    local cx cy
    read -r cx cy _ < <(J_PROBE button 17025)
    [ "$cx" -gt "$x" ] || fail "the variants did not open beside the tool box (at $cx, the button at $x)"
    local popup
    popup=$(shot variants-popup)
    [ "$(button_picture "$popup" "$cx" "$cy")" != "$before" ] || fail "the curve variant shows the polyline's picture"
    # The curve picked: it takes the held button's place, with its own picture, as the current tool.
    click_at "$cx" "$cy"
    wait_until 5 no_button 17024 || fail "the polyline button is still shown"
    local nx ny nstate
    read -r nx ny nstate _ < <(J_PROBE button 17025) || fail "the picked curve is not on the tool box"
    # The new tool's option bar may move the tool box by a few pixels.
    [ "$nx" = "$x" ] && near "$ny" "$y" 4 || fail "the curve is at $nx, $ny, not on the held button at $x, $y"
    [[ "$nstate" =~ pressed|checked ]] || fail "the curve button does not show as the current tool"
    xdotool mousemove $((x + 200)) $((y + 200))
    pause
    [ "$(button_picture "$(shot variants-picked)" "$nx" "$ny")" != "$before" ] ||
        fail "the button still shows the polyline's picture"
    # The picked curve draws.
    click_outline -40 40 -25 40 -32 30
    key Return
    expect_objects 1
    [ "$(ink_mm "$(shot variants-curve)" -41 41 -24 29)" -gt 20 ] || fail "the curve is not drawn"
}

# Selects the object under a design point with the selection tool.
select_at() {
    key Escape
    click_mm "$1" "$2"
}

j_stitch() {
    start_program
    new_design
    calibrate
    draw_pentagon
    [ "$(title_stitches)" = 0 ] || fail "a new design has stitches"
    # Select the outline with a click on its edge, then the create-stitches button.
    select_at 0 20
    expect_status '^1 objects selected'
    click_button 17182
    expect_status 'entry point' 5
    key Return
    wait_until 20 title_has_stitches || fail "no stitches after Enter (title \"$(frame_title)\")"
    local ink
    ink=$(pentagon_ink filled)
    [ "$ink" -gt 500 ] || fail "the outline is not filled with stitches ($ink coloured pixels inside)"
    local first
    first=$(title_stitches)
    # A second outline, stitched from the view's context menu.
    key Escape
    click_button 17024
    click_outline -40 40 -25 40 -25 28 -40 28
    key Return
    select_at -30 40
    expect_status '^1 objects selected'
    local x y
    read -r x y < <(mm_point -30 40)
    context_menu_at "$x" "$y" "Command" "Create &Stitches"
    expect_status 'entry point' 5
    key Return
    wait_until 20 title_stitches_above "$first" || fail "the context menu's Create Stitches made no stitches"
    # The picture of the README (scripts/screenshot.sh keeps it).
    key Escape
    pause 1
    shot_frame stitched >/dev/null
}

title_has_stitches() { [ "$(title_stitches)" -gt 0 ] 2>/dev/null; }
title_stitches_above() { [ "$(title_stitches)" -gt "$1" ] 2>/dev/null; }

# A filled pentagon in the active design.
fill_pentagon() {
    draw_pentagon
    select_at 0 20
    click_button 17182
    key Return
    wait_until 20 title_has_stitches || fail "no stitches after Enter (title \"$(frame_title)\")"
}

j_undo() {
    start_program
    new_design
    calibrate
    expect_menu_disabled "&Edit" "&Undo"
    expect_menu_disabled "&Edit" "&Redo"
    fill_pentagon
    local filled
    filled=$(title_stitches)
    expect_menu_enabled "&Edit" "&Undo"
    expect_menu_disabled "&Edit" "&Redo"
    menu "&Edit" "&Undo"
    wait_until 5 title_stitches_are 0 || fail "Edit > Undo left $(title_stitches) stitches"
    [ "$(pentagon_ink undone)" -lt 100 ] || fail "the stitches are still drawn after Undo"
    expect_menu_enabled "&Edit" "&Redo"
    menu "&Edit" "&Redo"
    wait_until 5 title_stitches_are "$filled" || fail "Edit > Redo gave $(title_stitches) stitches, not $filled"
    [ "$(pentagon_ink redone)" -gt 500 ] || fail "the stitches are not drawn after Redo"
    focus_frame
    key ctrl+z
    wait_until 5 title_stitches_are 0 || fail "Ctrl+Z left $(title_stitches) stitches"
    key ctrl+y
    wait_until 5 title_stitches_are "$filled" || fail "Ctrl+Y gave $(title_stitches) stitches, not $filled"
    # Back to the empty design: the outline goes too, and then nothing is left to undo.
    key ctrl+z
    key ctrl+z
    expect_objects 0
    expect_menu_disabled "&Edit" "&Undo"
}

title_stitches_are() { [ "$(title_stitches)" = "$1" ]; }

expect_scale_change() {
    local before=$1 after=$2 what=$3 direction=$4
    if [ "$direction" = larger ]; then
        awk -v a="$after" -v b="$before" 'BEGIN { exit !(a > b * 1.1) }' ||
            fail "$what: the scale went from $before to $after pixels per mm, not larger"
    elif [ "$direction" = smaller ]; then
        awk -v a="$after" -v b="$before" 'BEGIN { exit !(a < b / 1.1) }' ||
            fail "$what: the scale went from $before to $after pixels per mm, not smaller"
    else
        near "$after" "$before" 0.01 || fail "$what: the scale went from $before to $after pixels per mm"
    fi
}

# The rulers of the active design window: both shown, with ticks and numbers (dark pixels).
# Prints a fingerprint of their pictures, which changes with the scale.
ruler_picture() {
    local rulers picture kind state x y w h sum=""
    rulers=$(J_PROBE rulers) || fail "the design window has no rulers"
    picture=$(shot "rulers-$1")
    while read -r kind state x y w h; do
        [ "$state" = shown ] && [ "$w" -gt 10 ] && [ "$h" -gt 10 ] || fail "the $kind ruler is not shown ($state, ${w}x$h)"
        local dark
        dark=$(count_pixels "$picture" "$x" "$y" "$w" "$h" 0 0 0 90)
        [ "$dark" -gt 40 ] || fail "the $kind ruler shows no ticks or numbers ($dark dark pixels)"
        sum="$sum$(convert "$picture" -crop "${w}x${h}+${x}+${y}" +repage -depth 8 rgb:- | md5sum | cut -c1-8)"
    done <<<"$rulers"
    printf '%s\n' "$sum"
}

j_zoom() {
    start_program
    new_design
    local s0 s1 s2 s3 r0 r1
    # The rulers are off until the user shows them; the choice is remembered.
    menu "&View" "&Rulers"
    calibrate
    s0=$MM_SX
    r0=$(ruler_picture start)
    menu "&View" "Zoom &In"
    calibrate
    s1=$MM_SX
    expect_scale_change "$s0" "$s1" "View > Zoom In" larger
    r1=$(ruler_picture zoomed)
    [ "$r0" != "$r1" ] || fail "the rulers did not change with the zoom"
    menu "&View" "Zoom &Out"
    calibrate
    s2=$MM_SX
    expect_scale_change "$s1" "$s2" "View > Zoom Out" smaller
    # The keys the menu names: + and -.
    focus_frame
    key plus
    calibrate
    s3=$MM_SX
    expect_scale_change "$s2" "$s3" "the + key" larger
    key minus
    calibrate
    s2=$MM_SX
    expect_scale_change "$s3" "$s2" "the - key" smaller
    # The zoom tool: a click on the design zooms in there by half again.
    click_button 17021
    click_mm 0 0
    calibrate
    s3=$MM_SX
    expect_scale_change "$s2" "$s3" "a click of the zoom tool" larger
    near "$(awk -v a="$s3" -v b="$s2" 'BEGIN { print a / b }')" 1.5 0.05 ||
        fail "the zoom tool zoomed by $(awk -v a="$s3" -v b="$s2" 'BEGIN { print a / b }'), not 1.5"
    key Escape
    # The mouse wheel leaves the scale as it is: the view takes no wheel.
    calibrate
    s2=$MM_SX
    wheel up
    wheel up
    calibrate
    s3=$MM_SX
    expect_scale_change "$s2" "$s3" "the mouse wheel" same
    # Actual size: 96 pixels to the inch.
    menu "&View" "&Actual Size"
    calibrate
    s3=$MM_SX
    near "$s3" 3.78 0.05 || fail "View > Actual Size shows $s3 pixels per mm, not 3.78"
}

# The main tool box's combo box of a control id (17008 zoom, 17009 parameter set): its text, and
# whether it is enabled.
combo_text() { J_PROBE combo "$1" | sed -n 's/^[-0-9]* [-0-9]* [0-9]* [0-9]* [a-z]* "\(.*\)"$/\1/p'; }
combo_text_is() { [ "$(combo_text "$1")" = "$2" ]; }
combo_enabled() { J_PROBE combo "$1" | grep -q '^[-0-9]* [-0-9]* [0-9]* [0-9]* enabled '; }

# Types a zoom into the zoom box and presses Enter, as a person does.
type_zoom() {
    local x y w h
    read -r x y w h _ < <(J_PROBE combo 17008) || fail "the main tool box has no zoom box"
    click_at $((x + w / 3)) $((y + h / 2))
    key End shift+Home
    type_text "$1"
    key Return
}

j_bars() {
    start_program
    # Before any design the zoom box is grey; the parameter-set box shows the set the defaults
    # came from.
    J_PROBE combo 17008 >/dev/null || fail "the main tool box has no zoom box"
    ! combo_enabled 17008 || fail "the zoom box is enabled without a design"
    wait_until 5 combo_text_is 17009 "Default" || fail "the parameter-set box shows \"$(combo_text 17009)\", not Default"
    new_design
    wait_until 5 combo_enabled 17008 || fail "the zoom box stays grey with a design open"
    [ -n "$(combo_text 17008)" ] || fail "the zoom box shows no zoom"
    menu "&View" "&Rulers"
    calibrate
    local r0 r1 r2
    r0=$(ruler_picture millimetres)
    # 200 % typed: twice the actual size, 7.56 pixels to the millimetre.
    type_zoom "200"
    wait_until 5 combo_text_is 17008 "200%" || fail "the zoom box shows \"$(combo_text 17008)\" after 200 was typed"
    calibrate
    near "$MM_SX" 7.56 0.1 || fail "a typed 200 % shows $MM_SX pixels per mm, not 7.56"
    r1=$(ruler_picture zoomed)
    [ "$r0" != "$r1" ] || fail "the rulers did not change with the typed zoom"
    # Out of bounds: a warning names them, and the box shows the zoom again.
    type_zoom "7000"
    wait_until 10 J_PROBE dialog "Zuvo" || fail "7000 % brought no warning"
    dialog_text "Zuvo" | grep -q "25%.*6400%" || fail "the warning does not name the bounds"
    shot zoom-warning >/dev/null
    key Return
    wait_until 5 combo_text_is 17008 "200%" || fail "the zoom box shows \"$(combo_text 17008)\" after a refused zoom"
    calibrate
    near "$MM_SX" 7.56 0.1 || fail "a refused zoom changed the scale to $MM_SX pixels per mm"
    # The selected objects, named in any letter case (none selected: the scale stays).
    type_zoom "selection"
    wait_until 5 combo_text_is 17008 "Selection" || fail "the zoom box shows \"$(combo_text 17008)\" for the selection"
    calibrate
    near "$MM_SX" 7.56 0.1 || fail "zooming to no selection changed the scale to $MM_SX pixels per mm"
    # 100 % with spaces and the sign: the actual size.
    type_zoom " 100 % "
    wait_until 5 combo_text_is 17008 "100%" || fail "the zoom box shows \"$(combo_text 17008)\" after 100 % was typed"
    calibrate
    near "$MM_SX" 3.78 0.05 || fail "a typed 100 % shows $MM_SX pixels per mm, not 3.78"
    # The rulers and the position pane in inches (Options > Design Options > Inch).
    menu "&Options" "&Design Options..."
    wait_dialog "Options"
    click_dialog_control "Options" 1026
    click_dialog_control "Options" 1
    wait_until 5 dialog_gone "Options" || fail "OK did not close the options"
    calibrate
    near "$MM_SX" 96 2 || fail "the position pane does not count inches ($MM_SX pixels per unit, not 96)"
    r2=$(ruler_picture inches)
    [ "$r1" != "$r2" ] || fail "the rulers did not change to inches"
    shot bars >/dev/null
}

j_ports() {
    start_program
    menu "&Options" "&Design Options..."
    wait_dialog "Options"
    dialog_text "Options" | awk '$1 == 1088' | grep -q '"COM1"' || fail "the port box does not show COM1"
    click_dialog_control "Options" 1038
    wait_dialog "Settings for COM1"
    shot port-settings >/dev/null
    click_dialog_control "Settings for COM1" 2
    wait_until 5 dialog_gone "Settings for" || fail "Cancel did not close the port settings"
    J_PROBE dialog "Options" >/dev/null || fail "the options closed with the port settings"
    click_dialog_control "Options" 2
    wait_until 5 dialog_gone "Options" || fail "Cancel did not close the options"
}

j_edit() {
    start_program
    new_design
    calibrate
    draw_pentagon
    click_button 17039
    click_mm 20 40
    click_mm 40 30
    # Select by a click on an edge, and by a band around both.
    select_at 0 20
    expect_status '^1 objects selected'
    key Escape
    drag_mm -25 45 45 -25
    expect_status '^2 objects selected'
    # Move by a drag of the selection's move handle, its centre: the pentagon's top edge goes
    # from y 20 to y 10; one undo step brings it back.
    select_at 0 20
    hover_mm 0 2.5
    drag_mm 0 2.5 0 -7.5
    select_at 0 10
    expect_status '^1 objects selected' 3
    key ctrl+z
    select_at 0 20
    expect_status '^1 objects selected' 3
    select_at 0 10
    expect_status '^0 objects selected' 3
    # Copy and paste: the copy goes where the click puts it.
    select_at 0 20
    key ctrl+c
    key ctrl+v
    click_mm -30 -30
    expect_objects 3
    key ctrl+z
    expect_objects 2
    # Cut from the menu, and Delete; each one undo step.
    select_at 0 20
    menu "&Edit" "Cu&t"
    expect_objects 1
    key ctrl+z
    expect_objects 2
    select_at 30 40
    key Delete
    expect_objects 1
    key ctrl+z
    expect_objects 2
    # Paste from the menu puts back what was cut.
    menu "&Edit" "&Paste"
    click_mm -30 30
    expect_objects 3
}

hover_mm() {
    local x y
    read -r x y < <(mm_point "$1" "$2")
    xdotool mousemove "$x" "$y"
    pause 0.5
}

drag_mm() {
    local x0 y0 x1 y1
    read -r x0 y0 < <(mm_point "$1" "$2")
    read -r x1 y1 < <(mm_point "$3" "$4")
    drag "$x0" "$y0" "$x1" "$y1"
}

# The selection box of the object under a point, as the measure pane shows it.
selection_size() {
    select_at "$1" "$2"
    status_text 2
}

j_save() {
    start_program
    new_design
    calibrate
    fill_pentagon
    # The status bar measures from the design's start point, which the new stitches moved to the
    # middle of their extents: the pentagon's top edge is read again in that frame, which the
    # saved design keeps, to be clicked after the design is reopened.
    local x y edge_x edge_y
    read -r x y < <(mm_point 0 20)
    read -r edge_x edge_y < <(position_at "$x" "$y")
    local size
    size=$(selection_size 0 20)
    [[ "$size" =~ w: ]] || fail "the selection shows no size (\"$size\")"
    local first=$J_DIR/journey.dud again=$J_DIR/again.dud
    menu "&File" "Save &As..."
    file_dialog_enter "Save" "$first"
    [ -f "$first" ] || fail "Save As wrote no file"
    expect_design_title "journey (100.00, 100.00)[$(title_stitches)][1]" 5
    dud_dump "$first" >"$J_DIR/first.txt" || fail "the saved file does not read back"
    grep -q '^stitch 0 ' "$J_DIR/first.txt" || fail "the saved file holds no stitches"
    menu "&File" "&Close"
    wait_until 5 frame_has_exact_title "Zuvo" || fail "File > Close left \"$(frame_title)\""
    menu "&File" "&Open..."
    file_dialog_enter "Open" "$first"
    wait_until 10 J_PROBE view || fail "File > Open opened no design window"
    calibrate
    [ "$(pentagon_ink reopened)" -gt 500 ] || fail "the reopened design shows no stitches in the outline"
    local reopened
    reopened=$(selection_size "$edge_x" "$edge_y")
    [ "$reopened" = "$size" ] || fail "the reopened object's selection is \"$reopened\", it was \"$size\""
    menu "&File" "Save &As..."
    file_dialog_enter "Save" "$again"
    dud_dump "$again" >"$J_DIR/again.txt" || fail "the second save does not read back"
    # The same objects and stitches; only the design's name differs.
    diff <(sed 1d "$J_DIR/first.txt") <(sed 1d "$J_DIR/again.txt") >"$J_DIR/differences.txt" ||
        fail "the reopened design saved again differs from the first save (differences.txt)"
}

# A machine file the program wrote, found whatever the case of its extension (a writer may name
# it in lower case).
machine_file() { find "$J_DIR" -maxdepth 1 -iname "$1" -print -quit; }

# The machine file holds the design's stitches: its needle points in order (within the tenth of a
# millimetre a machine file counts in), its jumps, trims and colour changes and the extent, read
# back by our own reader and compared with the stitch list of the saved design (dudtool sewn and
# machine). A DST file has no trim code: its trim is a run of jumps. A format may place the design
# anywhere in its own frame (PES counts from its corner): positions are compared from the first
# needle point of each.
expect_sewn_as_design() {
    local design=$1 file=$2 name
    name=$(basename "$file")
    "$J_BUILD/Zuvo/dudtool.exe" sewn "$design" >"$J_DIR/$name.design.txt" ||
        fail "the saved design $design does not read back"
    "$J_BUILD/Zuvo/dudtool.exe" machine "$file" >"$J_DIR/$name.file.txt" ||
        fail "$name does not read back as a machine file"
    # A trim at a point the needle moves to: the Tajima trim sews that point, then jumps; the
    # other formats move there. A DST trim is jumps, and a PES file reads its trims back as jumps.
    local f
    for f in "$J_DIR/$name.design.txt" "$J_DIR/$name.file.txt"; do
        if [[ "$name" =~ \.[dD][sS][tT]$ ]]; then
            sed 's/^trim \(.*\)$/stitch \1\njump/; s/^trim$/jump/' "$f"
        elif [[ "$name" =~ \.[pP][eE][sS]$ ]]; then
            sed 's/^trim.*$/jump/' "$f"
        else
            sed 's/^trim .*$/trim/' "$f"
        fi | uniq >"$f.folded" && mv "$f.folded" "$f"
    done
    [ "$(grep -c '^stitch ' "$J_DIR/$name.design.txt")" -gt 10 ] ||
        fail "the saved design has no stitches to compare ($name.design.txt)"
    local difference
    difference=$(awk 'NR == FNR { a[++n] = $0; if (!ha && $1 == "stitch") { ax = $2; ay = $3; ha = 1 }; next }
        { b[++m] = $0; if (!hb && $1 == "stitch") { bx = $2; by = $3; hb = 1 } }
        END {
            k = n < m ? n : m
            for (i = 1; i <= k; i++) {
                na = split(a[i], x, " "); nb = split(b[i], y, " ")
                bad = x[1] != y[1] || na != nb
                for (j = 2; !bad && j <= na; j++) {
                    d = (x[j] - (j % 2 ? ay : ax)) - (y[j] - (j % 2 ? by : bx))
                    bad = d > 1 || d < -1
                }
                if (bad) { printf "line %d: the design has \"%s\", the file \"%s\"", i, a[i], b[i]; exit }
            }
            if (n != m) printf "the design has %d lines, the file %d", n, m
        }' "$J_DIR/$name.design.txt" "$J_DIR/$name.file.txt")
    [ -z "$difference" ] || fail "$name does not hold the design's stitches: $difference ($name.design.txt, $name.file.txt)"
}

j_saveas() {
    start_program
    new_design
    calibrate
    fill_pentagon
    local design=$J_DIR/pentagon.dud
    menu "&File" "Save &As..."
    file_dialog_enter "Save" "$design"
    wait_until 10 test -f "$design" || fail "Save As wrote no design file"
    local title stitches
    title=$(design_title)
    stitches=$(title_stitches)
    menu "&File" "Save &As..."
    file_dialog_type "Save" 2
    file_dialog_enter "Save" "$J_DIR/rose.DST"
    # The Tajima writer names its file with the lower-case extension.
    local dst=$J_DIR/rose.dst
    wait_until 10 test -f "$dst" || fail "Save As wrote no DST file ($(ls "$J_DIR" | tr '\n' ' '))"
    [ "$(head -c 3 "$dst")" = "LA:" ] || fail "the file has no DST header"
    local count
    count=$(head -c 512 "$dst" | tr -d '\000' | grep -ao 'ST: *[0-9]*' | tr -dc 0-9)
    [ "${count:-0}" -ge "$stitches" ] || fail "the DST header counts ${count:-no} stitches, the design has $stitches"
    expect_sewn_as_design "$design" "$dst"
    # The Brother PES file, the seventh type of the dialog.
    menu "&File" "Save &As..."
    file_dialog_type "Save" 7
    file_dialog_enter "Save" "$J_DIR/rose.PES"
    wait_until 10 test -n "$(machine_file rose.pes)" || fail "Save As wrote no PES file ($(ls "$J_DIR" | tr '\n' ' '))"
    expect_sewn_as_design "$design" "$(machine_file rose.pes)"
    # The document is still the design it was: Save As in a machine format gives it no new name.
    expect_design_title "$title"
    local original reopened
    original=$(save_copy original)
    menu "&File" "&Open..."
    file_dialog_type "Open" 5
    file_dialog_enter "Open" "$dst"
    wait_until 10 design_title_starts "rose" || fail "the DST file did not open (\"$(design_title)\")"
    [ "$(title_stitches)" -gt 0 ] 2>/dev/null || fail "the reopened DST design has no stitches (\"$(design_title)\")"
    # The stitches read back lie as they were sewn: the same box (to the file's tenth of a
    # millimetre), the needle points' mean at the same place in it (a mirror image moves it).
    reopened=$(save_copy reopened)
    local a b
    a=$(dst_shape "$original")
    b=$(dst_shape "$reopened")
    [ -n "$a" ] && [ -n "$b" ] || fail "no stitch object in the saved designs ($a / $b)"
    awk -v a="$a" -v b="$b" 'BEGIN { split(a, p); split(b, q)
        for (i = 1; i <= 4; i++) { d = p[i] - q[i]; if (d > (i < 3 ? 0.15 : 0.06) || -d > (i < 3 ? 0.15 : 0.06)) exit 1 } }' ||
        fail "the reopened DST stitches lie otherwise: width height and mean point in the box $b, sewn $a"
}

# The first stitch object of a saved design: its box's width and height and the mean of its
# needle points from the box's lower left corner, in millimetres.
dst_shape() {
    dud_dump "$1" | awk '/^stitch 0 / { for (i = 1; i < NF; i++) { if ($i == "box") { l = $(i + 1); b = $(i + 2); r = $(i + 3); t = $(i + 4) }
        if ($i == "mean") { x = $(i + 1); y = $(i + 2) } }
        printf "%.2f %.2f %.2f %.2f\n", r - l, t - b, x - l, y - b; exit }'
}

# The longest plain stitch of a machine file read back (its sewn form), in tenths of a millimetre:
# the largest distance between two needle points with no jump, trim or colour change between.
longest_plain_stitch() {
    awk '$1 == "stitch" { if (have) { d = sqrt(($2 - x) ^ 2 + ($3 - y) ^ 2); if (d > m) m = d }
                          x = $2; y = $3; have = 1; next }
         { have = 0 }
         END { printf "%d\n", m + 0.5 }' "$1"
}

# A design of a hexagon, a pentagon, a zig-zag line and a lettering, the hexagon moved after all
# were stitched, saved as DST and PES.
j_connections() {
    use_journey_fonts
    start_program
    new_design
    calibrate
    click_button 17024
    click_outline -22 35 -26 42 -34 42 -38 35 -34 28 -26 28
    key Return
    select_at -30 42
    click_button 17182
    key Return
    wait_until 20 title_has_stitches || fail "the hexagon was not filled"
    local count
    count=$(title_stitches)
    key Escape
    draw_pentagon
    select_at 0 20
    click_button 17182
    key Return
    wait_until 20 title_stitches_above "$count" || fail "the pentagon was not filled"
    count=$(title_stitches)
    # The zig-zag line, sewn with the line group's first type.
    key Escape
    pick_on_stitch_bar 17420 17433
    click_button 17024
    click_mm -40 -30
    click_mm -30 -20
    click_mm -20 -30
    click_mm -10 -20
    click_mm 0 -30
    key Return
    select_at -35 -25
    click_button 17182
    key Return
    wait_until 20 title_stitches_above "$count" || fail "the zig-zag line was not stitched"
    count=$(title_stitches)
    # A lettering typed in the stroke font, stitched as it stays selected: Create Stitches shows
    # its entry and exit marks, Enter sews it.
    key Escape
    pick_lettering 3 4
    click_mm 12 -42
    type_text "Ha"
    click_mm 40 40
    key Escape
    click_button 17182
    key Return
    wait_until 20 title_stitches_above "$count" || fail "the lettering was not stitched"
    count=$(title_stitches)
    # The hexagon moved by its centre handle to the top right.
    key Escape
    select_at -30 42
    expect_status '^1 objects selected'
    hover_mm -30 35
    drag_mm -30 35 30 35
    select_at 30 42
    expect_status '^1 objects selected' 3
    key Escape
    local design=$J_DIR/connections.dud
    menu "&File" "Save &As..."
    file_dialog_enter "Save" "$design"
    wait_until 10 test -f "$design" || fail "Save As wrote no design file"
    # The pentagon comes from where the moved hexagon ends now.
    dud_dump "$design" >"$J_DIR/connections.txt" || fail "the saved design does not read back"
    local joined
    joined=$(awk '$1 == "stitch" { for (i = 1; i < NF; i++) { if ($i == "entry") e[$2] = $(i + 1) " " $(i + 2)
                                                             if ($i == "exit") x[$2] = $(i + 1) " " $(i + 2) } }
                  END { print (e[1] == x[0] ? "yes" : "no: the hexagon ends at " x[0] ", the pentagon enters at " e[1]) }' \
        "$J_DIR/connections.txt")
    [ "$joined" = yes ] || fail "the pentagon's way in was not made again from the moved hexagon ($joined)"
    # The moved hexagon's lead-in comes from a point on the design, not from beyond its edge where
    # the move carried its old entry point: every object's needle points lie in the design.
    local outside
    outside=$(awk '$1 == "design" { w = $2; h = $3 }
                   $1 == "stitch" { for (i = 1; i < NF; i++) if ($i == "box" &&
                       ($(i + 1) < -0.01 || $(i + 2) < -0.01 || $(i + 3) > w + 0.01 || $(i + 4) > h + 0.01))
                           printf "%s ", $0 }' "$J_DIR/connections.txt")
    [ -z "$outside" ] || fail "stitches outside the design: $outside"
    menu "&File" "Save &As..."
    file_dialog_type "Save" 2
    file_dialog_enter "Save" "$J_DIR/connections.DST"
    wait_until 10 test -n "$(machine_file connections.dst)" || fail "Save As wrote no DST file"
    menu "&File" "Save &As..."
    file_dialog_type "Save" 7
    file_dialog_enter "Save" "$J_DIR/connections.PES"
    wait_until 10 test -n "$(machine_file connections.pes)" || fail "Save As wrote no PES file"
    local file longest
    for file in "$(machine_file connections.dst)" "$(machine_file connections.pes)"; do
        expect_sewn_as_design "$design" "$file"
        longest=$(longest_plain_stitch "$J_DIR/$(basename "$file").file.txt")
        [ "$longest" -gt 0 ] || fail "$(basename "$file") holds no stitches"
        # The longest stitch is 12 mm; a tenth more for the file's rounding.
        [ "$longest" -le 121 ] ||
            fail "$(basename "$file") holds a plain stitch of $longest tenths of a millimetre with no jump"
    done
}

j_badfile() {
    start_program
    local damaged=$J_DIR/damaged.dud foreign=$J_DIR/notes.dud
    head -c 7000 /dev/urandom >"$damaged"
    printf 'Shopping list: thread, needles, stabiliser.\n' >"$foreign"
    local file
    for file in "$damaged" "$foreign"; do
        menu "&File" "&Open..."
        file_dialog_enter "Open" "$file"
        wait_until 10 J_PROBE dialog || fail "opening $(basename "$file") showed no message"
        local box
        box=$(dialog_text)
        log "$box"
        grep -q "$(basename "$file")" <<<"$box" || fail "the message does not name the file: $box"
        key Return
        wait_until 5 no_dialog || fail "the message did not close"
        expect_title "Zuvo"
        ! J_PROBE view >/dev/null 2>&1 || fail "a design window opened for $(basename "$file")"
    done
    # A machine file says what is wrong with it: a PES file whose header is another's, one cut
    # inside its header.
    local pair
    for pair in "other.pes|#PEC0001 and forty more bytes of something else|its header is not one of its format" \
        "short.pes|#PE|cut short inside its header"; do
        file=$J_DIR/${pair%%|*}
        pair=${pair#*|}
        printf '%s' "${pair%%|*}" >"$file"
        menu "&File" "&Open..."
        file_dialog_enter "Open" "$file"
        wait_until 10 J_PROBE dialog || fail "opening $(basename "$file") showed no message"
        box=$(dialog_text)
        log "$box"
        grep -q "${pair#*|}" <<<"$box" || fail "the message for $(basename "$file") does not say \"${pair#*|}\": $box"
        key Return
        wait_until 5 no_dialog || fail "the message did not close"
    done
    # With a design open, a bad file leaves it as it was.
    new_design
    local title
    title=$(frame_title)
    menu "&File" "&Open..."
    file_dialog_enter "Open" "$damaged"
    wait_until 10 J_PROBE dialog || fail "opening the damaged file showed no message"
    key Return
    wait_until 5 no_dialog || fail "the message did not close"
    expect_title "$title"
    # A machine file cut short opens as far as it was read, and the program says so.
    local cut="$J_DIR/rose cut.pec"
    pec_cut_short >"$cut"
    menu "&File" "&Open..."
    file_dialog_type "Open" 14
    file_dialog_enter "Open" "$cut"
    wait_until 10 J_PROBE dialog || fail "opening a cut file showed no message"
    box=$(dialog_text)
    log "$box"
    grep -q "cut short" <<<"$box" || fail "the message does not say the file was cut: $box"
    grep -q "rose cut.pec" <<<"$box" || fail "the message does not name the file: $box"
    key Return
    wait_until 5 no_dialog || fail "the message did not close"
    wait_until 10 design_title_starts "rose cut" || fail "the cut file's design did not open (\"$(design_title)\")"
    [ "$(title_stitches)" -gt 0 ] 2>/dev/null || fail "the cut file's design has no stitches (\"$(design_title)\")"
    # A design file cut inside its objects opens with what was whole, and the program says that
    # it is damaged.
    new_design
    calibrate
    fill_pentagon
    local whole at length cutdesign="$J_DIR/cut design.dud"
    whole=$(save_copy whole) || exit 1
    at=$(od -An -tu4 -j5964 -N4 "$whole" | tr -d ' ')
    length=$(od -An -tu4 -j5968 -N4 "$whole" | tr -d ' ')
    [ "${length:-0}" -gt 10 ] || fail "the saved design holds no objects to cut"
    head -c $((at + length / 2)) "$whole" >"$cutdesign"
    menu "&File" "&Open..."
    file_dialog_type "Open" 1
    file_dialog_enter "Open" "$cutdesign"
    wait_until 10 J_PROBE dialog || fail "opening a cut design file showed no message"
    box=$(dialog_text)
    log "$box"
    grep -q "damaged" <<<"$box" || fail "the message does not say the design file is damaged: $box"
    grep -q "cut design.dud" <<<"$box" || fail "the message does not name the file: $box"
    key Return
    wait_until 5 no_dialog || fail "the message did not close"
    wait_until 10 design_title_starts "cut design" ||
        fail "the cut design file did not open (\"$(design_title)\")"
}

# A PEC file whose header states nine bytes of stitch data, cut after six of them (three stitches).
pec_cut_short() {
    spaces() { head -c "$1" /dev/zero | tr '\0' ' '; }
    printf '#PEC0001LA:'
    spaces 45
    printf '\x00\x05'
    spaces 464
    printf '\x19\x00\x00\x31'
    spaces 10
    printf '\x05\x03\x05\x03\x05\x03'
}

design_title_starts() { [[ "$(design_title)" == "$1"* ]]; }

no_dialog() { ! J_PROBE dialog >/dev/null 2>&1; }

j_export() {
    start_program
    # Without a background image the export is grey, stitches or not.
    new_design
    calibrate
    fill_pentagon
    expect_menu_disabled "&File" "Export &Background Image..."
    # A design with a scanned picture behind it.
    # The export names the file with the extension "Bmp", whatever was typed.
    local design=$J_DIR/picture.dud picture=$J_DIR/picture.Bmp
    dud_with_background "$design" || fail "the design with a picture could not be written"
    menu "&File" "&Open..."
    file_dialog_enter "Open" "$design"
    wait_until 10 design_title_starts "picture (" || fail "the design with a picture did not open"
    calibrate
    fill_pentagon
    expect_menu_enabled "&File" "Export &Background Image..."
    menu "&File" "Export &Background Image..."
    file_dialog_enter "Export Image" "$picture"
    wait_until 5 test -f "$picture" || fail "Export Image wrote no file"
    # An 8-bit bitmap of the picture: 80 x 60, the quarters' colours in their places.
    identify -format '%w %h' "$picture" | grep -qx '80 60' || fail "the bitmap is $(identify -format '%w x %h' "$picture"), not 80 x 60"
    [ "$(count_pixels "$picture" 0 0 40 30 220 40 40 10)" = 1200 ] || fail "the top left quarter of the bitmap is not red"
    [ "$(count_pixels "$picture" 40 30 40 30 230 210 40 10)" = 1200 ] || fail "the bottom right quarter is not yellow"
}

# --- Colour reduction of the background image ------------------------------------------------------

# The tool window's line for a control: id class x y w h "text".
toolwindow_control() { J_PROBE toolwindow "$1" | awk -v id="$2" '$1 == id { print; exit }'; }

toolwindow_gone() { ! J_PROBE toolwindow "$1" >/dev/null 2>&1; }

click_toolwindow_control() {
    local x y w h line
    line=$(toolwindow_control "$1" "$2")
    [ -n "$line" ] || fail "the window \"$1\" shows no control $2"
    read -r _ _ x y w h _ <<<"$line"
    click_at $((x + w / 2)) $((y + h / 2))
}

# The number of colours of the background picture as File > Export Background Image writes it.
exported_colours() {
    local picture=$J_DIR/$1.Bmp
    menu "&File" "Export &Background Image..."
    file_dialog_enter "Export Image" "$picture"
    wait_until 5 test -f "$picture" || fail "Export Image wrote no file"
    identify -format '%k' "$picture"
}

# One colour typed into the Image Color Reduction window's count and applied: the picture exported
# as $1 holds one colour.
reduce_to_one_colour() {
    click_toolwindow_control "Image Color Reduction" 1236
    key End BackSpace BackSpace
    type_text 1
    click_toolwindow_control "Image Color Reduction" 1234
    pause 1
    [ "$(exported_colours "$1")" = 1 ] || fail "Apply with one colour left more colours in the picture"
}

# Escape in the design ends the colour reduction and closes its window.
close_color_reduction() {
    click_view 0.9 0.9
    key Escape
    wait_until 5 toolwindow_gone "Image Color Reduction" || fail "Escape left the colour reduction window open"
}

j_colorreduce() {
    start_program
    local design=$J_DIR/picture.dud window
    dud_with_background "$design" || fail "the design with a picture could not be written"
    menu "&File" "&Open..."
    file_dialog_enter "Open" "$design"
    wait_until 10 design_title_starts "picture (" || fail "the design with a picture did not open"
    [ "$(exported_colours before)" = 4 ] || fail "the picture does not hold its four colours"
    expect_menu_enabled "&Draw" "Color Re&duction"
    menu "&Draw" "Color Re&duction"
    wait_until 5 J_PROBE toolwindow "Image Color Reduction" >/dev/null ||
        fail "Color Reduction shows no Image Color Reduction window"
    window=$(J_PROBE toolwindow "Image Color Reduction")
    [[ "$(head -1 <<<"$window")" == "toolwindow docked"* ]] || fail "the window is not docked: $(head -1 <<<"$window")"
    # Docked at the top of the frame, under the menus.
    local frame_y window_y
    read -r _ frame_y _ < <(J_PROBE frame)
    read -r _ _ _ window_y _ <<<"$(head -1 <<<"$window")"
    [ $((window_y - frame_y)) -lt 150 ] || fail "the window is not docked at the top of the frame"
    [[ "$(toolwindow_control "Image Color Reduction" 1236)" == *'"8"' ]] ||
        fail "the colour count shows \"$(toolwindow_control "Image Color Reduction" 1236)\", not 8"
    toolwindow_control "Image Color Reduction" 1234 | grep -q '"Apply"' || fail "the window has no Apply button"
    shot colorreduce-window >/dev/null
    reduce_to_one_colour reduced
    click_toolwindow_control "Image Color Reduction" 1235
    pause 1
    [ "$(exported_colours undone)" = 4 ] || fail "Undo did not bring the picture's four colours back"
    close_color_reduction
}

# --- Short stitch removal -------------------------------------------------------------------------

j_shortstitch() {
    start_program
    new_design
    calibrate
    fill_pentagon
    local filled window
    filled=$(title_stitches)
    key Escape
    pick_variant 17047 17048
    wait_until 5 J_PROBE toolwindow "Short stitch" >/dev/null || fail "Remove Short Stitches shows no tool window"
    window=$(J_PROBE toolwindow "Short stitch")
    [[ "$(head -1 <<<"$window")" == "toolwindow docked"* ]] || fail "the window is not docked: $(head -1 <<<"$window")"
    [[ "$(toolwindow_control "Short stitch" 1469)" == *'"0.50 "' ]] ||
        fail "the length shows \"$(toolwindow_control "Short stitch" 1469)\", not 0.50"
    shot shortstitch-window >/dev/null
    # The fill clicked on its stitches, 3 mm typed, Remove.
    click_mm 0 5
    click_toolwindow_control "Short stitch" 1469
    key End shift+Home
    type_text 3
    click_toolwindow_control "Short stitch" 1468
    wait_until 20 title_stitches_below "$filled" || fail "Remove left the design with $(title_stitches) stitches, as before"
    [[ "$(toolwindow_control "Short stitch" 1469)" == *'"3.00 "' ]] || fail "the length is not shown as 3.00"
    focus_frame
    menu "&Edit" "&Undo"
    wait_until 10 title_stitches_are "$filled" || fail "Undo gave $(title_stitches) stitches, not $filled"
}

# One-touch punching: the stitch tool on a design with a background picture docks the One Touch
# window with the picture's colours, and a second press keeps that one window. The picture is the
# four quarters inside a white border, as a scanned picture on paper is: its Punch button punches
# the whole picture into stitch objects the saved design holds, one Undo takes them all back, and
# Escape in the design ends the command with its window.
j_onetouch() {
    start_program
    local design=$J_DIR/picture.dud
    "$J_BUILD/Zuvo/dudtool.exe" framed "$design" || fail "the design with a picture could not be written"
    menu "&File" "&Open..."
    file_dialog_enter "Open" "$design"
    wait_until 10 design_title_starts "picture (" || fail "the design with a picture did not open"
    click_button 17180
    wait_until 5 J_PROBE toolwindow "One Touch" >/dev/null || fail "One-Touch Punch shows no One Touch window"
    shot onetouch-window >/dev/null
    # A second press keeps the one window.
    click_button 17180
    [ "$(J_PROBE toolwindow "One Touch" | grep -c '^toolwindow')" = 1 ] || fail "a second press opened another window"
    # Punch: the background is the white border, so all four quarters are punched.
    click_toolwindow_control "One Touch" 1224
    wait_until 30 title_has_stitches || fail "Punch made no stitches (title \"$(design_title)\")"
    shot onetouch-punched >/dev/null
    local punched=$J_DIR/punched.dud undone=$J_DIR/undone.dud
    focus_frame
    menu "&File" "Save &As..."
    file_dialog_enter "Save" "$punched"
    dud_dump "$punched" >"$J_DIR/punched.txt" || fail "the punched design does not read back"
    [ "$(grep -c '^stitch ' "$J_DIR/punched.txt")" -ge 4 ] ||
        fail "the punched design holds $(grep -c '^stitch ' "$J_DIR/punched.txt") stitch objects, not one a quarter"
    grep -q '^element ' "$J_DIR/punched.txt" || fail "the punched design holds no outlines"
    # One Undo takes the whole punch back.
    menu "&Edit" "&Undo"
    wait_until 10 title_stitches_are 0 || fail "Undo left $(title_stitches) stitches"
    menu "&File" "Save &As..."
    file_dialog_enter "Save" "$undone"
    dud_dump "$undone" >"$J_DIR/undone.txt" || fail "the design after Undo does not read back"
    ! grep -q '^stitch \|^element ' "$J_DIR/undone.txt" || fail "after Undo the saved design still holds punched objects"
    # Escape in the design (clicked below the picture) ends the command and closes its window.
    click_view 0.5 0.95
    key Escape
    wait_until 5 toolwindow_gone "One Touch" || fail "Escape left the One Touch window open"
}

# --- Manual stitch type change -------------------------------------------------------------------

# The stitch object classes of the saved design, one a line.
saved_stitch_classes() { grep '^stitch ' "$1" | cut -d' ' -f3; }

# A zig-zag column punched by hand (the manual stitch tool of tool box C: a click a needle point,
# Enter ends the object) becomes a fill or radial object through the manual stitch type variant of
# tool box A's stitch-editing button: a click on its stitches, Enter.
j_manualtype() {
    start_program
    new_design
    calibrate
    if J_PROBE button 17184 >/dev/null 2>&1; then click_button 17184; else pick_variant 17182 17184; fi
    # A column 4 mm wide from the design's start point at its centre, where the first stitch
    # begins: a needle point every half millimetre, up and down in turn.
    local i
    for i in $(seq 1 40); do
        click_mm "$(awk -v i="$i" 'BEGIN { printf "%.1f", i * 0.5 }')" $((i % 2 * 4))
    done
    key Return
    wait_until 10 title_has_stitches || fail "the manual stitch tool made no stitches"
    local manual=$J_DIR/manual.dud converted=$J_DIR/converted.dud
    menu "&File" "Save &As..."
    file_dialog_enter "Save" "$manual"
    dud_dump "$manual" >"$J_DIR/manual.txt" || fail "the manual column does not read back"
    [ "$(saved_stitch_classes "$J_DIR/manual.txt")" = CStitch_Manual_Normal ] ||
        fail "the tool made $(saved_stitch_classes "$J_DIR/manual.txt" | tr '\n' ' '), not one manual object"
    key Escape
    pick_variant 17318 17325
    # On the middle of the stitch from (5, 0) to (5.5, 4).
    click_mm 5.25 2
    pause 2
    shot manualtype-preview >/dev/null
    key Return
    pause 2
    key Escape
    focus_frame
    menu "&File" "Save &As..."
    file_dialog_enter "Save" "$converted"
    dud_dump "$converted" >"$J_DIR/converted.txt" || fail "the converted design does not read back"
    saved_stitch_classes "$J_DIR/converted.txt" | grep -q '^CStitch_\(Fill\|Radial\)' ||
        fail "the saved design holds $(saved_stitch_classes "$J_DIR/converted.txt" | tr '\n' ' '), no fill or radial object"
    ! saved_stitch_classes "$J_DIR/converted.txt" | grep -q Manual || fail "the manual object is still in the saved design"
}

# The design menu's Print: without a printer a message says so and nothing else happens; with the
# test printer (Zuvo/tests/journey/zprinter.cpp) installed while the program runs, the options
# dialog's OK prints the filled pentagon at 100 % on one A4 page of the PostScript file.
j_print() {
    local job=$J_DIR/printjob.ps dll
    dll="Z:$(printf '%s' "$J_BUILD/Zuvo/ZuvoRes.dll" | tr / '\\')"
    J_PROBE menuitem "$dll" 2400 "&File" "&Print..." >/dev/null 2>&1 ||
        fail "the design menu has no item \"File > Print...\""
    # Other journeys of this prefix may have left the test printer installed.
    "$J_BUILD/Zuvo/zprinter.exe" --remove || fail "the test printer could not be removed"
    start_program
    new_design
    calibrate
    fill_pentagon
    local stitches
    stitches=$(title_stitches)
    expect_menu_enabled "&File" "&Print..."
    menu "&File" "&Print..."
    wait_dialog "Zuvo"
    dialog_matches "Zuvo" "No printer is installed" ||
        fail "with no printer, Print says: $(dialog_text "Zuvo" | tr '\n' ' ')"
    dialog_gone "Print" || fail "the print dialog showed with no printer"
    shot print-noprinter >/dev/null
    key Return
    wait_until 5 dialog_gone "Zuvo" || fail "the message did not close"
    [ ! -e "$job" ] || fail "a print job was written with no printer"
    "$J_BUILD/Zuvo/zprinter.exe" "$J_ROOT/outputtool/tests/fixtures/testprinter.ppd" "$job" ||
        fail "the test printer could not be installed"
    menu "&File" "&Print..."
    wait_dialog "Print"
    shot print-dialog >/dev/null
    key Return
    wait_until 30 grep -q '^%%EOF' "$job" || fail "the print job left no finished PostScript file"
    [ "$(grep -c '^%%Page:' "$job")" = 1 ] || fail "the job has $(grep -c '^%%Page:' "$job") pages, not 1"
    # A line from each needle point to the next, and six more: the page's frame and centre cross.
    local lines
    lines=$(($(grep -c ' lineto$' "$job") - 6))
    near "$lines" $((stitches - 1)) $((3 + stitches / 100)) ||
        fail "the page holds $lines stitch lines, the design $stitches stitches"
}

# The popup and the text of the design menu's item with the command id, from the resource script.
design_menu_item() {
    # The resource script names the item's command by its name in resource.h, or by its number.
    local name
    name=$(awk -v id="$1" '$1 == "#define" && $3 == id { print $2; exit }' "$J_ROOT/Zuvo/res/resource.h")
    awk -v id="$1" -v name="${name:-$1}" '
        /^IDR_DESIGNTYPE MENU/ { inside = 1 }
        inside && /^END/ { exit }
        inside && /POPUP "/ { split($0, p, "\""); popup = p[2] }
        inside && ($0 ~ ", *" id "[ ,]*$" || $0 ~ ", *" name "[ ,]*$") {
            split($0, m, "\""); print popup; print m[2]; exit }
    ' "$J_ROOT/Zuvo/res/ZuvoRes.rc" | sed 's/\\t.*//'
}

j_export_dxf() {
    local item
    mapfile -t item < <(design_menu_item 2405)
    [ "${#item[@]}" = 2 ] || fail "the design menu has no outline export item (command 2405)"
    start_program
    new_design
    calibrate
    draw_pentagon
    # DXF: one closed polyline of the pentagon's five corners, read by ezdxf without complaint.
    local dxf=$J_DIR/outline.dxf wmf=$J_DIR/outline.wmf
    menu "${item[0]}" "${item[1]}"
    file_dialog_enter "Export Outlines" "$dxf"
    wait_until 5 test -s "$dxf" || fail "the outline export wrote no DXF file"
    local read
    read=$(/usr/bin/python3 "$J_ROOT/outputtool/export/tests/dxfcheck.py" "$dxf" 2>&1) ||
        fail "ezdxf does not read the DXF file cleanly: $read"
    log "$read"
    grep -q '^LWPOLYLINE 100B 1 [-0-9]* closed=1 [^;]*;[^;]*;[^;]*;[^;]*;[^;]*$' <<<"$read" ||
        fail "the DXF file holds no closed polyline of five corners: $read"
    # A name ending in .wmf: a placeable metafile of the 100 x 100 mm design (3937 units of 1/1000
    # inch a side), drawn in those units: the pentagon, 30 mm wide and 35 mm high, spans about
    # 1181 by 1378 of them.
    menu "${item[0]}" "${item[1]}"
    file_dialog_enter "Export Outlines" "$wmf"
    wait_until 5 test -s "$wmf" || fail "the outline export wrote no metafile"
    local words
    words=$(od -An -tu2 -N16 "$wmf" | tr -s ' ' | sed 's/^ //')
    [ "$words" = "52695 39622 0 0 0 3937 3937 1000" ] || fail "the metafile's header reads \"$words\""
    local extent
    extent=$(/usr/bin/python3 "$J_ROOT/outputtool/export/tests/wmfextent.py" "$wmf") ||
        fail "the metafile's records do not read: $extent"
    log "records span $extent"
    read -r ew eh <<<"$extent"
    [ "${ew:-0}" -ge 1150 ] && [ "$ew" -le 1210 ] && [ "${eh:-0}" -ge 1350 ] && [ "$eh" -le 1410 ] ||
        fail "the metafile's records span $extent units, not the pentagon's 1181 by 1378"
}

# --- Vector import -------------------------------------------------------------------------------

j_vecimport() {
    start_program
    new_design
    calibrate
    draw_pentagon
    # The pentagon exported as a placeable metafile; the design saved, so that it closes quietly.
    local wmf=$J_DIR/pentagon.wmf drawn=$J_DIR/drawn.dud imported=$J_DIR/imported.dud
    menu "&File" "Export &Outlines..."
    file_dialog_enter "Export Outlines" "$wmf"
    wait_until 5 test -s "$wmf" || fail "the outline export wrote no metafile"
    menu "&File" "Save &As..."
    file_dialog_enter "Save" "$drawn"
    menu "&File" "&Close"
    wait_until 5 frame_has_exact_title "Zuvo" || fail "File > Close left \"$(frame_title)\""
    # Without a design the import makes a new design of the artwork's size.
    menu "&File" "Import &Vector Artwork..."
    file_dialog_enter "Import Vector Artwork" "$wmf"
    wait_until 10 J_PROBE view || fail "the import opened no design window"
    menu "&File" "Save &As..."
    file_dialog_enter "Save" "$imported"
    dud_dump "$imported" >"$J_DIR/imported.txt" || fail "the imported design does not read back"
    grep -q '^element 0 CPlygon .*knots [56] ' "$J_DIR/imported.txt" ||
        fail "the imported design holds no closed outline of the pentagon (imported.txt)"
    [ "$(grep -c '^element ' "$J_DIR/imported.txt")" = 1 ] || fail "the imported design holds other objects"
}

j_report() {
    start_program
    new_design
    calibrate
    expect_menu_disabled "&File" "Design &Report..."
    fill_pentagon
    expect_menu_enabled "&File" "Design &Report..."
    local page=$J_DIR/rose.htm
    menu "&File" "Design &Report..."
    file_dialog_enter "Save As" "$page"
    wait_until 10 test -f "$page" || fail "Design Report wrote no page"
    grep -q 'img src="rose_sti.gif"' "$page" || fail "the page does not show rose_sti.gif"
    grep -Eq 'No. of Stitches: [1-9][0-9]*<br>' "$page" || fail "the page gives no stitches"
    grep -q 'charset=windows-1252' "$page" || fail "the page does not declare the code page it is written in"
    local picture size
    for picture in rose_sti.gif rose_simu.gif; do
        [ -f "$J_DIR/$picture" ] || fail "Design Report wrote no $picture"
        size=$(identify -format '%w %h' "$J_DIR/$picture") || fail "$picture is no picture"
        [[ " $size " == *" 364 "* ]] || fail "$picture is $size, its longer side not 364"
        # The filled pentagon in the middle of the picture, in its thread colour; nothing at the
        # corner.
        local middle corner
        middle=$(count_coloured "$J_DIR/$picture" 152 152 60 60)
        corner=$(count_coloured "$J_DIR/$picture" 10 10 60 60)
        [ "$middle" -gt 2500 ] || fail "$picture shows no stitches in its middle ($middle of 3600 pixels coloured)"
        [ "$corner" -lt 100 ] || fail "$picture is coloured at its corner ($corner of 3600 pixels)"
    done
}

j_mail() {
    start_program
    new_design
    calibrate
    fill_pentagon
    local saved
    saved=$(save_copy rose) || exit 1
    # Wine's mail interface finds no mail program and leaves the copy it was handed in place.
    find "$WINEPREFIX"/drive_c/users/*/Temp -maxdepth 1 -name 'rose*.dud' -delete 2>/dev/null
    menu "&File" "Sen&d by Mail..."
    local copy
    wait_until 10 sh -c "ls \"$WINEPREFIX\"/drive_c/users/*/Temp/rose.dud >/dev/null 2>&1" ||
        fail "Send by Mail left no rose.dud in the temporary folder"
    copy=$(ls "$WINEPREFIX"/drive_c/users/*/Temp/rose.dud | head -1)
    # The same design (the files' stored times differ).
    dud_dump "$saved" >"$J_DIR/saved.txt" || fail "the saved design does not read back"
    dud_dump "$copy" >"$J_DIR/mailed.txt" || fail "the mailed copy does not read back"
    diff "$J_DIR/saved.txt" "$J_DIR/mailed.txt" >"$J_DIR/differences.txt" ||
        fail "the mailed copy holds another design than the saved one (differences.txt)"
}

# A rectangle (x y w h) lies inside another.
inside() {
    local ax=$1 ay=$2 aw=$3 ah=$4 bx=$5 by=$6 bw=$7 bh=$8
    [ "$ax" -ge "$bx" ] && [ "$ay" -ge "$by" ] && [ $((ax + aw)) -le $((bx + bw)) ] && [ $((ay + ah)) -le $((by + bh)) ]
}

j_windows() {
    start_program
    new_design
    calibrate
    draw_pentagon
    # The status bar tells what is selected, also after a Delete.
    select_at 0 20
    expect_status '^1 objects selected'
    key Delete
    expect_status '^0 objects selected' 3
    # Three designs, cascaded: every window inside the design area.
    new_design
    new_design
    menu "&Window" "&Cascade"
    local client child
    client=$(J_PROBE client) || fail "no design area"
    while read -r child; do
        # shellcheck disable=SC2086
        inside ${child% \"*} $client || fail "after Window > Cascade the window ${child#* * * * } ($child) leaves the design area ($client)"
    done < <(J_PROBE children)
    [ "$(J_PROBE children | wc -l)" = 3 ] || fail "not three design windows"
    # The overview opens inside the main window.
    menu "&View" "O&verview"
    wait_until 5 J_PROBE overview || fail "View > Overview showed no overview"
    [[ "$(J_PROBE overview)" == *inside ]] || fail "the overview opened outside the main window: $(J_PROBE overview)"
    menu "&View" "O&verview"
    wait_until 5 no_overview || fail "View > Overview did not close the overview"
    # Help without a help program says so, naming where it looked.
    menu "&Help" "&Help Topics"
    wait_until 5 J_PROBE dialog || fail "Help > Help Topics said nothing"
    dialog_text | grep -q -i 'help.*exe' || fail "the help message does not name the help program: $(dialog_text)"
    key Return
    wait_until 5 no_dialog || fail "the help message did not close"
}

no_overview() { ! J_PROBE overview >/dev/null 2>&1; }

# Every button of the tool boxes, clicked with a filled outline selected; after each one Esc
# (and Esc or Enter on a dialog it opened). The program must stay alive and answer, and its
# design must still be there. What each button showed goes to the journey's log (tour.txt).
j_machine() {
    start_program
    new_design
    calibrate
    fill_pentagon
    local design=$J_DIR/pentagon.dud
    menu "&File" "Save &As..."
    file_dialog_enter "Save" "$design"
    wait_until 10 test -f "$design" || fail "Save As wrote no design file"
    local stitches dialog="Write to a Machine File or Disk"
    stitches=$(title_stitches)
    menu "&Machine" "&Write to File or Disk..."
    wait_dialog "$dialog"
    shot_dialog "$dialog" machine-output >/dev/null
    click_dialog_control "$dialog" 1141
    file_dialog_enter "Save Machine File" "$J_DIR/rose.txt"
    dialog_text "$dialog" | grep -q 'rose\.DST' || fail "Browse did not give the name the DST extension"
    click_dialog_control "$dialog" 1149
    wait_dialog "Machine Output"
    dialog_text "Machine Output" | grep -q "has been written" || fail "no box says the design was written"
    key Return
    wait_until 5 dialog_gone "Machine Output" || fail "the box did not close"
    click_dialog_control "$dialog" 2
    wait_until 5 dialog_gone "$dialog" || fail "Close did not close the output dialog"
    local dst=$J_DIR/rose.dst
    wait_until 10 test -f "$dst" || fail "the output wrote no DST file ($(ls "$J_DIR" | tr '\n' ' '))"
    [ "$(head -c 3 "$dst")" = "LA:" ] || fail "the file has no DST header"
    local count
    count=$(head -c 512 "$dst" | tr -d '\000' | grep -ao 'ST: *[0-9]*' | tr -dc 0-9)
    [ "${count:-0}" -ge "$stitches" ] || fail "the DST header counts ${count:-no} stitches, the design has $stitches"
    expect_sewn_as_design "$design" "$dst"
    menu "&File" "&Open..."
    file_dialog_type "Open" 5
    file_dialog_enter "Open" "$dst"
    wait_until 10 design_title_starts "rose" || fail "the DST file did not open (\"$(design_title)\")"
    [ "$(title_stitches)" -gt 0 ] 2>/dev/null || fail "the reopened DST design has no stitches (\"$(design_title)\")"
    # The port mode, the receive and disk-format dialogs and the code-set editor open from the same
    # menu and close again.
    local item title
    for item in "&Send to Machine...|Send to a Machine" "&Receive Design...|Receive Design" \
        "&Format Machine Disk...|Format Machine Disk" "Machine &Code Sets...|Machine Code Sets"; do
        title=${item#*|}
        menu "&Machine" "${item%%|*}"
        wait_dialog "$title"
        shot_dialog "$title" "$(tr ' A-Z' '-a-z' <<<"$title")" >/dev/null
        click_dialog_control "$title" 2
        wait_until 5 dialog_gone "$title" || fail "Cancel did not close \"$title\""
    done
}

# --- DOS machine disks on a diskette image ---

# Links drive A: of the lane's prefix to a file, as a user does by hand (no file: no drive A:).
link_drive_a() {
    rm -f "$WINEPREFIX/dosdevices/a:"
    [ -z "${1:-}" ] || ln -s "$1" "$WINEPREFIX/dosdevices/a:"
}

# The image is a whole FAT12 disk of the size that fsck.fat finds clean.
image_formatted() {
    [ "$(stat -c %s "$1")" = "$2" ] && PATH=$PATH:/usr/sbin:/sbin fsck.fat -n "$1" >/dev/null 2>&1
}

# The image's root folder lists the file (mdir's "NAME     EXT" form).
image_lists() { MTOOLS_SKIP_CHECK=1 mdir -i "$1" :: 2>/dev/null | grep -q "^$2 "; }

# Format Machine Disk with line $1 of the layout list; the diskette question (box titled $2) is
# answered with OK and the image $3 must become a clean disk of $4 bytes.
format_machine_disk() {
    local line=$1 caption=$2 image=$3 size=$4 i
    menu "&Machine" "&Format Machine Disk..."
    wait_dialog "Format Machine Disk"
    click_dialog_control "Format Machine Disk" 1198
    key Home
    for ((i = 0; i < line; i++)); do key Down; done
    click_dialog_control "Format Machine Disk" 1197
    wait_dialog "$caption"
    dialog_text "$caption" | grep -q "Please insert" || fail "the $caption question is \"$(dialog_text "$caption")\""
    key Return
    wait_until 120 image_formatted "$image" "$size" ||
        fail "$caption left no clean $size-byte disk on the image ($(stat -c %s "$image") bytes; $(dialog_text DISK 2>/dev/null | head -3))"
    ! J_PROBE dialog "DISK ERROR" >/dev/null 2>&1 || fail "$caption said: $(dialog_text "DISK ERROR")"
    pause 1
    click_dialog_control "Format Machine Disk" 2
    wait_until 5 dialog_gone "Format Machine Disk" || fail "Close did not close the format dialog"
}

output_answered() { J_PROBE dialog "Machine Output" || J_PROBE dialog "DISK ERROR"; }
output_box() { dialog_text "Machine Output" 2>/dev/null || dialog_text "DISK ERROR" 2>/dev/null; }
output_says() { output_box | grep -q "$1"; }

# Write to File or Disk with line $1 of the format list, design name rose; $2: the box expected
# after Output ("has been written", or the text of a failure).
write_machine_disk() {
    local line=$1 expect=$2 dialog="Write to a Machine File or Disk" i box
    menu "&Machine" "&Write to File or Disk..."
    wait_dialog "$dialog"
    click_dialog_control "$dialog" 1160
    pause 0.3
    key Home
    for ((i = 0; i < line; i++)); do key Down; done
    key Return
    pause 0.3
    set_dialog_field "$dialog" 1157 rose
    click_dialog_control "$dialog" 1149
    wait_until 30 output_answered || fail "Output showed no box ($(dialog_text | head -1))"
    # A probe of a program still busy finishing the write can come back empty: ask again.
    wait_until 10 output_says "$expect" || {
        box=$(output_box)
        fail "Output said \"$box\", not \"$expect\""
    }
    box=$(output_box)
    ! grep -q "ABORT" <<<"$box" || fail "Output said a bare ABORT"
    key Return
    pause 0.5
    click_dialog_control "$dialog" 2
    wait_until 5 dialog_gone "$dialog" || fail "Close did not close the output dialog"
}

j_dosdisk() {
    command -v mdir >/dev/null || skip "mtools"
    local image=$J_DIR/disk.img stitches count
    : >"$image"
    link_drive_a "$image"
    trap 'stop_program; link_drive_a' EXIT
    start_program
    new_design
    calibrate
    fill_pentagon
    stitches=$(title_stitches)
    # A Tajima disk (720 KB), and the design written onto it twice: G001.DST, then G002.DST.
    format_machine_disk 1 "TAJIMA DISK FORMAT" "$image" 737280
    write_machine_disk 0 "has been written"
    write_machine_disk 0 "has been written"
    image_lists "$image" "G001     DST" || fail "the Tajima disk does not list G001.DST: $(MTOOLS_SKIP_CHECK=1 mdir -i "$image" :: 2>&1)"
    image_lists "$image" "G002     DST" || fail "the second write did not make G002.DST"
    image_formatted "$image" 737280 || fail "fsck.fat finds the Tajima disk damaged after the writes"
    MTOOLS_SKIP_CHECK=1 mcopy -i "$image" ::G001.DST "$J_DIR/g001.dst" || fail "mcopy cannot read G001.DST"
    [ "$(head -c 3 "$J_DIR/g001.dst")" = "LA:" ] || fail "G001.DST has no DST header"
    count=$(head -c 512 "$J_DIR/g001.dst" | tr -d '\000' | grep -ao 'ST: *[0-9]*' | tr -dc 0-9)
    [ "${count:-0}" -ge "$stitches" ] || fail "G001.DST counts ${count:-no} stitches, the design has $stitches"
    # The same image made a Melco DOS disk (1.44 MB) and the design written as Melco CND (DOS).
    format_machine_disk 5 "MELCO (DOS) DISK FORMAT" "$image" 1474560
    image_lists "$image" "G001     DST" && fail "the Melco format left the Tajima files"
    write_machine_disk 4 "has been written"
    image_lists "$image" "ROSE     CND" || fail "the Melco disk does not list ROSE.CND: $(MTOOLS_SKIP_CHECK=1 mdir -i "$image" :: 2>&1)"
    image_formatted "$image" 1474560 || fail "fsck.fat finds the Melco disk damaged after the write"
    MTOOLS_SKIP_CHECK=1 mcopy -i "$image" ::ROSE.CND "$J_DIR/rose.cnd" && [ -s "$J_DIR/rose.cnd" ] ||
        fail "ROSE.CND cannot be read back or is empty"
    # Without drive A: the write says there is no floppy drive.
    link_drive_a
    write_machine_disk 0 "No floppy drive"
}

j_dialogs() {
    start_program
    # New Design: the size typed in millimetres becomes the design's size; Cancel makes no design.
    menu "&File" "&New"
    wait_dialog "New Design"
    set_dialog_field "New Design" 1008 150
    set_dialog_field "New Design" 1009 80
    click_dialog_control "New Design" 1
    wait_until 10 J_PROBE view || fail "OK in New Design opened no design window"
    wait_until 5 design_title_has "(150.00, 80.00)" || fail "the new design is not 150 x 80 mm (\"$(design_title)\")"
    local first
    first=$(design_title)
    menu "&File" "&New"
    wait_dialog "New Design"
    key Escape
    wait_until 5 dialog_gone "New Design" || fail "Esc did not close New Design"
    [ "$(design_title)" = "$first" ] || fail "Cancel in New Design made a design (\"$(design_title)\")"
    # The layer window from the main tool box: its list and preview; Esc closes it.
    click_button 17001
    wait_dialog "Layers"
    dialog_text "Layers" | awk '$1 == 1211 || $1 == 1212' | grep -q . || fail "the layer window has no list or preview"
    shot layers >/dev/null
    key Escape
    wait_until 5 dialog_gone "Layers" || fail "Esc did not close the layer window"
    # Statistics from the tool box: grey for a design without stitches; a filled outline's colour
    # block with its stitches, and Close.
    [[ "$(button_state 17002)" != enabled* ]] || fail "the statistics button is enabled for a design without stitches"
    calibrate
    fill_pentagon
    click_button 17002
    wait_dialog "Stitch Statistics"
    dialog_text "Stitch Statistics" | awk '$1 == 1427' | grep -q . || fail "the statistics show no block grid"
    click_dialog_control "Stitch Statistics" 2
    wait_until 5 dialog_gone "Stitch Statistics" || fail "Close did not close the statistics"
}

design_title_has() { [[ "$(design_title)" == *"$1"* ]]; }

# A visible combo box of the bars by id: "x y w h text" (fails when there is none).
bar_combo() { J_PROBE combos 2>/dev/null | awk -v id="$1" '$1 == id { $1 = ""; sub(/^ /, ""); print; exit }'; }
combo_shown() { [ -n "$(bar_combo "$1")" ]; }
button_hidden() { ! J_PROBE button "$1" >/dev/null 2>&1; }

j_fontbar() {
    start_program
    new_design
    # The lettering tool's option bar starts with the embroidery stroke fonts: no Bold or Italic.
    click_button 17041
    wait_until 5 combo_shown 1 || fail "the lettering tool shows no font kind combo"
    [[ "$(bar_combo 1)" == *'"Embroidery strokes"' ]] || fail "the font kind is \"$(bar_combo 1)\", not the stroke fonts"
    combo_shown 4 || fail "no font list beside the font kind"
    button_hidden 754 || fail "Bold is shown for embroidery fonts"
    # The first kind chosen on the flat combo: the TrueType list and the two check buttons.
    local x y w h
    read -r x y w h _ < <(bar_combo 1)
    click_at $((x + w / 2)) $((y + h / 2))
    key Home Return
    wait_until 5 combo_shown 2 || fail "choosing TrueType shows no TrueType list"
    [[ "$(bar_combo 1)" == *'"TrueType"' ]] || fail "the font kind shows \"$(bar_combo 1)\" after choosing TrueType"
    ! combo_shown 4 || fail "the stroke font list stays beside the TrueType kind"
    ! button_hidden 754 || fail "Bold is hidden for TrueType faces"
    ! button_hidden 755 || fail "Italic is hidden for TrueType faces"
    # The pointer resting on the kind combo draws it hot; the screenshot keeps the bar for the eye.
    xdotool mousemove $((x + w / 2)) $((y + h / 2))
    pause 0.5
    shot fontbar >/dev/null
}

j_nofont() {
    start_program
    new_design
    [ -z "$(ls "$J_DIR/program/Data/Font" 2>/dev/null)" ] || fail "the Font folder is not empty"
    click_button 17041
    wait_until 5 combo_shown 1 || fail "the lettering tool shows no font kind combo"
    [[ "$(bar_combo 1)" == *'"Embroidery strokes"' ]] || fail "the font kind is \"$(bar_combo 1)\""
    expect_status '^The Font folder holds no embroidery font of this kind' 5
    # TrueType chosen: its faces are listed and the text goes.
    local x y w h
    read -r x y w h _ < <(bar_combo 1)
    click_at $((x + w / 2)) $((y + h / 2))
    key Home Return
    wait_until 5 combo_shown 2 || fail "choosing TrueType shows no TrueType list"
    local text
    text=$(status_text)
    [[ "$text" != *"no embroidery font"* ]] || fail "with TrueType chosen the message pane still says \"$text\""
}

# The tip showing on the screen, empty when none.
shown_tip() { J_PROBE windows 2>/dev/null | sed -n 's/^tooltips_class32 [-0-9]* [-0-9]* [0-9]* [0-9]* "\(.*\)"$/\1/p' | head -1; }

# Rests the pointer on a point (a small move there, as a hand does).
hover_at() {
    xdotool mousemove "$1" "$2"
    sleep 0.3
    xdotool mousemove $(($1 + 1)) "$2"
    pause 1
}

j_bartips() {
    start_program
    new_design
    calibrate
    # A drawing tool is current, as when a user sets up the next object.
    click_button 17024
    # The first number field of the fill bar tells what it is.
    local x y w h
    read -r x y w h < <(bar_edit 16501)
    [ -n "${x:-}" ] || fail "the stitch bar shows no first field: $(J_PROBE edits | tr "\n" ";")"
    hover_at $((x + w / 2)) $((y + h / 2))
    wait_until 5 eval '[ -n "$(shown_tip)" ]' || fail "the stitch bar's first field shows no tip"
    [[ "$(shown_tip)" == Row-end* ]] || fail "the first field's tip is \"$(shown_tip)\""
    read -r x y w h < <(bar_edit 16524)
    hover_at $((x + w / 2)) $((y + h / 2))
    wait_until 5 eval '[ "$(shown_tip)" = "Row spacing (mm)" ]' || fail "the row spacing field's tip is \"$(shown_tip)\""
    expect_status '^Row spacing in millimetres$' 5
    shot bartips-field >/dev/null
    # The type button: its tip and, in the message pane, its prompt.
    local tx ty
    read -r tx ty _ < <(J_PROBE button 17421) || fail "the stitch bar shows no tatami type button"
    hover_at "$tx" "$ty"
    wait_until 5 eval '[ "$(shown_tip)" = "Tatami Fill" ]' || fail "the type button's tip is \"$(shown_tip)\""
    expect_status '^Tatami fill: ' 5
    shot bartips-button >/dev/null
    # A type in its popup: the prompt of the type under the pointer; the program still answers
    # once the popup has closed under the pointer.
    click_at "$tx" "$ty"
    wait_until 5 J_PROBE button 17422 || fail "the type button opened no popup of fill types"
    read -r tx ty _ < <(J_PROBE button 17422)
    hover_at "$tx" "$ty"
    expect_status '^Fill with two bleeding colours$' 5
    shot bartips-popup >/dev/null
    key Escape
    pause 1
    J_PROBE alive >/dev/null || fail "the program does not answer after the popup closed under the pointer"
    # A type chosen in the popup: the popup closes under the pointer, over the bar.
    read -r tx ty _ < <(J_PROBE button 17421) || fail "the stitch bar shows no tatami type button"
    click_at "$tx" "$ty"
    wait_until 5 J_PROBE button 17422 || fail "the type button opened no popup of fill types"
    read -r x y _ < <(J_PROBE button 17422)
    click_at "$x" "$y"
    pause 1
    J_PROBE alive >/dev/null || fail "the program does not answer after a type was chosen in the popup"
    xdotool mousemove "$tx" $((ty + 1))
    pause 1
    J_PROBE alive >/dev/null || fail "the program does not answer with the pointer back on the bar"
}

# The edit field of a control id on the bars: x y w h; status 1 when no bar shows it.
bar_edit() {
    J_PROBE edits 2>/dev/null | awk -v id="$1" '$1 == id { print $2, $3, $4, $5; found = 1; exit } END { exit !found }'
}

j_stitchbar() {
    start_program
    new_design
    calibrate
    # A fill with the bar's row spacing, taken back.
    fill_pentagon
    local dense
    dense=$(title_stitches)
    focus_frame
    key ctrl+z
    wait_until 5 title_stitches_are 0 || fail "Ctrl+Z left $(title_stitches) stitches"
    # Five times that row spacing typed into the docked bar and committed with Enter.
    local x y w h
    read -r x y w h < <(bar_edit 16524)
    [ -n "${x:-}" ] || fail "the docked stitch bar shows no row spacing field"
    click_at $((x + w / 2)) $((y + h / 2))
    key End shift+Home
    type_text "1.00"
    key Return
    select_at 0 20
    click_button 17182
    expect_status 'entry point' 5
    key Return
    wait_until 20 title_has_stitches || fail "no stitches after Enter with the typed row spacing"
    local sparse
    sparse=$(title_stitches)
    [ $((sparse * 2)) -lt "$dense" ] || fail "the fill has $sparse stitches with rows 1.00 apart, $dense with the bar's own"
    # The type button opens the fill types beside it; the one picked takes the bar.
    local tx ty
    read -r tx ty _ < <(J_PROBE button 17421) || fail "the stitch bar shows no tatami type button"
    xdotool mousemove $((tx + 200)) $((ty + 200))
    pause
    local before
    before=$(button_picture "$(shot stitchbar-before)" "$tx" "$ty")
    click_at "$tx" "$ty"
    wait_until 5 J_PROBE button 17422 || fail "the type button opened no popup of fill types"
    J_PROBE button 17458 >/dev/null 2>&1 || fail "the popup does not offer the gradual fill"
    shot stitchbar-popup >/dev/null
    local px py
    read -r px py _ < <(J_PROBE button 17422)
    click_at "$px" "$py"
    wait_until 5 no_button 17421 || fail "the tatami type button is still shown after the pick"
    local nx ny
    read -r nx ny _ < <(J_PROBE button 17422) || fail "the bar does not show the fill bleeds type"
    near "$nx" "$tx" 4 && near "$ny" "$ty" 4 || fail "the fill bleeds type is at $nx, $ny, not on the type button at $tx, $ty"
    xdotool mousemove $((nx + 200)) $((ny + 200))
    pause
    [ "$(button_picture "$(shot stitchbar-picked)" "$nx" "$ny")" != "$before" ] ||
        fail "the type button still shows the tatami picture"
    [ -n "$(bar_edit 16526)" ] || fail "the fill bleeds bar shows no bleed percentage"
}

# The lettering tool picked with the font kind chosen on its option bar (the kind combo's entry,
# counted from the first) and the first font of that kind's list.
pick_lettering() {
    click_button 17041
    wait_until 5 combo_shown 1 || fail "the lettering tool shows no font kind combo"
    wait_until 5 typing_bar_shown || fail "the lettering tool shows no typing bar"
    choose_in_combo 1 "$1"
    choose_in_combo "$2" 0
}
# Picks the entry (counted from the first) of a bar's combo box with the keyboard.
choose_in_combo() {
    local x y w h steps=()
    read -r x y w h _ < <(bar_combo "$1")
    [ -n "${x:-}" ] || fail "no combo box $1 on the bars"
    click_at $((x + w / 2)) $((y + h / 2))
    for ((i = 0; i < $2; i++)); do steps+=(Down); done
    key Home "${steps[@]}" Return
}
# The typing bar: its letter height field (17610).
typing_bar_shown() { [ -n "$(bar_edit 17610)" ]; }
# The objects of a design file as the program saved it: one line each.
saved_elements() { dud_dump "$1" | grep '^element '; }

# The embroidery fonts dudtool writes, in a Font data folder of the journey's own that the
# program is told to read, as a user copies them there.
use_journey_fonts() {
    local fonts=$J_DIR/Font
    mkdir -p "$fonts"
    "$J_BUILD/Zuvo/dudtool.exe" fonts "$fonts" || fail "dudtool wrote no fonts"
    wine reg add 'HKLM\Software\Zaravaz\ZuvoData\Path' /v Font /d "Z:$(printf '%s' "$fonts" | tr / '\\')" /f \
        >/dev/null 2>&1 || fail "the Font folder cannot be set"
}
# A TrueType lettering (the first font kind, a face of its list) typed from the design point
# (millimetres) and finished by a click outside it.
type_lettering() {
    pick_lettering 0 2
    click_mm "$1" "$2"
    type_text "$3"
    click_mm 40 -40
}

j_lettering() {
    use_journey_fonts
    start_program
    new_design
    calibrate
    # Escape before typing: the stitch bar the design had comes back, nothing is added.
    [ -n "$(bar_edit 16524)" ] || fail "the new design's stitch bar shows no row spacing field"
    click_button 17041
    wait_until 5 typing_bar_shown || fail "the lettering tool shows no typing bar"
    focus_frame
    click_mm -30 20
    key Escape
    wait_until 5 bar_edit 16524 || fail "Escape before typing left the typing bar, not the fill bar"
    # Embroidery strokes (the fourth kind) in the font "Stroke": two rows.
    pick_lettering 3 4
    [[ "$(bar_combo 4)" == *'"Stroke"' ]] || fail "the stroke font list shows "$(bar_combo 4)", not the font Stroke"
    click_mm -40 30
    type_text "Ha"
    key Return
    type_text "hA"
    shot stroke-typed >/dev/null
    click_mm 40 -40
    expect_objects 1
    # A TrueType face (the first kind), two rows; the picture of the typed text with its cursor box.
    pick_lettering 0 2
    click_mm -40 -10
    type_text "AB"
    key Return
    type_text "Cd"
    local typed
    typed=$(shot lettering-typed)
    [ "$(ink_mm "$typed" -41 -5 -20 -30)" -gt 50 ] || fail "the typed TrueType text is not drawn"
    click_mm 40 -40
    expect_objects 2
    # Saved, each text is one lettering object.
    local saved=$J_DIR/lettering.dud
    menu "&File" "Save &As..."
    file_dialog_enter "Save" "$saved"
    [ -f "$saved" ] || fail "Save As wrote no file"
    saved_elements "$saved" >"$J_DIR/elements.txt" || fail "the saved file does not read back"
    [ "$(grep -c . "$J_DIR/elements.txt")" = 2 ] || fail "the saved design holds $(grep -c . "$J_DIR/elements.txt") objects, not the two letterings"
    grep -q '^element 0 CEleParaGraph ' "$J_DIR/elements.txt" && grep -q '^element 1 CEleParaGraph ' "$J_DIR/elements.txt" ||
        fail "the saved objects are not two letterings of two rows: $(tr '\n' ';' <"$J_DIR/elements.txt")"
    # The emblem needs a current emblem, which only the emblem library (not built yet) chooses.
    log "emblem: no current emblem can be chosen yet (the emblem library dialog comes later)"
}

# --- Lettering on a line ------------------------------------------------------------------------

# The box of the first object of a saved design, in the status bar's millimetres (the design's
# centre at 0, 0): "left bottom right top".
lettering_box() {
    dud_dump "$1" | awk '/^design / { w = $2; h = $3 }
        /^element 0 / { for (i = 1; i < NF; i++) if ($i == "box") printf "%.2f %.2f %.2f %.2f\n",
            $(i + 1) - w / 2, $(i + 2) - h / 2, $(i + 3) - w / 2, $(i + 4) - h / 2 }'
}

# Drags the guide knot at the design point (millimetres) to another: the pointer rests on the
# knot first, as a hand does, so that the view offers the knot.
drag_knot_mm() {
    local x0 y0 x1 y1
    read -r x0 y0 < <(mm_point "$1" "$2")
    read -r x1 y1 < <(mm_point "$3" "$4")
    xdotool mousemove "$x0" "$y0"
    pause 0.5
    drag "$x0" "$y0" "$x1" "$y1"
}

j_lineshape() {
    start_program
    new_design
    calibrate
    # One row of TrueType letters, selected.
    type_lettering -30 0 "LINE"
    expect_objects 1
    local plain box l b r t mid
    plain=$(save_copy plain)
    box=$(lettering_box "$plain")
    read -r l b r t <<<"$box"
    [ -n "$t" ] || fail "the saved design holds no lettering"
    mid=$(awk -v l="$l" -v r="$r" 'BEGIN { printf "%.2f", (l + r) / 2 }')
    # The first line shape: its guide runs along the letters' base line, where the typing began
    # (y 0); its middle knot dragged 6 mm up bends the row, Enter keeps it. The lettering bars
    # change the view's size: the millimetres are taken again.
    key Escape
    key ctrl+a
    pick_variant 17280 17281
    pause 1
    calibrate
    shot lineshape1-start >/dev/null
    drag_knot_mm "$mid" 0 "$mid" 6
    key Return
    pause 1
    local bent bt
    bent=$(save_copy bent)
    read -r _ _ _ bt < <(lettering_box "$bent")
    awk -v a="$bt" -v t="$t" 'BEGIN { exit !(a > t + 3) }' ||
        fail "the bent lettering's top is at $bt, not above the plain one's $t"
    [ "$(saved_elements "$bent" | grep -c .)" = 1 ] || fail "the bent design holds $(saved_elements "$bent" | grep -c .) objects"
    # One Undo step takes the whole bend back; Redo brings it again.
    menu "&Edit" "&Undo"
    [ "$(lettering_box "$(save_copy undone)")" = "$box" ] || fail "Undo did not bring back the plain lettering"
    menu "&Edit" "&Redo"
    [ "$(lettering_box "$(save_copy redone)")" = "$(lettering_box "$bent")" ] || fail "Redo did not bring back the bend"
    # The second line shape on the bent base guide: its top guide's right end raised 10 mm
    # stretches the letters on the right above the bend's top.
    key Escape
    key ctrl+a
    pick_variant 17281 17282
    # The lettering has the first line shape: the program asks before it lays it out again.
    wait_until 10 J_PROBE dialog "Zuvo" || fail "the second line shape on a bent lettering asked nothing"
    dialog_text "Zuvo" | grep -q "laid out again" || fail "the question is not about laying the lettering out again"
    key Return
    wait_until 5 dialog_gone "Zuvo" || fail "OK did not close the question"
    pause 1
    calibrate
    shot lineshape2-start >/dev/null
    drag_knot_mm "$r" "$(awk -v t="$t" 'BEGIN { print t }')" "$r" "$(awk -v t="$t" 'BEGIN { print t + 10 }')"
    local stretched
    stretched=$(shot lineshape2)
    key Return
    pause 1
    local tall st
    tall=$(save_copy stretched)
    read -r _ _ _ st < <(lettering_box "$tall")
    awk -v a="$st" -v t="$bt" 'BEGIN { exit !(a > t + 3) }' ||
        fail "the stretched lettering's top is at $st, not above the bent one's $bt"
}

# --- Lettering along objects -------------------------------------------------------------------------

# The first lettering's shape kind and guide classes in a saved design ("S A B"), or nothing.
lettering_guides() {
    dud_dump "$1" | awk '/^element / { for (i = 1; i < NF; i++) if ($i == "shape") { s = $(i + 1) }
        for (i = 1; i < NF; i++) if ($i == "guides") { g = $(i + 1) " " (i + 2 <= NF ? $(i + 2) : "") }
        if (s != "") { print s, g; exit } }'
}
# An open curve through the design points (x y pairs in millimetres): the polyline tool switched to
# curves, the points clicked, Enter.
draw_open_curve() {
    click_button 17024
    key F4
    while [ $# -ge 2 ]; do
        click_mm "$1" "$2"
        shift 2
    done
    key Return
}

j_objshape() {
    start_program
    new_design
    calibrate
    # A TrueType lettering and an ellipse around it, both selected.
    type_lettering -15 -5 "OBJ"
    expect_objects 1
    click_button 17038
    click_mm -30 -22
    click_mm 30 22
    expect_objects 2
    local plain shape guides
    plain=$(save_copy plain)
    read -r shape _ < <(lettering_guides "$plain")
    [ "$shape" = 0 ] || fail "the typed lettering is saved with shape ${shape:-none}, not plain"
    # Along the ellipse: the lettering tool box's object shape, Enter.
    key Escape
    key ctrl+a
    pick_variant 17280 17284
    pause 1
    shot objshape-along >/dev/null
    focus_frame
    key Return
    pause 1
    local along
    along=$(save_copy along)
    read -r shape guides < <(lettering_guides "$along")
    [ "$shape" = 5 ] || fail "Enter along the ellipse saved the lettering with shape ${shape:-none}, not 5"
    [ "$guides" = "CEllipse" ] || fail "the lettering along the ellipse keeps the guides \"$guides\", not the ellipse"
    [ "$(saved_elements "$along" | grep -c .)" = 2 ] || fail "the design holds $(saved_elements "$along" | grep -c .) objects, not the lettering and the ellipse"
    # One Undo brings the plain lettering back.
    menu "&Edit" "&Undo"
    read -r shape guides < <(lettering_guides "$(save_copy undone)")
    [ "$shape" = 0 ] && [ -z "$guides" ] || fail "Undo left the lettering with shape $shape and guides \"$guides\""
    # Between two open curves, in a design of its own: the letters stand on the lower curve and
    # reach up to the upper one.
    new_design
    calibrate
    type_lettering -20 -5 "ARCH"
    draw_open_curve -40 -20 0 -10 40 -20
    draw_open_curve -40 20 0 35 40 20
    expect_objects 3
    key Escape
    key ctrl+a
    pick_variant 17284 17285
    pause 1
    local between
    between=$(shot objshape-between)
    [ "$(ink_mm "$between" -5 25 5 -8)" -gt 50 ] || fail "no letters are drawn between the curves"
    focus_frame
    key Return
    pause 1
    read -r shape guides < <(lettering_guides "$(save_copy between)")
    [ "$shape" = 6 ] || fail "Enter between the curves saved the lettering with shape ${shape:-none}, not 6"
    [ "$guides" = "CCurve CCurve" ] || fail "the lettering between the curves keeps the guides \"$guides\", not the two curves"
}

# --- Lettering shapes --------------------------------------------------------------------------------

# The first lettering of a saved design: its shape kind and the middle knot of its envelope's top
# ("K X Y", the knot as saved), or nothing.
lettering_shape() {
    dud_dump "$1" | awk '/^element / { for (i = 1; i < NF; i++) if ($i == "shape") { print $(i + 1), $(i + 3), $(i + 4); exit } }'
}
# A point as saved in the design file (from the design's lower left corner) as the rulers count it,
# from the design's middle.
saved_to_ruler() {
    dud_dump "$1" | awk -v x="$2" -v y="$3" '/^design / { printf "%.2f %.2f\n", x - $2 / 2, y - $3 / 2; exit }'
}

j_diamondshape() {
    start_program
    new_design
    calibrate
    # A TrueType lettering, typed and finished.
    type_lettering -30 -10 "HI"
    expect_objects 1
    local plain shape tx ty
    plain=$(save_copy plain)
    read -r shape _ < <(lettering_shape "$plain")
    [ "$shape" = 0 ] || fail "the typed lettering is saved with shape ${shape:-none}, not plain"
    # The lettering selected, the diamond tool (a variant of the lettering frame button) at once
    # finished: shape 2, the top tip above the frame.
    key Escape
    key ctrl+a
    pick_variant 17280 17283
    shot diamond-started >/dev/null
    focus_frame
    key Return
    local started
    started=$(save_copy started)
    read -r shape tx ty < <(lettering_shape "$started")
    [ "$shape" = 2 ] || fail "Enter on the diamond saved the lettering with shape ${shape:-none}, not 2"
    [ -n "$ty" ] || fail "the diamond lettering is saved without its envelope"
    menu "&Edit" "&Undo"
    # Again, the top tip dragged 10 mm up: Enter keeps the lettering a diamond with its tip there.
    key Escape
    key ctrl+a
    click_button 17283
    local mx my
    read -r mx my < <(saved_to_ruler "$started" "$tx" "$ty")
    drag_mm "$mx" "$my" "$mx" "$(awk -v y="$my" 'BEGIN { print y + 10 }')"
    shot diamond-dragged >/dev/null
    focus_frame
    key Return
    local dragged dx dy
    dragged=$(save_copy dragged)
    read -r shape dx dy < <(lettering_shape "$dragged")
    [ "$shape" = 2 ] || fail "the dragged diamond is saved with shape ${shape:-none}, not 2"
    near "$dx" "$tx" 1 && near "$dy" "$(awk -v y="$ty" 'BEGIN { print y + 10 }')" 1 ||
        fail "the top tip is saved at $dx $dy, not 10 mm above $tx $ty"
    # Undo brings back the plain lettering.
    menu "&Edit" "&Undo"
    [ "$(saved_elements "$(save_copy undone)")" = "$(saved_elements "$plain")" ] ||
        fail "Undo did not bring back the plain lettering"
    # Nothing selected: the diamond tool changes nothing.
    key Escape
    click_mm 45 45
    click_button 17283
    pause 1
    [ "$(saved_elements "$(save_copy nothing)")" = "$(saved_elements "$plain")" ] ||
        fail "the diamond tool without a selected lettering changed the design"
}


# The box warp on a typed lettering: the box outline stands where the lettering's frame was; its
# top-right corner dragged up and out makes the top side follow it (straight, its middle knot
# half way), and the letters warp with it.
j_boxshape() {
    start_program
    new_design
    calibrate
    type_lettering -30 -10 "BOX"
    expect_objects 1
    local plain shape tx ty line x1 y1
    plain=$(save_copy plain)
    read -r shape tx ty < <(lettering_shape "$plain")
    [ "$shape" = 0 ] || fail "the typed lettering is saved with shape ${shape:-none}, not plain"
    [ -n "$ty" ] || fail "the typed lettering is saved without its envelope"
    # The envelope's top-right corner is the lettering's top-right corner. The file counts from
    # the design's bottom-left corner, the pointer's position from its middle.
    local w h cx cy
    read -r _ w h _ < <(dud_dump "$plain" | grep '^design ')
    line=$(saved_elements "$plain")
    x1=$(awk '{ for (i = 1; i < NF; i++) if ($i == "box") { print $(i + 3); exit } }' <<<"$line")
    y1=$(awk '{ for (i = 1; i < NF; i++) if ($i == "box") { print $(i + 4); exit } }' <<<"$line")
    [ -n "$y1" ] || fail "the lettering is saved without its box"
    cx=$(awk -v x="$x1" -v w="$w" 'BEGIN { print x - w / 2 }')
    cy=$(awk -v y="$y1" -v h="$h" 'BEGIN { print y - h / 2 }')
    key Escape
    key ctrl+a
    click_button 17280
    drag_mm "$cx" "$cy" "$(awk -v x="$cx" 'BEGIN { print x + 8 }')" "$(awk -v y="$cy" 'BEGIN { print y + 6 }')"
    shot box-dragged >/dev/null
    focus_frame
    key Return
    local warped wx wy
    warped=$(save_copy warped)
    read -r shape wx wy < <(lettering_shape "$warped")
    [ "$shape" = 1 ] || fail "the box lettering is saved with shape ${shape:-none}, not 1"
    # The top side runs straight from the top-left corner to the dragged one: its middle moved
    # by half the drag.
    near "$wx" "$(awk -v x="$tx" 'BEGIN { print x + 4 }')" 1 && near "$wy" "$(awk -v y="$ty" 'BEGIN { print y + 3 }')" 1 ||
        fail "the top of the box is saved at $wx $wy, not half the drag from $tx $ty"
    line=$(saved_elements "$warped")
    local top
    top=$(awk '{ for (i = 1; i < NF; i++) if ($i == "box") { print $(i + 4); exit } }' <<<"$line")
    awk -v t="$top" -v y="$y1" 'BEGIN { exit !(t > y + 3) }' ||
        fail "the warped letters reach up to $top, not toward the dragged corner above $y1"
    menu "&Edit" "&Undo"
    [ "$(saved_elements "$(save_copy undone)")" = "$(saved_elements "$plain")" ] ||
        fail "Undo did not bring back the plain lettering"
}

# --- Font change of a selected lettering -------------------------------------------------------

# The font name of the first object of a saved design (a lettering).
lettering_font() { dud_dump "$1" | awk -F'font "' '/^element 0 / { split($2, name, "\""); print name[1]; exit }'; }

j_fontchange() {
    use_journey_fonts
    start_program
    new_design
    calibrate
    type_lettering -30 0 "HAB"
    expect_objects 1
    local typed face
    typed=$(save_copy typed)
    face=$(lettering_font "$typed")
    [ -n "$face" ] && [ "$face" != Outline ] || fail "the typed lettering's font is \"$face\""
    # Selected, the selection's font bar offers the lettering's pair of kinds: the second is the
    # embroidery outline fonts, whose first font is "Outline".
    key Escape
    key ctrl+a
    wait_until 5 combo_shown 1 || fail "the selected lettering shows no font kind on the selection's bar"
    choose_in_combo 1 1
    pause 1
    local changed
    changed=$(save_copy changed)
    [ "$(lettering_font "$changed")" = Outline ] || fail "the changed lettering's font is \"$(lettering_font "$changed")\", not Outline"
    [ "$(saved_elements "$changed" | grep -c .)" = 1 ] || fail "the changed design holds $(saved_elements "$changed" | grep -c .) objects"
    shot fontchange >/dev/null
    # One Undo brings the TrueType lettering back.
    menu "&Edit" "&Undo"
    local undone
    undone=$(save_copy undone)
    [ "$(lettering_font "$undone")" = "$face" ] || fail "after Undo the font is \"$(lettering_font "$undone")\", not \"$face\""
}

# --- Design information and background image import -----------------------------------------

# The design information dialog from the design menu: 150 mm typed as the width (Tab leaves the
# field), a description typed into the grid of the second tab; the title and the saved file follow.
j_designinfo() {
    start_program
    new_design
    menu "&File" "Design In&formation..."
    wait_dialog "Design Information"
    set_dialog_field "Design Information" 1544 150
    key Tab
    local line x y w h
    line=$(dialog_text "Design Information" | awk '$1 == 1544')
    [[ "$line" == *'"150.00'* ]] || fail "the width field shows ${line:-nothing}, not 150.00"
    # The second tab lies right of "General" on the tab control.
    line=$(dialog_text "Design Information" | awk '$1 == 1549 { print; exit }')
    [ -n "$line" ] || fail "the dialog has no tabs"
    read -r _ _ x y w h _ <<<"$line"
    click_at $((x + 90)) $((y + 10))
    line=$(dialog_text "Design Information" | awk '$1 == 1548 { print; exit }')
    [ -n "$line" ] || fail "the Design Information tab shows no grid"
    read -r _ _ x y w h _ <<<"$line"
    click_at $((x + 150)) $((y + 8))
    click_at $((x + 150)) $((y + 8))
    type_text "Rose border"
    key Return
    shot designinfo >/dev/null
    click_dialog_control "Design Information" 1
    wait_until 5 dialog_gone "Design Information" || fail "OK did not close Design Information"
    wait_until 5 design_title_has "(150.00, 100.00)" || fail "the design is not 150 x 100 mm (\"$(design_title)\")"
    local saved=$J_DIR/info.dud
    menu "&File" "Save &As..."
    file_dialog_enter "Save" "$saved"
    wait_until 10 test -f "$saved" || fail "Save As wrote no file"
    dud_dump "$saved" | head -1 | grep -q '^design 150.00 100.00 ' || fail "the saved design is not 150 x 100 mm: $(dud_dump "$saved" | head -1)"
    "$J_BUILD/Zuvo/dudtool.exe" info "$saved" | grep -qx 'texts "Rose border" ""' ||
        fail "the saved description is $("$J_BUILD/Zuvo/dudtool.exe" info "$saved" | head -1)"
}

# The red pixels of the view (view_rect's area) on the screen now.
view_red_pixels() { count_pixels "$(shot bkimport)" "$VX" "$VY" "$VW" "$VH" 248 0 0 40; }
view_red_above() { [ "$(view_red_pixels)" -gt "$1" ]; }

# A red 80 x 60 BMP file imported through the design menu, fitted to the design area.
j_bkimport() {
    start_program
    new_design
    local picture=$J_DIR/red.bmp saved=$J_DIR/picture.dud
    convert -size 80x60 xc:'rgb(255,0,0)' -type TrueColor BMP3:"$picture" || fail "no BMP file could be written"
    menu "&File" "I&mport Background Image..."
    file_dialog_enter "Import Background Image" "$picture"
    wait_until 10 dialog_gone "Import Background Image" || fail "the import dialog did not close"
    view_rect
    wait_until 10 view_red_above 2000 ||
        fail "the view shows $(view_red_pixels) red pixels, not the imported picture"
    menu "&File" "Save &As..."
    file_dialog_enter "Save" "$saved"
    wait_until 10 test -f "$saved" || fail "Save As wrote no file"
    "$J_BUILD/Zuvo/dudtool.exe" info "$saved" | grep -q '^background 80 60 ' ||
        fail "the saved design holds $("$J_BUILD/Zuvo/dudtool.exe" info "$saved" | tail -1)"
}

# Replaces the text of a dialog's edit field by a click into it, then typing.
set_dialog_field() {
    click_dialog_control "$1" "$2"
    key End shift+Home
    type_text "$3"
}

# --- The open dialog ---

# A DST file as another program writes it: a text header, then 3-byte records of stitches of 10
# mm at most. Blocks of steps in 0.1 mm ("dx,dy dx,dy ...") separated by "|" are sewn one
# colour each, a colour change between them.
write_dst() {
    /usr/bin/python3 - "$1" "$2" <<'PY'
import sys
def trits(v, bits):
    out = [0, 0, 0]
    t = v + 121
    for i in range(5):
        d, t = t % 3, t // 3
        byte, plus, minus = bits[i]
        if d == 2:
            out[byte] |= plus
        elif d == 0:
            out[byte] |= minus
    return out
bx = [(0, 1, 2), (1, 1, 2), (0, 4, 8), (1, 4, 8), (2, 4, 8)]
by = [(0, 0x80, 0x40), (1, 0x80, 0x40), (0, 0x20, 0x10), (1, 0x20, 0x10), (2, 0x20, 0x10)]
def record(kind, dx, dy):
    x, y = trits(dx, bx), trits(dy, by)
    return bytes([x[0] | y[0], x[1] | y[1], kind | x[2] | y[2]])
body = b""
for n, block in enumerate(sys.argv[2].split("|")):
    if n:
        body += record(0xC3, 0, 0)
    for step in block.split():
        dx, dy = map(int, step.split(","))
        body += record(0x03, dx, dy)
body += bytes([0, 0, 0xF3])
header = ("LA:ELSEWHERE       \rST:%7d\rCO:  1\r" % (len(body) // 3)).encode().ljust(512, b" ")
open(sys.argv[1], "wb").write(header + body)
PY
}

# The screen point of a design point lies inside the design window (after calibrate).
mm_in_view() {
    local x y
    read -r x y < <(mm_point "$1" "$2")
    [ "$x" -ge "$VX" ] && [ "$x" -lt $((VX + VW)) ] && [ "$y" -ge "$VY" ] && [ "$y" -lt $((VY + VH)) ]
}

# The colours inside the open dialog's preview square at x y w h (less its frame), on the screen now.
preview_colours() {
    convert "$(shot opendst-preview)" -crop "$(($3 - 8))x$(($4 - 8))+$(($1 + 4))+$(($2 + 4))" +repage \
        -colors 16 -format %k info:
}
preview_colours_at_least() { [ "$(preview_colours "$2" "$3" "$4" "$5")" -ge "$1" ] 2>/dev/null; }

j_opendst() {
    start_program
    local dst=$J_DIR/poppy.dst across="" up="" i
    # 134.3 mm across in the first colour, 98.1 mm up in the second.
    for ((i = 0; i < 13; i++)); do across+="100,0 "; done
    for ((i = 0; i < 9; i++)); do up+="0,100 "; done
    write_dst "$dst" "${across}43,0|${up}0,81"
    menu "&File" "&Open..."
    wait_dialog "Open Design"
    # The dialog starts with its first type, the design files: the DST file is typed by name.
    # A machine file picked in the list shows its picture in the preview square.
    file_dialog_type "Open Design" 5
    local x y w h shot before after winpath
    # The journey's folder, typed as a name, becomes the folder listed.
    winpath="Z:$(printf '%s' "$J_DIR" | tr / '\\')\\"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 10 "$winpath"
    key Return
    pause 1
    read -r _ _ x y w h _ < <(dialog_text "Open Design" | awk '$2 == "SysListView32" { print; exit }')
    [ -n "${x:-}" ] || fail "the open dialog shows no file list"
    click_at $((x + w / 2)) $((y + h - 8))
    xdotool type --delay 50 "poppy"
    read -r _ _ x y w h _ < <(dialog_text "Open Design" | awk '$1 == 20 { print; exit }')
    [ -n "${x:-}" ] || fail "the open dialog shows no preview square"
    # The square's face is grey; the design's two colours are drawn on it once the file is picked.
    wait_until 10 preview_colours_at_least 3 "$x" "$y" "$w" "$h" ||
        fail "the preview square shows no picture of the DST file ($(preview_colours "$x" "$y" "$w" "$h") colours)"
    file_dialog_type "Open Design" 1
    wait_dialog "Open Design"
    winpath="Z:$(printf '%s' "$dst" | tr / '\\')"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 10 "$winpath"
    pause 0.3
    click_dialog_control "Open Design" 1
    wait_until 5 dialog_gone "Open Design" || fail "the open dialog did not close"
    ! J_PROBE dialog "Zuvo" >/dev/null 2>&1 || fail "the DST file was refused: $(dialog_text Zuvo | tr '\n' ' ')"
    wait_until 10 design_title_starts "poppy" || fail "the DST file did not open (\"$(design_title)\")"
    local title
    title=$(design_title)
    # The area holds the stitches (134.3 x 98.1 mm) with the import's margin of 0.2 mm about them.
    local size
    size=$(sed -n 's/^poppy (\([0-9.]*\), \([0-9.]*\)).*/\1 \2/p' <<<"$title")
    [ -n "$size" ] && awk -v s="$size" 'BEGIN { split(s, v, " "); exit !(v[1] >= 134.5 && v[1] <= 134.8 && v[2] >= 98.3 && v[2] <= 98.6) }' ||
        fail "the design's area does not hold its 134.3 x 98.1 mm of stitches: \"$title\""
    [[ "$title" == *"][2]" ]] || fail "the design does not have two colours: \"$title\""
    # Saved, the design holds its stitches in two colours.
    menu "&File" "&Save"
    wait_until 10 test -f "$J_DIR/poppy.dud" || fail "Save wrote no poppy.dud"
    "$J_BUILD/Zuvo/dudtool.exe" dump "$J_DIR/poppy.dud" >"$J_DIR/poppy.txt" 2>&1 || fail "dudtool cannot read the saved design"
    local colours
    colours=$(awk '$1 == "stitch" { for (i = 1; i < NF; i++) if ($i == "color") print $(i + 1) }' "$J_DIR/poppy.txt" | sort -u | wc -l)
    [ "$colours" -eq 2 ] || fail "the saved design holds stitches in $colours colours"
    # Zoom to Fit shows the whole design: the design's frame is drawn whole inside the window,
    # filling it in one direction, with the design's proportions.
    menu "&View" "Zoom &In"
    menu "&View" "Zoom &In"
    menu "&View" "Zoom to &Fit"
    pause 0.5
    pointer_to_view
    view_rect
    shot=$(shot opendst-fit)
    local frame
    frame=$(convert "$shot" -crop "${VW}x${VH}+${VX}+${VY}" +repage -depth 8 txt:- | awk -v W="$VW" -v H="$VH" '
        NR > 1 {
            split($1, at, /[,:]/); split($2, v, /[(),]/)
            if (v[2] < 90 && v[3] < 90 && v[4] < 90) { row[at[2]]++; col[at[1]]++ }
        }
        END {
            for (y in row) if (row[y] > W / 3) { if (top == "" || y + 0 < top) top = y + 0; if (y + 0 > bottom) bottom = y + 0 }
            for (x in col) if (col[x] > H / 3) { if (left == "" || x + 0 < left) left = x + 0; if (x + 0 > right) right = x + 0 }
            if (top == "" || left == "" || bottom - top < 10 || right - left < 10) { print "none"; exit }
            print left, top, right, bottom
        }')
    log "the design frame after Zoom to Fit: $frame (view ${VW} x ${VH})"
    [ "$frame" != none ] || fail "after Zoom to Fit the design's frame is not drawn whole in the window"
    local W H
    read -r W H <<<"$size"
    awk -v f="$frame" -v W="$W" -v H="$H" -v vw="$VW" -v vh="$VH" 'BEGIN {
        split(f, r, " "); w = r[3] - r[1]; h = r[4] - r[2]
        fills = (vw - w <= 30 && vw - w >= 10) || (vh - h <= 30 && vh - h >= 10)
        exit !(fills && w / h > W / H * 0.97 && w / h < W / H * 1.03) }' ||
        fail "after Zoom to Fit the design's frame ($frame) does not fill the ${VW} x ${VH} window at its proportions"
}

j_opendlg() {
    start_program
    new_design
    calibrate
    fill_pentagon
    local saved
    saved=$(save_copy tulip)
    menu "&File" "&Open..."
    wait_dialog "Open Design"
    shot_dialog "Open Design" opendlg-files >/dev/null
    # Barudan FMC lists the machine disk: its Open button and drive box instead of the OK button.
    file_dialog_type "Open Design" 11
    dialog_text "Open Design" >"$J_DIR/disk.txt"
    shot_dialog "Open Design" opendlg-disk >/dev/null
    grep -q '^16 ' "$J_DIR/disk.txt" || fail "the disk type shows no Open button of its own"
    ! grep -q '^1 Button' "$J_DIR/disk.txt" || fail "the disk type still shows the OK button"
    file_dialog_type "Open Design" 5
    dialog_text "Open Design" | grep -q '^1 Button' || fail "DST does not show the OK button again"
    file_dialog_type "Open Design" 1
    # The dialog opens in the folder the design was saved to: its one design is picked in the file
    # list by typing its first letters there.
    local x y w h
    read -r _ _ x y w h _ < <(dialog_text "Open Design" | awk '$2 == "SysListView32" { print; exit }')
    [ -n "${x:-}" ] || fail "the open dialog shows no file list"
    click_at $((x + w / 2)) $((y + h - 8))
    xdotool type --delay 50 "tulip"
    pause 1
    dialog_text "Open Design" >"$J_DIR/panel.txt"
    shot_dialog "Open Design" opendlg-panel >/dev/null
    grep -q '^1110 [A-Za-z]* .*"100\.00' "$J_DIR/panel.txt" || fail "the panel shows no width of 100.00 (panel.txt)"
    grep -q '^1111 [A-Za-z]* .*"100\.00' "$J_DIR/panel.txt" || fail "the panel shows no height of 100.00 (panel.txt)"
    click_dialog_control "Open Design" 1
    wait_until 5 dialog_gone "Open Design" || fail "the open dialog did not close"
    wait_until 10 design_title_starts "tulip" || fail "the design did not open (\"$(design_title)\")"
    [ -f "$saved" ] || fail "the saved design is gone"
}

# --- The design-file browser ------------------------------------------------------------------------

j_browser() {
    start_program
    new_design
    calibrate
    fill_pentagon
    save_copy rose >/dev/null
    menu "&File" "&Close"
    wait_until 5 frame_has_exact_title "Zuvo" || fail "File > Close left \"$(frame_title)\""
    menu "&File" "&Open..."
    wait_dialog "Open Design"
    click_dialog_control "Open Design" 6272
    wait_until 5 dialog_gone "Open Design" || fail "Browse left the open dialog"
    wait_dialog "Library"
    pause 1
    dialog_text "Library" >"$J_DIR/browser.txt"
    shot_dialog "Library" browser >/dev/null
    # The folder of the saved design: the parent tile, then the design's.
    grep -q '^1593 Edit .*"Z:.*browser' "$J_DIR/browser.txt" || fail "the browser is not in the design's folder (browser.txt)"
    local x y w h
    read -r _ _ x y w h _ < <(awk '$1 == 1598 { print; exit }' "$J_DIR/browser.txt")
    [ -n "${x:-}" ] || fail "the browser shows no tiles (browser.txt)"
    # The tiles of the journey's folder: "..", the program's data folder, then the design; 85
    # pixels a column, the picture in the tile's upper part.
    click_at $((x + 2 + 5 + 2 * 85 + 40)) $((y + 2 + 5 + 30))
    wait_until 5 dialog_matches "Library" '"rose.dud"' ||
        fail "the clicked tile is not the design's (no name rose.dud shown)"
    shot_dialog "Library" browser-selected >/dev/null
    xdotool click --repeat 2 --delay 80 1
    wait_until 10 dialog_gone "Library" || fail "the double click did not close the browser"
    wait_until 10 design_title_starts "rose" || fail "the design did not open (\"$(design_title)\")"
}

# --- The colour bar -------------------------------------------------------------------------------

# The centre of a colour-bar swatch button (command 17521 + position in the strip): sets SX SY.
swatch_at() {
    local state
    read -r SX SY state _ < <(J_PROBE button "$1") || fail "no visible swatch button $1"
}

# The line "color N R G B "NAME"" of a saved design.
saved_color() { "$J_BUILD/Zuvo/dudtool.exe" info "$1" | grep "^color $2 "; }
saved_color_is() { [ "$(saved_color "$1" "$2")" = "$3" ]; }

j_colorbar() {
    start_program
    new_design
    local saved=$J_DIR/colours.dud pad=$J_DIR/spring.clr line
    # The bar and its enlarged current swatch (slot 1, pressed).
    swatch_at 17521
    convert "$(shot colorbar-screen)" -crop "360x40+$((SX - 90))+$((SY - 20))" +repage "$J_DIR/colorbar.png"
    # A right click on the third swatch opens the bar's menu; Edit Color Texts names colour 3.
    swatch_at 17523
    click_at "$SX" "$SY" 3
    wait_until 3 J_PROBE popup || fail "a right click on the colour bar opened no menu"
    shot colorbar-menu >/dev/null
    key t
    wait_dialog "Thread Color"
    xdotool key --clearmodifiers ctrl+a
    type_text "Journey Red"
    key Return
    wait_until 5 dialog_gone "Thread Color" || fail "OK did not close the colour entry dialog"
    # A double click on the fourth swatch opens the colour dialog; 10, 90, 30 typed there become
    # colour 4.
    swatch_at 17524
    xdotool mousemove "$SX" "$SY"
    pause 0.2
    xdotool click --repeat 2 --delay 80 1
    pause
    wait_dialog "Edit Color"
    local id value
    for id in 706 707 708; do
        case $id in 706) value=10 ;; 707) value=90 ;; *) value=30 ;; esac
        click_dialog_control "Edit Color" "$id"
        xdotool key --clearmodifiers End BackSpace BackSpace BackSpace
        type_text "$value"
    done
    click_dialog_control "Edit Color" 1
    wait_until 5 dialog_gone "Edit Color" || fail "OK did not close the colour dialog"
    swatch_at 17524
    convert "$(shot colorbar-edited-screen)" -crop "360x40+$((SX - 120))+$((SY - 20))" +repage \
        "$J_DIR/colorbar-edited.png"
    [ "$(count_pixels "$J_DIR/colorbar-edited.png" 0 0 360 40 10 90 30 8)" -gt 40 ] ||
        fail "the colour bar shows no swatch of the new colour"
    menu "&File" "Save &As..."
    file_dialog_enter "Save" "$saved"
    line=$(saved_color "$saved" 3)
    [[ "$line" == *'"Journey Red"' ]] || fail "the saved colour 3 is $line, not named Journey Red"
    line=$(saved_color "$saved" 4)
    [[ "$line" == "color 4 10 90 30 "* ]] || fail "the saved colour 4 is $line, not 10 90 30"
    # A pad of two colours loaded from the menu recolours colours 1 and 2 only.
    printf 'DUD COLOR PAD 100\r\nNAME:spring\r\nDESCRIPTION:DUD Color Pad File\r\n\r\nCONTENTS: [R,G,B,Name,Number,Pantone,Price($/km),Aux1,Aux2]\r\n11, 22, 33, Dusk, 1, , , , \r\n44, 55, 66, Dawn, 2, , , , \r\n' >"$pad"
    swatch_at 17522
    click_at "$SX" "$SY" 3
    wait_until 3 J_PROBE popup || fail "the second right click opened no menu"
    key l
    file_dialog_enter "Load Color Pad" "$pad"
    menu "&File" "&Save"
    wait_until 10 saved_color_is "$saved" 1 'color 1 11 22 33 "Dusk"'
    line=$(saved_color "$saved" 1)
    [[ "$line" == 'color 1 11 22 33 "Dusk"' ]] || fail "after the pad the saved colour 1 is $line"
    line=$(saved_color "$saved" 2)
    [[ "$line" == 'color 2 44 55 66 "Dawn"' ]] || fail "after the pad the saved colour 2 is $line"
    line=$(saved_color "$saved" 4)
    [[ "$line" == "color 4 10 90 30 "* ]] || fail "the pad changed colour 4 to $line"
}

# --- The colour card -------------------------------------------------------------------------------

# The screen rectangle of a colour card control by id and class: sets CX CY CW CH.
card_control() {
    read -r _ _ CX CY CW CH _ < <(dialog_text "Color Card" | awk -v id="$1" -v c="$2" '$1 == id && $2 == c')
    [ -n "${CX:-}" ] || fail "the colour card shows no $2 $1"
}

j_colorcard() {
    local colours=$J_DIR/Colors saved=$J_DIR/card.dud line status i
    mkdir -p "$colours"
    wine reg add 'HKLM\Software\Zaravaz\ZuvoData\Path' /v 'Color File' /d "Z:$(printf '%s' "$colours" | tr / '\\')" /f \
        >/dev/null 2>&1 || fail "the Color folder cannot be set"
    start_program
    new_design
    # The card's button with an empty colour folder: the design's colours become Default.clr first.
    click_button 17506
    wait_dialog "Color Card"
    [ -f "$colours/Default.clr" ] || fail "the colour card button wrote no Default.clr"
    [ "$(wc -l <"$colours/Default.clr")" -eq 37 ] || fail "Default.clr holds $(wc -l <"$colours/Default.clr") lines, not 37"
    [ "$(grep -c $'\r$' "$colours/Default.clr")" -eq 37 ] || fail "not every line of Default.clr ends in CR LF"
    dialog_text "Color Card" | grep -q '^1497 ComboBox .*"Default"$' || fail "the pad box does not show the Default pad"
    click_dialog_control "Color Card" 2
    wait_until 5 dialog_gone "Color Card" || fail "Cancel did not close the colour card"
    # A pad of the user's own beside it, searched for the numbers holding 12.
    {
        printf 'DUD COLOR PAD 100\r\nNAME:Madeira\r\nDESCRIPTION:DUD Color Pad File\r\n\r\n'
        printf 'CONTENTS: [R,G,B,Name,Number,Pantone,Price($/km),Aux1,Aux2]\r\n'
        printf '200, 30, 40, Cherry, 1147, 186 C, 2.10, , \r\n10, 120, 200, Sky, 1076, 2925 C, 2.10, , \r\n'
        printf '30, 160, 60, Leaf, 1249, 361 C, 2.10, , \r\n250, 210, 0, Sun, 1124, 116 C, 2.10, , \r\n'
        printf '90, 40, 140, Plum, 1033, 2603 C, 2.10, , \r\n'
    } >"$colours/Madeira.clr"
    local pad_sum
    pad_sum=$(md5sum <"$colours/Madeira.clr")
    focus_frame
    click_button 17506
    wait_dialog "Color Card"
    # The pad box clicked (its list opens and closes with the click), its Madeira entry chosen by
    # its letter.
    click_dialog_control "Color Card" 1497
    key m
    wait_until 5 dialog_matches "Color Card" '^1497 ComboBox .*"Madeira"$' ||
        fail "the pad box did not take the Madeira pad"
    click_dialog_control "Color Card" 1491
    click_dialog_control "Color Card" 1498
    type_text "12"
    click_dialog_control "Color Card" 1492
    # The fourth view button: the report view with whole-row selection (the buttons follow a
    # separator on the card's tool bar).
    card_control 135 ToolbarWindow32
    click_at $((CX + 8 + 3 * 23 + 11)) $((CY + CH / 2))
    wait_until 3 sh -c "'$J_BUILD/Zuvo/zprobe.exe' dialog 'Color Card' | grep -q SysHeader32" ||
        fail "the fourth view button shows no report view"
    # Two rows are left, Leaf (1249) and Sun (1124): the second is selected by its name and marked
    # by the box left of its swatch.
    card_control 0 SysHeader32
    local header_bottom=$((CY + CH))
    card_control 10000 SysListView32
    local row_y=
    for i in 14 17 20 23 26 29 32; do
        click_at $((CX + 80)) $((header_bottom + i))
        status=$(dialog_text "Color Card" | awk '$2 == "msctls_statusbar32"')
        if [[ "$status" == *'"[2], '* ]]; then row_y=$((header_bottom + i)); break; fi
    done
    [[ "$status" == *'"[2], '*'Sun'*'1124'*'116 C"' ]] || fail "the status line reads $status after choosing the second row"
    click_at $((CX + 10)) "$row_y"
    shot_dialog "Color Card" colorcard >/dev/null
    click_dialog_control "Color Card" 1
    wait_until 5 dialog_gone "Color Card" || fail "OK did not close the colour card"
    focus_frame
    menu "&File" "Save &As..."
    file_dialog_enter "Save" "$saved"
    line=$("$J_BUILD/Zuvo/dudtool.exe" info "$saved" | grep "^color 1 ")
    [[ "$line" == "color 1 250 210 0 "* ]] || fail "the saved current colour is $line, not the marked 250 210 0"
    # The card's own pad is written as it was read: nothing was edited.
    [ "$(md5sum <"$colours/Madeira.clr")" = "$pad_sum" ] || fail "Madeira.clr changed"
}

# --- The stitch browser and the play window ------------------------------------------------------

j_stitchbrowse() {
    start_program
    new_design
    calibrate
    fill_pentagon
    local filled vx vy
    filled=$(title_stitches)
    click_button 17003
    wait_dialog "Stitch Browser"
    shot_dialog "Stitch Browser" stitchbrowse >/dev/null
    read -r _ _ vx vy _ < <(dialog_text "Stitch Browser" | grep "Stitch browse dialog's list view\"$")
    [ -n "${vx:-}" ] || fail "the stitch browser shows no sequence view"
    # The first cell's thumbnail, then Delete: the fill goes from the browser's copy.
    click_at $((vx + 70)) $((vy + 70))
    key Delete
    click_dialog_control "Stitch Browser" 1
    # The question whether to apply the edits: Yes is its first button.
    wait_until 5 J_PROBE dialog Zuvo || fail "OK after an edit asked nothing"
    key Return
    wait_until 5 dialog_gone "Stitch Browser" || fail "the stitch browser did not close"
    wait_until 10 title_stitches_below "$filled" || fail "the design keeps its stitches (title \"$(frame_title)\")"
    menu "&Edit" "&Undo"
    wait_until 10 title_stitches_are "$filled" || fail "one Undo did not bring the fill back (title \"$(frame_title)\")"
}

j_stitchedit() {
    start_program
    new_design
    calibrate
    fill_pentagon
    local filled vx vy
    filled=$(title_stitches)
    click_button 17003
    wait_dialog "Stitch Browser"
    read -r _ _ vx vy _ < <(dialog_text "Stitch Browser" | grep "Stitch browse dialog's list view\"$")
    [ -n "${vx:-}" ] || fail "the stitch browser shows no sequence view"
    click_at $((vx + 70)) $((vy + 70))
    click_dialog_control "Stitch Browser" 1571
    wait_dialog "Edit Stitch Objects" || fail "the edit button opened no editing dialog"
    # One row, the fill's, with its text and its parameter bar.
    dialog_text "Edit Stitch Objects" | grep -q '"1\. "Tatami Fill", [0-9]* points' ||
        fail "the editing dialog lists no row for the fill"
    shot_dialog "Edit Stitch Objects" stitchedit >/dev/null
    # A click on the row's picture opens the window of its entry and exit points beside the dialog.
    local shown tx ty
    shown=$(J_PROBE windows | wc -l)
    read -r _ _ tx ty _ < <(dialog_text "Edit Stitch Objects" | awk '$1 == 65535 && $2 == "Static" { print; exit }')
    [ -n "${tx:-}" ] || fail "the fill's row shows no picture"
    click_at $((tx + 40)) $((ty + 40))
    wait_until 5 sh -c "[ \$('$J_BUILD/Zuvo/zprobe.exe' windows | wc -l) -gt $shown ]" ||
        fail "a click on the row's picture opened no point window ($(J_PROBE windows | tr '\n' ';'))"
    shot stitchedit-points >/dev/null
    # Five times the row spacing in the row's bar, Apply, OK: the fill is made again, sparser.
    local x y w h
    read -r _ _ x y w h _ < <(dialog_text "Edit Stitch Objects" | awk '$1 == 16524 && $2 == "Edit" { print; exit }')
    [ -n "${x:-}" ] || fail "the fill's row has no row spacing field"
    click_at $((x + w / 2)) $((y + h / 2))
    key End shift+Home
    type_text 1.00
    key Tab
    click_dialog_control "Edit Stitch Objects" 1563
    pause 1
    shot_dialog "Edit Stitch Objects" stitchedit-applied >/dev/null
    click_dialog_control "Edit Stitch Objects" 1
    wait_until 10 dialog_gone "Edit Stitch Objects" || fail "OK did not close the editing dialog"
    click_dialog_control "Stitch Browser" 1
    wait_until 5 dialog_gone "Stitch Browser" || fail "the stitch browser did not close"
    wait_until 10 title_stitches_below $((filled / 2)) ||
        fail "the fill was not made sparser (title \"$(frame_title)\", $filled stitches before)"
    menu "&Edit" "&Undo"
    wait_until 10 title_stitches_are "$filled" || fail "one Undo did not bring the old fill back (title \"$(frame_title)\")"
}

j_playwindow() {
    start_program
    new_design
    calibrate
    fill_pentagon
    click_button 17350
    wait_dialog "Play" || fail "the play button opened no play window"
    dialog_text "Play" | grep -q '^1463 Button .*"Pause"$' || fail "the play window does not play (its pause button reads otherwise)"
    click_button 17101
    wait_until 5 dialog_gone "Play" || fail "the play bar's window button did not hide the play window"
    click_button 17101
    wait_dialog "Play" || fail "the play bar's window button did not show the play window again"
}

# The tool-box buttons the tour expects on a design with a selected fill, by bar: a button gone
# from its bar fails the tour.
declare -A TOUR_BARS=(
    ["Main Tool Box"]="17000 17001 17002 17003 17142 17143 17004 17005"
    ["Tool Box A"]="17020 17021 17041 17024 17026 17038 17039 17043 17280 17044 17045 17390 17047 17318"
    ["Tool Box B"]="17350 17354 17355"
    ["Tool Box C"]="17182 17184 17187 17183 17180 17189 17311 17162 17312 17327"
)
# Buttons that want the pentagon's outline selected, not only its fill (a click there picks the
# fill's stitches): Create Stitches works on closed outlines. Select All takes the outline too (the
# status bar names the one stitch object either way; the button's prompt shows the outline taken).
declare -A TOUR_OUTLINE=([17182]=1)
# Buttons that work on a selected lettering: the tour types one left of the pentagon and takes it
# with a selection box for them.
declare -A TOUR_LETTERING=([17162]=1 [17280]=1)

# What a user sees of the program: the status text, the frame's and design window's titles, the
# top-level windows, the view's pixels; one line each, to compare before and after a click.
tour_state() {
    status_text
    frame_title
    design_title
    J_PROBE windows 2>/dev/null | sed 's/^[-0-9]* [-0-9]* [0-9]* [0-9]* //'
}

# The lettering "Ab" typed from -45, -25 (its letters reach up to about -12), left of the pentagon.
tour_lettering() {
    pick_lettering 0 2
    click_mm -45 -25
    type_text "Ab"
    # The letters drawn before the click outside ends the typing.
    pause 1
    click_mm 40 -40
    pause 1
    key Escape
    wait_until 10 J_PROBE button 17020 || fail "the tool box shows no selection tool after the lettering was typed"
    tour_select_lettering
}
# The lettering alone taken with a selection box (the selection tool made current first: the tool
# of the button before stays current after Esc).
tour_select_lettering() {
    key Escape
    click_button 17020
    drag_mm -48 -5 -18 -35
    expect_status '^1 objects selected'
}

# Whole Design and Zoom to Selection (and any button that zooms or scrolls) leave the design's
# points elsewhere on the screen, and the lettering maybe outside the view: when the design's middle
# no longer reads 0, 0 under its screen point, the whole design is shown again and the view measured
# anew, so that the clicks that follow hit the fill and the selection box takes the lettering.
tour_view_back() {
    local x y a b
    read -r x y < <(mm_point 0 0)
    read -r a b < <(position_at "$x" "$y")
    awk -v a="${a:-99}" -v b="${b:-99}" -v sx="$MM_SX" -v sy="$MM_SY" \
        'BEGIN { exit !((a * sx) ^ 2 + (b * sy) ^ 2 > 4) }' || return 0
    key Escape
    click_button 17142
    calibrate
}

j_tour() {
    use_journey_fonts
    start_program
    new_design
    calibrate
    fill_pentagon
    local listing ids id x y state rest status box bar expected
    listing=$(J_PROBE buttons)
    printf '%s\n' "$listing" >"$J_DIR/buttons.txt"
    # Every expected button is on its bar.
    for bar in "${!TOUR_BARS[@]}"; do
        expected=${TOUR_BARS[$bar]}
        for id in $expected; do
            awk -v bar="$bar" -v id="$id" '/^bar "/ { split($0, q, "\""); inside = q[2] == bar; next }
                inside && $1 == id { found = 1 } END { exit !found }' <<<"$listing" ||
                fail "the bar \"$bar\" has no button $id"
        done
    done
    ids=$(awk '/^bar "/ { split($0, q, "\""); inside = q[2] ~ /^(Main Tool Box|Tool Box [ABC])$/; next }
        inside && $1 ~ /^[0-9]+$/ && $1 != 0 { print $1 }' <<<"$listing")
    [ -n "$ids" ] || fail "the tool boxes show no buttons"
    # With the fill selected again the bars are as listed (a selected lettering shows its font bar).
    tour_lettering
    # Every step asks the program through a probe, and there are many buttons: one probe per
    # question, and each answer used for all it shows. A click must show something: the button
    # pressed as the current tool (not pressed before), a dialog, a window, a new status text or
    # title, or a changed view; a click that shows none of these fails the tour.
    local before after view0 view1 effect pressed
    for id in $ids; do
        if [ -n "${TOUR_OUTLINE[$id]:-}" ]; then
            key Escape ctrl+a
        elif [ -n "${TOUR_LETTERING[$id]:-}" ]; then
            tour_select_lettering
        else
            select_at 0 0
        fi
        read -r x y state rest < <(J_PROBE button "$id") ||
            { J_PROBE buttons >"$J_DIR/buttons-$id.txt"; fail "the tool-box button $id is gone (buttons-$id.txt)"; }
        if [[ "$state" != enabled* ]]; then
            printf '%s\t%s\n' "$id" "$state" >>"$J_DIR/tour.txt"
            continue
        fi
        # A tool already current shows nothing new when chosen again: another tool first.
        if [[ "$state" =~ pressed|checked ]]; then
            click_button "$([ "$id" = 17020 ] && echo 17043 || echo 17020)"
            if [ -n "${TOUR_LETTERING[$id]:-}" ]; then tour_select_lettering; else select_at 0 0; fi
            read -r x y state rest < <(J_PROBE button "$id") || fail "the tool-box button $id is gone"
        fi
        pressed=""
        [[ "$state" =~ pressed|checked ]] && pressed=1
        pointer_to_view
        before=$(tour_state)
        view0=$(shot "tour-$id-before")
        click_at "$x" "$y"
        pointer_to_view
        pause 1
        after=$(tour_state)
        view1=$(shot "tour-$id-after")
        effect=""
        [ -z "$pressed" ] && [[ "$(J_PROBE button "$id" | cut -d' ' -f3)" =~ pressed|checked ]] && effect="current tool"
        [ -n "$effect" ] || [ "$before" = "$after" ] || effect="shown: $(diff <(printf '%s\n' "$before") <(printf '%s\n' "$after") | grep '^>' | head -2 | tr '\n' ' ')"
        [ -n "$effect" ] || [ "$(crop_view_changes "$view0" "$view1")" -lt 50 ] || effect="the view changed"
        rm -f "$view0" "$view1"
        status=$(status_text)
        box=""
        if J_PROBE dialog >/dev/null 2>&1; then
            box=$(J_PROBE dialog | head -1 | sed 's/^dialog [-0-9]* [-0-9]* [0-9]* [0-9]* //')
            shot "dialog-$id" >/dev/null
            key Escape
            J_PROBE dialog >/dev/null 2>&1 && key Return
            # The play window keeps playing through Esc and Enter; its close box ends it.
            J_PROBE dialog >/dev/null 2>&1 && [[ "$box" == *'"Play"'* ]] && key alt+F4
            wait_until 5 no_dialog || fail "the dialog $box of button $id does not close"
        fi
        printf '%s\t%s\t%s\t%s\t%s\n' "$id" "$effect" "$status" "$box" "$(frame_title)" >>"$J_DIR/tour.txt"
        [ -n "$effect" ] || fail "a click on the enabled button $id showed nothing: no current tool, dialog, window, text or change of the view"
        key Escape
        program_running || fail "the program ended after button $id"
        # The design window's title answers both: the program answers, and the design kept its
        # stitches (asked for a few seconds: a busy program lets single questions time out).
        wait_until 5 title_has_stitches ||
            fail "the program does not answer or the design lost its stitches after button $id"
        tour_view_back
    done
    log "$(cat "$J_DIR/tour.txt")"
}

# The items of the design window's menus that no other journey chooses, each with a check of its
# effect on a design with a filled pentagon: the saved design read back (boxes, colours, counts,
# the needle points), the view's scale and pixels, the tool it makes current, the dialog or window
# it opens. Each check chooses its item itself; after each the program must answer and show no
# dialog. What each item showed goes to menus.txt.
MENU_ITEMS=(
    "&File|&Save|menus_save" "&Edit|&Mirror Horizontally|menus_mirror" "&Edit|Mirror &Vertically|menus_mirror"
    "&Edit|Apply C&olor|menus_apply_color" "&Edit|&Sort Colors|menus_sort_colors"
    "&Edit|&Background Color|menus_background" "&View|Zoom to &Fit|menus_zoom_fit"
    "&View|&Zoom Tool|menus_zoom_tool" "&View|&Pan Tool|menus_pan_tool" "&View|&Grid|menus_grid"
    "&Draw|&Line|menus_line" "&Draw|&Ellipse|menus_shape" "&Draw|&Rectangle|menus_shape"
    "&Draw|Create &Stitches|menus_create_stitches" "&Draw|Edit &Outline|menus_edit_outline"
    "&Draw|&Join Outlines|menus_join" "&Draw|Re&duce Nodes|menus_reduce_nodes" "&Draw|En&velope|menus_envelope"
    "&Options|&Add to Selection|menus_add_to_selection" "&Options|&Design Options...|menus_design_options"
    "&Draw|Color Re&duction|menus_color_reduction" "&Window|&Tile|menus_tile" "&Window|&Arrange Icons|menus_arrange"
    "&Help|&About Zuvo...|menus_about"
)

# The design saved under a new name, read back: the path of its dump (menus-NAME.txt).
menus_dump() {
    local saved
    saved=$(save_copy "menus-$1")
    dud_dump "$saved" >"$J_DIR/menus-$1.txt" || fail "the design saved as menus-$1.dud does not read back"
    printf '%s\n' "$J_DIR/menus-$1.txt"
}
# The words after a key on the first line of a dump that starts with a head ("stitch 0"): as many
# as asked (one by default).
dump_words() {
    awk -v head="$2" -v key="$3" -v n="${4:-1}" 'index($0, head " ") == 1 {
        for (i = 1; i < NF; i++) if ($i == key) { s = $(i + 1); for (j = 2; j <= n; j++) s = s " " $(i + j); print s; exit } }' "$1"
}
dump_count() { grep -c "^$2 " "$1"; }

# The stitch count and the classes of a dump, for messages.
dump_summary() { awk '{ printf "%s %s %s; ", $1, $2, $3 }' "$1"; }

menus_save() {
    # The design has no name yet: Save asks for one, as Save As does.
    local path=$J_DIR/menus-named.dud
    menu "$1" "$2"
    file_dialog_enter "Save" "$path"
    wait_until 10 test -s "$path" || fail "Save wrote no menus-named.dud"
    dud_dump "$path" >"$J_DIR/menus-named.txt" || fail "the saved design does not read back"
    [ "$(dump_count "$J_DIR/menus-named.txt" stitch)" = 1 ] || fail "the saved design does not hold the fill"
    # Named now: Save writes the file again without asking.
    rm -f "$path"
    menu "$1" "$2"
    wait_until 10 test -s "$path" || fail "Save on the named design wrote no file"
    no_dialog || fail "Save on the named design asked again ($(J_PROBE dialog | head -1))"
    MENUS_BASE=$J_DIR/menus-named.txt
}

# Mirrors the fill about the middle of its box: the box stays, the entry point moves to the other
# side (x for the horizontal mirror, y for the vertical), and Undo brings the old points back.
menus_mirror() {
    local axis=1
    [[ "$2" == *Vertically ]] && axis=2
    key Escape
    key ctrl+a
    menu "$1" "$2"
    pause 0.5
    local after
    after=$(menus_dump "mirror$axis")
    local b0 b1 e0 e1
    b0=$(dump_words "$MENUS_BASE" "stitch 0" box 4)
    b1=$(dump_words "$after" "stitch 0" box 4)
    e0=$(dump_words "$MENUS_BASE" "stitch 0" entry 2)
    e1=$(dump_words "$after" "stitch 0" entry 2)
    [ "$(dump_words "$after" "stitch 0" hash)" != "$(dump_words "$MENUS_BASE" "stitch 0" hash)" ] ||
        fail "\"$2\" left the needle points as they were"
    awk -v a="$b0" -v b="$b1" 'BEGIN { split(a, p); split(b, q); for (i = 1; i <= 4; i++) if (p[i] - q[i] > 0.1 || q[i] - p[i] > 0.1) exit 1 }' ||
        fail "\"$2\" moved the fill's box from $b0 to $b1"
    # The entry point mirrored about the box's middle: old + new = left + right (bottom + top).
    awk -v a="$b0" -v e="$e0" -v f="$e1" -v k="$axis" 'BEGIN { split(a, p); split(e, u); split(f, v)
        o = 3 - k; m = p[k] + p[k + 2]
        exit !(u[k] + v[k] - m < 0.2 && m - u[k] - v[k] < 0.2 && u[o] - v[o] < 0.2 && v[o] - u[o] < 0.2) }' ||
        fail "\"$2\" moved the entry point from $e0 to $e1 in a box $b0: no mirror image"
    key ctrl+z
    pause 0.5
    [ "$(dump_words "$(menus_dump "mirror$axis-undone")" "stitch 0" hash)" = "$(dump_words "$MENUS_BASE" "stitch 0" hash)" ] ||
        fail "Undo did not take back \"$2\""
}

# The third swatch of the colour bar made current, then Apply Color on the selected fill: the
# saved fill and its outline take that colour.
menus_apply_color() {
    local c0
    c0=$(dump_words "$MENUS_BASE" "stitch 0" color)
    key Escape
    swatch_at 17523
    click_at "$SX" "$SY"
    pointer_to_view
    key ctrl+a
    menu "$1" "$2"
    pause 0.5
    local after
    after=$(menus_dump applied)
    MENUS_COLOR=$(dump_words "$after" "stitch 0" color)
    [ "$MENUS_COLOR" != "$c0" ] || fail "Apply Color left the fill in colour $c0 ($(dump_summary "$after"))"
    [ "$MENUS_COLOR" = 2 ] || [ "$MENUS_COLOR" = 3 ] || fail "Apply Color gave the fill colour $MENUS_COLOR, not the third swatch's"
    [ "$(dump_words "$after" "element 0" color)" = "$MENUS_COLOR" ] ||
        fail "the fill's outline is colour $(dump_words "$after" "element 0" color), the fill $MENUS_COLOR"
    MENUS_APPLIED=$(dirname "$after")/menus-applied.dud
}

# The one colour the design sews becomes the first of the table, its thread taken along.
menus_sort_colors() {
    local rgb0 first
    rgb0=$("$J_BUILD/Zuvo/dudtool.exe" info "$MENUS_APPLIED" | awk -v c="$MENUS_COLOR" '$1 == "color" && $2 == c + (c < 3 ? 1 : 0) { print $3, $4, $5 }')
    menu "$1" "$2"
    pause 0.5
    local after
    after=$(menus_dump sorted)
    first=$(dump_words "$after" "stitch 0" color)
    [ "$first" != "$MENUS_COLOR" ] || fail "Sort Colors left the fill's colour at $MENUS_COLOR"
    [ "$first" -lt "$MENUS_COLOR" ] 2>/dev/null || fail "Sort Colors gave the fill colour $first, after $MENUS_COLOR"
    local rgb1
    rgb1=$("$J_BUILD/Zuvo/dudtool.exe" info "$J_DIR/menus-sorted.dud" | awk -v c="$first" '$1 == "color" && $2 == c + (c < 3 ? 1 : 0) { print $3, $4, $5 }')
    [ -n "$rgb0" ] && [ "$rgb1" = "$rgb0" ] || fail "the fill's thread is $rgb1 after Sort Colors, $rgb0 before"
}

# The view's pixels around a design point (millimetres), 20 x 20.
view_patch() {
    local x y
    read -r x y < <(mm_point "$2" "$3")
    convert "$1" -crop "20x20+$((x - 10))+$((y - 10))" +repage -depth 8 -scale 1x1! txt:- | awk 'NR == 2 { split($2, v, /[(),]/); print v[2], v[3], v[4] }'
}

# The current colour (the third swatch) becomes the colour of the design's empty background (as
# saved in the sorted design's thread table).
menus_background() {
    key Escape
    local before after
    before=$(view_patch "$(shot background-before)" 35 -35)
    menu "$1" "$2"
    pause 1
    after=$(view_patch "$(shot background-after)" 35 -35)
    [ -n "$after" ] && [ "$after" != "$before" ] || fail "Background Color left the background at $before"
    # The current swatch, the third, holds the table's third thread since Sort Colors.
    local swatch
    swatch=$("$J_BUILD/Zuvo/dudtool.exe" info "$J_DIR/menus-sorted.dud" | awk '$1 == "color" && $2 == 3 { print $3, $4, $5 }')
    awk -v a="$after" -v b="$swatch" 'BEGIN { split(a, p); split(b, q); for (i = 1; i <= 3; i++) if (p[i] - q[i] > 12 || q[i] - p[i] > 12) exit 1 }' ||
        fail "the background is $after, not the current colour $swatch"
}

# Zoom to Fit, and the view measured again for the checks that click at design points. The
# status bar shows the pointer's place from the design's start point, which the fill moved: the
# saved design tells where it is.
menus_refit() {
    menu "&View" "Zoom to &Fit"
    calibrate
    local start
    MENUS_FITS=$((${MENUS_FITS:-0} + 1))
    start=$(dump_words "$(menus_dump "fit$MENUS_FITS")" design start 2)
    read -r MM_X0 MM_Y0 < <(awk -v s="$start" -v sx="$MM_SX" -v sy="$MM_SY" -v x0="$MM_X0" -v y0="$MM_Y0" \
        'BEGIN { split(s, p); printf "%.6f %.6f\n", x0 - (p[1] - 50) * sx, y0 - (p[2] - 50) * sy }')
    [ -n "$start" ] || fail "the saved design has no start point"
    log "start point at $start: origin at $MM_X0,$MM_Y0"
}

# Zoomed in first, Zoom to Fit shows the whole design (100 mm) within the view, filling most of it.
menus_zoom_fit() {
    key Escape
    menu "&View" "Zoom &In"
    menu "&View" "Zoom &In"
    calibrate
    local zoomed=$MM_SX
    menu "$1" "$2"
    pause 1
    calibrate
    awk -v a="$MM_SX" -v b="$zoomed" 'BEGIN { exit !(a < b / 1.1) }' || fail "Zoom to Fit left the scale at $MM_SX px/mm (zoomed in: $zoomed)"
    view_rect
    local side=$((VW < VH ? VW : VH))
    awk -v s="$MM_SX" -v v="$side" 'BEGIN { exit !(100 * s <= v + 2 && 100 * s >= v * 0.6) }' ||
        fail "after Zoom to Fit the 100 mm design is $(awk -v s="$MM_SX" 'BEGIN { print 100 * s }') px in a view of $side"
    menus_refit
}

# The zoom tool: a click in the view zooms in there.
menus_zoom_tool() {
    key Escape
    calibrate
    local before=$MM_SX
    menu "$1" "$2"
    click_view 0.5 0.5
    pause 1
    calibrate
    awk -v a="$MM_SX" -v b="$before" 'BEGIN { exit !(a > b * 1.1) }' || fail "a click with the zoom tool left the scale at $MM_SX px/mm ($before before)"
    key Escape
    menus_refit
}

# The pan tool: a drag moves the design with the pointer (zoomed in, so that there is room to move).
menus_pan_tool() {
    key Escape
    menu "&View" "Zoom &In"
    menu "&View" "Zoom &In"
    calibrate
    local x0=$MM_X0 y0=$MM_Y0
    menu "$1" "$2"
    view_rect
    drag $((VX + VW / 2)) $((VY + VH / 2)) $((VX + VW / 2 + 60)) $((VY + VH / 2 + 40))
    pause 1
    key Escape
    calibrate
    awk -v a="$MM_X0" -v b="$x0" -v c="$MM_Y0" -v d="$y0" 'BEGIN { dx = a - b; dy = c - d; exit !(dx > 30 && dx < 90 && dy > 20 && dy < 60) }' ||
        fail "a drag of 60, 40 pixels with the pan tool moved the design by $MM_X0 - $x0, $MM_Y0 - $y0"
    menus_refit
}

# The grid drawn over the view, and gone again with the item chosen again.
menus_grid() {
    key Escape
    pointer_to_view
    local before after again
    before=$(shot grid-before)
    menu "$1" "$2"
    pause 1
    after=$(shot grid-on)
    local changed
    changed=$(crop_view_changes "$before" "$after")
    [ "$changed" -gt 200 ] || fail "Grid changed $changed pixels of the view"
    menu "$1" "$2"
    pause 1
    again=$(shot grid-off)
    [ "$(crop_view_changes "$before" "$again")" -lt $((changed / 10 + 20)) ] || fail "Grid chosen again left the grid"
}
crop_view_changes() {
    view_rect
    local a=$J_DIR/view-a.png b=$J_DIR/view-b.png
    convert "$1" -crop "${VW}x${VH}+${VX}+${VY}" +repage "$a" || fail "no picture of the view"
    convert "$2" -crop "${VW}x${VH}+${VX}+${VY}" +repage "$b" || fail "no picture of the view"
    compare -metric AE -fuzz 5% "$a" "$b" null: 2>&1 | awk '{ printf "%d\n", $1; exit }'
}

# The design's element count before an item, for the drawing checks.
menus_elements() { dump_count "$(menus_dump "$1")" element; }

# The line tool: two clicks and Enter make one more outline, an open one of two knots.
menus_line() {
    key Escape
    local before
    before=$(menus_elements line-before)
    menu "$1" "$2"
    click_mm -40 -30
    click_mm -20 -30
    key Return
    key Escape
    local after
    after=$(menus_dump line)
    [ "$(dump_count "$after" element)" = $((before + 1)) ] || fail "the line tool made no outline: $(dump_summary "$after")"
}

# The ellipse and the rectangle tools: two corners make an outline of that box.
menus_shape() {
    key Escape
    local name=rectangle y0=40 y1=30
    [[ "$2" == *Ellipse ]] && name=ellipse y0=-25 y1=-40
    local before
    before=$(menus_elements "$name-before")
    menu "$1" "$2"
    click_mm 20 "$y0"
    click_mm 40 "$y1"
    key Escape
    local after box
    after=$(menus_dump "$name")
    [ "$(dump_count "$after" element)" = $((before + 1)) ] || fail "the $name tool made no outline: $(dump_summary "$after")"
    box=$(awk '/^design / { w = $2 / 2; h = $3 / 2 } /^element / { line = $0 } END { n = split(line, f); for (i = 1; i < n; i++) if (f[i] == "box") printf "%.0f %.0f %.0f %.0f\n", f[i + 1] - w, f[i + 2] - h, f[i + 3] - w, f[i + 4] - h }' "$after")
    [ "$box" = "20 $y1 40 $y0" ] || fail "the $name's box is $box, not 20 $y1 40 $y0"
}

# On the rectangle alone: Create Stitches and Enter make one more stitch object.
menus_create_stitches() {
    select_at 20 35
    expect_status '^1 objects selected'
    local before
    before=$(title_stitches)
    menu "$1" "$2"
    expect_status 'entry point' 5
    key Return
    wait_until 20 title_stitches_above "$before" || fail "Create Stitches made no stitches on the rectangle"
    key Escape
    [ "$(dump_count "$(menus_dump created)" stitch)" = 2 ] || fail "the saved design does not hold two stitch objects"
}

# Edit Outline on the ellipse: picked with a click (the command takes no ellipse from the
# selection), its knots dragged change its box.
menus_edit_outline() {
    select_at 20 -32.5
    menu "$1" "$2"
    pause 0.5
    click_mm 20 -32.5
    pause 0.5
    shot edit-outline >/dev/null
    local text
    text=$(settled_status)
    [ -n "$text" ] || fail "Edit Outline shows no prompt"
    # The ellipse's right knot dragged 10 mm to the right.
    local x0 y0 x1 y1
    read -r x0 y0 < <(mm_point 40 -32.5)
    read -r x1 y1 < <(mm_point 50 -32.5)
    xdotool mousemove "$x0" "$y0"
    pause 0.5
    drag "$x0" "$y0" "$x1" "$y1"
    key Return
    key Escape
    local after right
    after=$(menus_dump edited)
    right=$(awk '/^design / { w = $2 / 2 } /^element / && /box/ { for (i = 1; i < NF; i++) if ($i == "box") r = $(i + 3) - w; if (r > m) m = r } END { printf "%.0f\n", m }' "$after")
    [ "$right" -ge 45 ] 2>/dev/null || fail "Edit Outline with the ellipse's right knot dragged to 50 mm left the rightmost outline at $right mm (prompt \"$text\")"
}

# The box (left bottom right top, millimetres from the design's middle) of the first outline of a
# dump whose left and bottom lie within 1 mm of the given ones; nothing when there is none.
outline_box_at() {
    awk -v l="$2" -v b="$3" '/^design / { w = $2 / 2; h = $3 / 2 } /^element / {
        for (i = 1; i < NF; i++) if ($i == "box") {
            x0 = $(i + 1) - w; y0 = $(i + 2) - h; x1 = $(i + 3) - w; y1 = $(i + 4) - h
            if (x0 - l < 1 && l - x0 < 1 && y0 - b < 1 && b - y0 < 1) { printf "%.1f %.1f %.1f %.1f\n", x0, y0, x1, y1; exit }
        } }' "$1"
}
# Whether two boxes (four numbers each) agree within 1 mm at every side.
boxes_near() {
    awk -v a="$1" -v b="$2" 'BEGIN { if (split(a, p) != 4 || split(b, q) != 4) exit 1
        for (i = 1; i <= 4; i++) if (p[i] - q[i] > 1 || q[i] - p[i] > 1) exit 1 }'
}
# The knots of all outlines of a dump.
dump_knots() { awk '/^element / { for (i = 1; i < NF; i++) if ($i == "knots") n += $(i + 1) } END { print n + 0 }' "$1"; }

# A second open line from the end of the Line check's line (-40, -30 to -20, -30) down to -20, -45;
# both taken with a selection box, Join Outlines makes one outline of them, spanning both.
menus_join() {
    key Escape
    menu "&Draw" "&Line"
    click_mm -20 -30
    click_mm -20 -45
    key Return
    key Escape
    local before
    before=$(menus_dump join-before)
    [ -z "$(outline_box_at "$before" -40 -45)" ] || fail "an outline spans both lines before Join Outlines"
    # The line tool stays current after Esc: the selection tool takes the box.
    click_button 17020
    drag_mm -45 -25 -15 -48
    expect_status '^2 objects selected'
    menu "$1" "$2"
    pause 1
    key Escape
    local after box
    after=$(menus_dump joined)
    [ "$(dump_count "$after" element)" = $(($(dump_count "$before" element) - 1)) ] ||
        fail "Join Outlines left $(dump_count "$after" element) outlines of $(dump_count "$before" element): $(dump_summary "$after")"
    box=$(outline_box_at "$after" -40 -45)
    boxes_near "$box" "-40 -45 -20 -30" ||
        fail "no joined outline from -40, -45 to -20, -30 after Join Outlines: $(dump_summary "$after")"
}

# Reduce Nodes on a closed outline with a knot in the middle of its straight top side: the
# command takes the selected outline as its target, and a click on the target takes the straight
# knot out. (Ellipses and arcs are never reduced; corners at right angles stay.)
menus_reduce_nodes() {
    key Escape
    # The polyline shares its place on the tool box with the line, which the Line check made current.
    if J_PROBE button 17024 >/dev/null 2>&1; then click_button 17024; else pick_variant 17023 17024; fi
    click_outline -45 45 -35 45 -25 45 -25 35 -45 35
    key Return
    key Escape
    click_button 17020
    select_at -45 40
    expect_status '^1 objects selected'
    local before box
    before=$(menus_dump reduce-before)
    box=$(outline_box_at "$before" -45 35)
    boxes_near "$box" "-45 35 -25 45" || fail "the five-knot outline is not at -45, 35 to -25, 45: ${box:-none}"
    menu "$1" "$2"
    pause 0.5
    click_mm -25 40
    pause 1
    key Escape
    local after k0 k1
    after=$(menus_dump reduced)
    k0=$(dump_knots "$before")
    k1=$(dump_knots "$after")
    [ "$k1" = $((k0 - 1)) ] || fail "Reduce Nodes left $k1 knots of $k0, not one fewer (status \"$(status_text)\")"
    # The outline keeps its box.
    [ "$(outline_box_at "$after" -45 35)" = "$box" ] ||
        fail "the reduced outline's box is $(outline_box_at "$after" -45 35), not $box"
}

# Envelope on the stitched rectangle (20, 30 to 40, 40): the frame's top-right corner dragged up
# and to the right takes the rectangle's corner along.
menus_envelope() {
    key Escape
    click_button 17020
    drag_mm 15 45 45 25
    expect_status '^[0-9]+ objects selected'
    local before box0 right top
    before=$(menus_dump envelope-before)
    box0=$(outline_box_at "$before" 20 30)
    boxes_near "$box0" "20 30 40 40" || fail "the rectangle is not at 20, 30 to 40, 40: ${box0:-none}"
    read -r _ _ right top <<<"$box0"
    menu "$1" "$2"
    pause 0.5
    local x0 y0 x1 y1
    read -r x0 y0 < <(mm_point "$right" "$top")
    read -r x1 y1 < <(mm_point "$(awk -v x="$right" 'BEGIN { print x + 6 }')" "$(awk -v y="$top" 'BEGIN { print y + 7 }')")
    xdotool mousemove "$x0" "$y0"
    pause 0.5
    drag "$x0" "$y0" "$x1" "$y1"
    shot envelope >/dev/null
    key Return
    pause 1
    key Escape
    local after box
    after=$(menus_dump envelope)
    box=$(outline_box_at "$after" 20 30)
    boxes_near "$box" "$(awk -v b="$box0" 'BEGIN { split(b, p); print p[1], p[2], p[3] + 6, p[4] + 7 }')" ||
        fail "Envelope with the frame's corner dragged 6, 7 mm from $right, $top left the rectangle at ${box:-nothing} (status \"$(status_text)\")"
}

# Add to Selection on: a click adds the rectangle to the selected fill; off again: a click selects
# the one object. (One selected stitch object shows its order and name instead of the count.)
menus_add_to_selection() {
    key Escape
    click_button 17020
    select_at 0 20
    expect_status '^(1 objects selected|Order: )'
    menu "$1" "$2"
    click_mm 20 35
    expect_status '^2 objects selected'
    menu "$1" "$2"
    click_mm 20 35
    expect_status '^(1 objects selected|Order: )'
}

# Design Options with Inch chosen: the position pane counts inches (25.4 times as many pixels to
# its unit); with Millimetre chosen again, millimetres.
menus_design_options() {
    key Escape
    calibrate
    local mm=$MM_SX unit
    for unit in 1026 1025; do
        menu "$1" "$2"
        wait_dialog "Options"
        click_dialog_control "Options" "$unit"
        click_dialog_control "Options" 1
        wait_until 5 dialog_gone "Options" || fail "OK did not close the options"
        calibrate
        if [ "$unit" = 1026 ]; then
            near "$MM_SX" "$(awk -v s="$mm" 'BEGIN { print s * 25.4 }')" "$(awk -v s="$mm" 'BEGIN { print s }')" ||
                fail "with Inch chosen the position pane counts $MM_SX pixels to its unit, $mm to the millimetre before"
        else
            near "$MM_SX" "$mm" 0.1 || fail "with Millimetre chosen again the position pane counts $MM_SX pixels to its unit, not $mm"
        fi
    done
    menus_refit
}

# On this design, which has no picture, Color Reduction is grey; on a design with a picture of
# four colours it opens its window, and one colour applied leaves the picture one colour.
menus_color_reduction() {
    key Escape
    expect_menu_disabled "$1" "$2"
    local design=$J_DIR/picture.dud
    dud_with_background "$design" || fail "the design with a picture could not be written"
    menu "&File" "&Open..."
    file_dialog_enter "Open" "$design"
    wait_until 10 design_title_starts "picture (" || fail "the design with a picture did not open"
    [ "$(exported_colours menus-before)" = 4 ] || fail "the picture does not hold its four colours"
    menu "$1" "$2"
    wait_until 5 J_PROBE toolwindow "Image Color Reduction" >/dev/null ||
        fail "Color Reduction shows no Image Color Reduction window"
    reduce_to_one_colour menus-reduced
    close_color_reduction
}

# Whether the first two design windows (x y w h "title" lines) overlap.
windows_overlap() {
    awk 'NR <= 2 { x[NR] = $1; y[NR] = $2; w[NR] = $3; h[NR] = $4 }
        END { exit !(NR >= 2 && x[1] < x[2] + w[2] - 4 && x[2] < x[1] + w[1] - 4 && y[1] < y[2] + h[2] - 4 && y[2] < y[1] + h[1] - 4) }' "$1"
}

# The two design windows, cascaded so that they overlap: Tile puts them side by side, neither
# covering the other, sharing the design area.
menus_tile() {
    [ "$(J_PROBE children | wc -l)" = 2 ] || fail "not two design windows: $(J_PROBE children | tr '\n' ';')"
    menu "&Window" "&Cascade"
    pause 1
    J_PROBE children >"$J_DIR/cascaded.txt"
    windows_overlap "$J_DIR/cascaded.txt" || fail "the cascaded design windows do not overlap: $(tr '\n' ';' <"$J_DIR/cascaded.txt")"
    menu "$1" "$2"
    pause 1
    J_PROBE children >"$J_DIR/tiled.txt"
    ! windows_overlap "$J_DIR/tiled.txt" || fail "after Tile the design windows overlap: $(tr '\n' ';' <"$J_DIR/tiled.txt")"
    local cx cy cw ch
    read -r cx cy cw ch < <(J_PROBE client) || fail "no design area"
    awk -v a=$((cw * ch)) 'NR <= 2 { s += $3 * $4 } END { exit !(s > a * 0.9) }' "$J_DIR/tiled.txt" ||
        fail "after Tile the design windows cover less than the design area ($cw x $ch): $(tr '\n' ';' <"$J_DIR/tiled.txt")"
}

# The minimised design windows (x y w h "title" lines of the probe, as icons are low).
design_icons() { J_PROBE children | awk '$4 < 60'; }

# Both design windows minimised, the first icon restored: the second icon stays where it was, one
# place from the left; Arrange Icons moves it to the left end of the design area's bottom.
menus_arrange() {
    local cx cy cw ch icon x y w h
    read -r cx cy cw ch < <(J_PROBE client) || fail "no design area"
    # Each design window minimised with a click on the minimise box of its caption.
    local window
    for window in 1 2; do
        read -r x y _ < <(J_PROBE minbox) || fail "no minimise box on a design window: $(J_PROBE children | tr '\n' ';')"
        click_at "$x" "$y"
        pause 1
    done
    design_icons >"$J_DIR/icons.txt"
    shot icons >/dev/null
    [ "$(wc -l <"$J_DIR/icons.txt")" = 2 ] || fail "not two minimised design windows: $(J_PROBE children | tr '\n' ';')"
    # The leftmost icon restored with a double click on it.
    read -r x y w h _ < <(sort -n "$J_DIR/icons.txt" | head -1)
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click --repeat 2 --delay 100 1
    pause 1
    design_icons >"$J_DIR/icon-left.txt"
    [ "$(wc -l <"$J_DIR/icon-left.txt")" = 1 ] || fail "a double click did not restore the first icon: $(J_PROBE children | tr '\n' ';')"
    read -r x y w h _ <"$J_DIR/icon-left.txt"
    [ "$x" -gt $((cx + w / 2)) ] || fail "the second icon lies at the left end already: $(tr '\n' ';' <"$J_DIR/icon-left.txt")"
    menu "$1" "$2"
    pause 1
    design_icons >"$J_DIR/arranged.txt"
    read -r x y w h _ <"$J_DIR/arranged.txt"
    [ -n "${h:-}" ] && [ "$x" -le $((cx + 4)) ] && [ $((y + h)) -ge $((cy + ch - 4)) ] && [ $((y + h)) -le $((cy + ch + 4)) ] ||
        fail "after Arrange Icons the icon is not at the bottom left of the design area ($cx $cy $cw $ch): $(tr '\n' ';' <"$J_DIR/arranged.txt")"
}

# The About box names the program and its release, and OK closes it.
menus_about() {
    menu "$1" "$2"
    wait_dialog "About Zuvo"
    local text
    text=$(dialog_text "About Zuvo")
    grep -q '^1604 .*"Zuvo embroidery design"$' <<<"$text" || fail "the About box does not name the program: $text"
    grep -q '^1603 .*"Release' <<<"$text" || fail "the About box shows no release: $text"
    shot about >/dev/null
    key Return
    wait_until 5 no_dialog || fail "Enter did not close the About box"
}

j_menus() {
    start_program
    new_design
    calibrate
    fill_pentagon
    local entry popup item check status box
    for entry in "${MENU_ITEMS[@]}"; do
        IFS='|' read -r popup item check <<<"$entry"
        log "menu $popup > $item"
        "$check" "$popup" "$item"
        status=$(status_text)
        box=""
        if J_PROBE dialog >/dev/null 2>&1; then
            box=$(J_PROBE dialog | head -1 | sed 's/^dialog [-0-9]* [-0-9]* [0-9]* [0-9]* //')
            fail "the check of \"$popup > $item\" left the dialog $box open"
        fi
        printf '%s > %s\t%s\n' "$popup" "$item" "$status" >>"$J_DIR/menus.txt"
        program_running || fail "the program ended after \"$popup > $item\""
        J_PROBE alive >/dev/null || fail "the program does not answer after \"$popup > $item\""
    done
    log "$(cat "$J_DIR/menus.txt")"
}

title_stitches_differ() { [ -n "$(title_stitches)" ] && [ "$(title_stitches)" != "$1" ]; }

j_trim() {
    start_program
    new_design
    calibrate
    fill_pentagon
    local filled
    filled=$(title_stitches)
    key Escape
    click_button 17187
    expect_status '^Select a stitch object'
    # A click on the fill's stitches switches its trim (with its tie-offs in end mode 2); a second
    # click switches it back.
    click_mm 0 5
    wait_until 5 title_stitches_differ "$filled" || fail "the click left the design at $filled stitches"
    # Past the double-click time: two quick clicks on one place are a double click.
    pause 0.6
    click_mm 0 5
    wait_until 5 title_stitches_are "$filled" || fail "the second click gave $(title_stitches) stitches, not $filled"
    # Each switch is one step of Undo.
    menu "&Edit" "&Undo"
    wait_until 5 title_stitches_differ "$filled" || fail "Undo did not take back the second switch"
}

j_settings() {
    start_program
    new_design
    calibrate
    fill_pentagon
    local dense
    dense=$(title_stitches)
    key Escape
    # Tool box A's stitch-changing button shows the change-settings tool; a click on the fill's
    # stitches makes the fill its target and the bar shows the fill's own values.
    click_button 17318
    click_mm 0 5
    local x y w h
    read -r x y w h < <(bar_edit 16524)
    [ -n "${x:-}" ] || fail "the stitch bar shows no row spacing field for the fill"
    # Its own values applied: nothing to change.
    pointer_to_view
    key Return
    expect_status '^The values are unchanged' 5
    [ "$(title_stitches)" = "$dense" ] || fail "the unchanged values changed the fill to $(title_stitches) stitches"
    # Rows 1.00 apart typed into the bar and committed with Enter there.
    click_at $((x + w / 2)) $((y + h / 2))
    key End shift+Home
    type_text "1.00"
    key Return
    wait_until 20 title_stitches_below "$dense" ||
        fail "the typed row spacing left the fill at $(title_stitches) stitches of $dense (status \"$(status_text)\")"
    local sparse
    sparse=$(title_stitches)
    [ $((sparse * 2)) -lt "$dense" ] || fail "the fill has $sparse stitches with rows 1.00 apart, $dense before"
    key Escape
    menu "&Edit" "&Undo"
    wait_until 5 title_stitches_are "$dense" || fail "Undo gave $(title_stitches) stitches, not $dense"
}

j_points() {
    start_program
    new_design
    calibrate
    fill_pentagon
    local all
    all=$(title_stitches)
    click_button 17047
    expect_status '^Object 1: '
    # A band over the upper part of the fill, started beside it, selects its needle points there.
    drag_mm -25 25 25 10
    pause
    key Delete
    wait_until 10 title_stitches_below "$all" || fail "Delete left the design with $(title_stitches) stitches, as before"
    key ctrl+z
    wait_until 10 title_stitches_are "$all" || fail "Undo gave $(title_stitches) stitches, not the $all the fill had"
}

j_stitchtype() {
    start_program
    new_design
    calibrate
    fill_pentagon
    key Escape
    # The stitch-editing button of tool box A shows the change-settings tool at first; the change
    # of stitch type is one of its variants. A click on the fill's stitches makes it the target.
    pick_variant 17318 17316
    click_mm 0 5
    # The stitch bar shows the fill's tatami type; its type popup offers the other fill types.
    local tx ty
    read -r tx ty _ < <(J_PROBE button 17421) || fail "the stitch bar does not show the fill's tatami type"
    click_at "$tx" "$ty"
    wait_until 5 J_PROBE button 17422 || fail "the type button opened no popup of fill types"
    local px py
    read -r px py _ < <(J_PROBE button 17422)
    click_at "$px" "$py"
    wait_until 5 no_button 17421 || fail "the bar still shows the tatami type after the pick"
    click_mm 0 5
    key Return
    local saved=$J_DIR/stitchtype.dud
    menu "&File" "Save &As..."
    file_dialog_enter "Save" "$saved"
    [ -f "$saved" ] || fail "Save As wrote no file"
    dud_dump "$saved" >"$J_DIR/stitchtype.txt" || fail "the saved file does not read back"
    grep -q '^stitch 0 CStitch_Fill_FillBleeds ' "$J_DIR/stitchtype.txt" ||
        fail "the saved fill is not a fill with bleeds: $(grep '^stitch ' "$J_DIR/stitchtype.txt")"
    [ "$(grep -c '^stitch ' "$J_DIR/stitchtype.txt")" = 1 ] || fail "the change left more than one stitch object"
}

title_stitches_below() { [ "$(title_stitches)" -lt "$1" ] 2>/dev/null; }

j_pointkeys() {
    start_program
    new_design
    calibrate
    fill_pentagon
    local filled
    filled=$(title_stitches)
    key Escape
    click_button 17047
    # A click on the fill's stitches makes it the object edited (the needle point under the
    # pointer, if any, selected); End selects its last needle point.
    click_mm 0 5
    expect_status '^Object 1: '
    key End
    wait_until 5 last_point_selected || fail "End: the status reads \"$(status_text)\""
    key Delete
    wait_until 5 title_stitches_below "$filled" || fail "Delete left the design at $filled stitches"
    expect_status '^Object 1: .* 0 selected'
    menu "&Edit" "&Undo"
    wait_until 5 title_stitches_are "$filled" || fail "Undo gave $(title_stitches) stitches, not $filled"
}

# The point editor's status names the object's last needle point as the one selected.
last_point_selected() { [[ "$(status_text)" =~ ^Object\ 1:\ .*\ point\ ([0-9]+)/([0-9]+), ]] && [ "${BASH_REMATCH[1]}" = "${BASH_REMATCH[2]}" ]; }

# Chooses an item of the stitch point editor's popup by its letter, with a right click beside the
# pentagon.
point_popup() {
    local x y
    read -r x y < <(mm_point 30 -10)
    click_at "$x" "$y" 3
    wait_until 3 J_PROBE popup || fail "the right click opened no point popup"
    key "$1"
}

# The count bar of the numbers-and-sizes tool: its percentage field (16652).
count_bar_shown() { [ -n "$(bar_edit 16652)" ]; }

j_numsize() {
    start_program
    new_design
    calibrate
    fill_pentagon
    local filled
    filled=$(title_stitches)
    key Escape
    pick_variant 17318 17317
    # A click on the fill's stitches makes it the target: the count bar shows its stitch count.
    click_mm 0 5
    local x y w h
    wait_until 5 count_bar_shown || fail "no count bar after the numbers-and-sizes tool started"
    read -r x y w h < <(bar_edit 16652)
    click_at $((x + w / 2)) $((y + h / 2))
    key End shift+Home
    type_text "200"
    key Return
    wait_until 20 title_stitches_above $((filled * 3 / 2)) ||
        fail "200 % gave $(title_stitches) stitches, the fill had $filled"
    focus_frame
    menu "&Edit" "&Undo"
    wait_until 10 title_stitches_are "$filled" || fail "Undo gave $(title_stitches) stitches, not $filled"
}

j_pointclip() {
    start_program
    new_design
    calibrate
    fill_pentagon
    local all
    all=$(title_stitches)
    click_button 17047
    expect_status '^Object 1: '
    drag_mm -25 25 25 10
    pause
    point_popup t
    wait_until 10 title_stitches_below "$all" || fail "Cut left the design with $(title_stitches) stitches, as before"
    # The popup offers Paste only with a point selected: a band over the lower part selects some.
    drag_mm -25 2 25 -5
    pause
    point_popup p
    wait_until 10 title_stitches_are "$all" || fail "Paste gave $(title_stitches) stitches, not the $all the fill had"
}

# Holds a tool-box button until its variants pop up beside it and picks one of them, which takes
# the held button's place as the current tool.
pick_variant() {
    local held=$1 wanted=$2 x y
    # A program busy with the last step may let the probe's question time out: asked again.
    wait_until 10 J_PROBE button "$held" || fail "no button for command $held"
    read -r x y _ < <(J_PROBE button "$held") || fail "no button for command $held"
    xdotool mousemove "$x" "$y"
    pause 0.1
    xdotool mousedown 1
    sleep 1.2
    xdotool mouseup 1
    pause
    wait_until 5 J_PROBE button "$wanted" || fail "holding the button of $held popped up no $wanted"
    read -r x y _ < <(J_PROBE button "$wanted")
    click_at "$x" "$y"
    wait_until 5 button_pressed "$wanted" || fail "the picked $wanted is not the current tool"
    pointer_to_view
}
button_pressed() { [[ "$(J_PROBE button "$1" | cut -d' ' -f3)" =~ pressed|checked ]]; }

# The stitch objects of a saved design in sewing order, each by the left edge of its box (the
# pentagon's is left of the triangle's).
sewing_order() {
    dud_dump "$1" | awk '/^stitch / { for (i = 1; i < NF; i++) if ($i == "box") left[n++] = $(i + 1) }
        END { if (n == 2) print (left[0] < left[1] ? "pentagon triangle" : "triangle pentagon"); else print n " objects" }'
}

# Saves the design under a new name in the journey's folder and prints its path.
save_copy() {
    local path=$J_DIR/$1.dud
    menu "&File" "Save &As..."
    file_dialog_enter "Save" "$path"
    wait_until 10 test -f "$path" || fail "Save As wrote no $1.dud"
    pause
    printf '%s\n' "$path"
}

j_sequence() {
    start_program
    new_design
    calibrate
    # Two outlines, the pentagon and a triangle to its lower right. The screen points clicked later
    # are taken now: the status bar's origin moves when stitches are made.
    draw_pentagon
    click_button 17024
    click_outline 25 -25 40 -25 32 -12
    key Return
    local pent_edge pent_in tri_edge tri_in
    pent_edge=$(mm_point 0 20)
    pent_in=$(mm_point 0 5)
    tri_edge=$(mm_point 32 -25)
    tri_in=$(mm_point 32 -21)
    key Escape
    click_at $pent_edge
    click_button 17182
    key Return
    wait_until 20 title_has_stitches || fail "no stitches after the pentagon's fill"
    local one
    one=$(title_stitches)
    key Escape
    click_at $tri_edge
    click_button 17182
    key Return
    wait_until 20 title_stitches_differ "$one" || fail "the triangle's fill added no stitches"
    local first
    first=$(save_copy first)
    [ "$(sewing_order "$first")" = "pentagon triangle" ] || fail "the fills are sewn as \"$(sewing_order "$first")\""
    # Sewing Order: a click on one object's stitches and then on another's swaps them.
    click_button 17311
    expect_status '^Click the first of the two stitch objects'
    click_at $pent_in
    click_at $tri_in
    local swapped
    swapped=$(save_copy swapped)
    [ "$(sewing_order "$swapped")" = "triangle pentagon" ] ||
        fail "after Sewing Order the fills are sewn as \"$(sewing_order "$swapped")\""
    # One Undo puts the order back.
    menu "&Edit" "&Undo"
    local undone
    undone=$(save_copy undone)
    [ "$(sewing_order "$undone")" = "pentagon triangle" ] ||
        fail "after Undo the fills are sewn as \"$(sewing_order "$undone")\""
    # Sew After, the sewing-order button's variant: the pentagon clicked first moves to be sewn
    # right after the triangle.
    pick_variant 17311 17329
    expect_status '^Click the stitch object to move in the sewing sequence'
    click_at $pent_in
    click_at $tri_in
    local after
    after=$(save_copy after)
    [ "$(sewing_order "$after")" = "triangle pentagon" ] ||
        fail "after Sew After the fills are sewn as \"$(sewing_order "$after")\""
}

j_framemove() {
    start_program
    new_design
    calibrate
    fill_pentagon
    # Frame Move, the trim button's variant: each click in the design puts a frame move to that
    # place into the sewing sequence, one Undo step each.
    pick_variant 17187 17188
    click_mm 30 30
    click_mm -30 -30
    local two
    two=$(save_copy two)
    dud_dump "$two" | awk '{ print $2, $3 }' | grep -q '^1 CStitch_Special_FrmMv' &&
        dud_dump "$two" | awk '{ print $2, $3 }' | grep -q '^2 CStitch_Special_FrmMv' ||
        fail "the saved design does not sew two frame moves after the fill"
    menu "&Edit" "&Undo"
    [ "$(dud_dump "$(save_copy one)" | grep -c 'CStitch_Special_FrmMv')" = 1 ] ||
        fail "Undo did not take back the second frame move"
}

# The design's start and end points as a saved file holds them: "sx sy ex ey" (millimetres).
start_end_points() {
    dud_dump "$1" | awk '/^design / { for (i = 1; i < NF; i++) if ($i == "start") print $(i + 1), $(i + 2), $(i + 4), $(i + 5) }'
}

j_startend() {
    start_program
    new_design
    calibrate
    fill_pentagon
    key Escape
    # The tool is a variant of tool box A's stitch-editing button; its option bar offers the two
    # centres. The needle-point centre puts both points in the middle of the fill's stitches.
    pick_variant 17318 17333
    wait_until 5 J_PROBE button 17504 || fail "the start and end tool shows no option bar"
    click_button 17504
    local centred sx sy ex ey
    centred=$(save_copy centred)
    read -r sx sy ex ey < <(start_end_points "$centred")
    [ -n "$ey" ] || fail "the saved design holds no start and end points"
    [ "$sx $sy" = "$ex $ey" ] || fail "the needle-point centre gave start $sx $sy and end $ex $ey"
    local mx my
    read -r mx my < <(dud_dump "$centred" | awk '/^stitch 0 / { for (i = 1; i < NF; i++) if ($i == "box") print ($(i + 1) + $(i + 3)) / 2, ($(i + 2) + $(i + 4)) / 2 }')
    near "$sx" "$mx" 0.5 && near "$sy" "$my" 0.5 || fail "the needle-point centre gave $sx $sy, the fill's middle is $mx $my"
    # A click sets the start point, the next one the end point (the tool again: saving ended it).
    click_button 17333
    click_mm -30 30
    click_mm 30 -30
    read -r sx sy ex ey < <(start_end_points "$(save_copy clicked)")
    near "$(awk -v a="$ex" -v b="$sx" 'BEGIN { print a - b }')" 60 1 &&
        near "$(awk -v a="$ey" -v b="$sy" 'BEGIN { print a - b }')" -60 1 ||
        fail "start $sx $sy and end $ex $ey are not the two points clicked 60 mm apart"
}

# --- Entry and exit points --------------------------------------------------------------------------

# The entry and exit point of the first stitch object of a saved design: "ex ey xx xy".
entry_exit_points() {
    dud_dump "$1" | awk '/^stitch 0 / { for (i = 1; i < NF; i++) { if ($i == "entry") e = $(i + 1) " " $(i + 2); if ($i == "exit") x = $(i + 1) " " $(i + 2) } print e, x }'
}

j_entryexit() {
    start_program
    new_design
    calibrate
    fill_pentagon
    key Escape
    local before ex ey xx xy w h
    before=$(save_copy before)
    read -r ex ey xx xy < <(entry_exit_points "$before")
    [ -n "$xy" ] || fail "the saved design holds no entry and exit points"
    read -r w h < <(dud_dump "$before" | awk '/^design / { print $2, $3 }')
    # The position pane measures from the design's centre; the file from its lower left corner.
    local rx ry
    rx=$(awk -v a="$ex" -v w="$w" 'BEGIN { print a - w / 2 }')
    ry=$(awk -v a="$ey" -v h="$h" 'BEGIN { print a - h / 2 }')
    # The tool is a variant of tool box A's stitch-editing button; a click on the fill's stitches
    # takes it and shows its entry and exit markers.
    pick_variant 17318 17315
    click_mm 0 5
    local from to
    from=$(mm_point "$rx" "$ry")
    to=$(mm_point -12 3)
    # shellcheck disable=SC2086
    drag $from $to
    shot dragged >/dev/null
    local moved
    moved=$(save_copy unchanged)
    [ "$(entry_exit_points "$moved")" = "$ex $ey $xx $xy" ] || fail "a drag without Enter changed the entry point"
    # Saving ended the tool: again, then Enter makes the fill again from the new entry point.
    click_button 17315
    click_mm 0 5
    # shellcheck disable=SC2086
    drag $from $to
    key Return
    pause 1
    local after ax ay
    after=$(save_copy after)
    read -r ax ay _ < <(entry_exit_points "$after")
    near "$ax" "$(awk -v w="$w" 'BEGIN { print w / 2 - 12 }')" 0.5 &&
        near "$ay" "$(awk -v h="$h" 'BEGIN { print h / 2 + 3 }')" 0.5 ||
        fail "the entry point is at $ax $ay after the drag to -12, 3 and Enter (it was $ex $ey)"
    # One undo step takes the move back.
    menu "&Edit" "&Undo"
    pause 1
    local undone
    undone=$(save_copy undone)
    [ "$(entry_exit_points "$undone")" = "$ex $ey $xx $xy" ] ||
        fail "Undo left the entry and exit at $(entry_exit_points "$undone"), not $ex $ey $xx $xy"
}

# --- Guide-line editing ------------------------------------------------------------------------------

# A stitch bar button's popup and the button picked on it.
pick_on_stitch_bar() {
    local x y
    read -r x y _ < <(J_PROBE button "$1") || fail "the stitch bar shows no button $1"
    click_at "$x" "$y"
    wait_until 5 J_PROBE button "$2" || fail "the button $1 opened no popup offering $2"
    read -r x y _ < <(J_PROBE button "$2")
    click_at "$x" "$y"
    wait_until 5 no_button "$1" || fail "the stitch bar still shows $1 after $2 was picked"
}

stitch_hash() { dud_dump "$1" | awk '/^stitch 0 / { for (i = 1; i < NF; i++) if ($i == "hash") print $(i + 1) }'; }

# --- The current motif: the motif stitches sew the motif file the "Motif" entry names -----------
j_motiffill() {
    local motif=$J_DIR/zigzag.mtf
    "$J_BUILD/Zuvo/dudtool.exe" motif "$motif" || fail "dudtool wrote no motif file"
    wine reg add 'HKLM\Software\Zaravaz\ZuvoData\Path' /v Motif /d "Z:$(printf '%s' "$motif" | tr / '\\')" /f \
        >/dev/null 2>&1 || fail "the Motif entry cannot be set"
    start_program
    new_design
    calibrate
    draw_pentagon
    select_at 0 20
    expect_status '^1 objects selected'
    # The stitch bar's group popup gives the special group, whose one type is the motif line (the
    # bar offers no motif fill): it sews the current motif along the outline.
    pick_on_stitch_bar 17420 17454
    J_PROBE button 17438 >/dev/null 2>&1 || fail "the special group's bar does not show the motif line"
    select_at 0 20
    click_button 17182
    pointer_to_view
    key Return
    wait_until 20 title_has_stitches || fail "no motif stitches after Enter (status \"$(status_text)\")"
    local saved
    saved=$(save_copy motiffill)
    dud_dump "$saved" >"$J_DIR/motiffill.txt" || fail "the saved design does not read back"
    grep -q '^stitch 0 CStitch_Line_Motif ' "$J_DIR/motiffill.txt" ||
        fail "the saved object is no motif line: $(grep '^stitch ' "$J_DIR/motiffill.txt")"
    key Escape
    pause 1
    shot_frame motiffill >/dev/null
}
# -------------------------------------------------------------------------------------------------

j_guidelines() {
    start_program
    new_design
    calibrate
    # Two lines 20 mm apart, the rails; the screen points clicked later are taken now (the status
    # bar's origin moves when stitches are made).
    local onA onB
    onA=$(mm_point 5 10)
    onB=$(mm_point 8 -10)
    click_button 17024
    click_mm -20 10
    click_mm 20 10
    key Return
    click_button 17024
    click_mm -20 -10
    click_mm 20 -10
    key Return
    key Escape
    drag_mm -30 20 30 -20
    expect_status '^2 objects selected'
    # The stitch bar's group popup gives the radial group, its type popup the two-line type; the
    # radial command proposes two guide lines between the lines' ends.
    pick_on_stitch_bar 17420 17427
    pick_on_stitch_bar 17428 17429
    key Escape
    drag_mm -30 20 30 -20
    click_button 17182
    pointer_to_view
    key Return
    pause
    key Return
    wait_until 20 title_has_stitches || fail "no radial stitches after Enter (status \"$(status_text)\")"
    local before
    before=$(save_copy radial)
    dud_dump "$before" | grep -q '^stitch 0 CStitch_Radial_2Lines ' || fail "the object made is no two-line radial object"
    # The guide-line editing, a variant of tool box A's stitch-editing button; Page Down brings the
    # radial object to it. A click on each line adds a guide line, Enter makes the object again.
    key Escape
    pick_variant 17318 17324
    key Next
    pause
    click_at $onA
    click_at $onB
    pointer_to_view
    key Return
    pause 1
    local after
    after=$(save_copy edited)
    dud_dump "$after" | grep -q '^stitch 0 CStitch_Radial_2Lines ' || fail "the edited object is no two-line radial object"
    [ "$(grep -c '^stitch ' < <(dud_dump "$after"))" = 1 ] || fail "the edit left more than one stitch object"
    [ "$(stitch_hash "$after")" != "$(stitch_hash "$before")" ] || fail "the added guide line left the stitches as they were"
    focus_frame
    menu "&Edit" "&Undo"
    pause 1
    [ "$(stitch_hash "$(save_copy undone)")" = "$(stitch_hash "$before")" ] || fail "one Undo did not bring back the stitches of before"
}

# --- Needle point deletion and insertion ---------------------------------------------------------

# The stitch objects of a saved design and the needle points of the first: "objects points".
saved_points() {
    dud_dump "$1" | awk '/^stitch / { if (n++ == 0) for (i = 1; i < NF; i++) if ($i == "points") p = $(i + 1) }
        END { print n + 0, p + 0 }'
}

# Adds the object under a design point (millimetres) to the selection: a click with Options > Add
# to Selection on, which is then switched off again.
add_to_selection_at() {
    menu "&Options" "&Add to Selection"
    click_mm "$1" "$2"
    menu "&Options" "&Add to Selection"
}

j_needlepoints() {
    start_program
    new_design
    calibrate
    fill_pentagon
    local all full objects points
    all=$(title_stitches)
    full=$(save_copy full)
    read -r objects points < <(saved_points "$full")
    [ "$objects" = 1 ] || fail "the filled pentagon was saved as $objects stitch objects"
    # A small square inside the pentagon; the fill's stitches and the square selected.
    key Escape
    click_button 17024
    click_outline -5 12 5 12 5 4 -5 4
    key Return
    # The square by a band around it, then the fill's stitches added with a click (the status bar
    # shows the one stitch object selected).
    key Escape
    drag_mm -7 14 7 2
    expect_status '^1 objects selected'
    add_to_selection_at 0 -8
    expect_status '^Order: 1, '
    # Delete Needle Points takes out the fill's points inside the square, and only those.
    click_button 17312
    wait_until 10 title_stitches_below "$all" || fail "Delete Needle Points left $(title_stitches) stitches, $all before"
    local thinned left
    thinned=$(save_copy thinned)
    read -r objects left < <(saved_points "$thinned")
    [ "$objects" = 1 ] || fail "after Delete Needle Points the design holds $objects stitch objects"
    [ "$left" -lt "$points" ] && [ $((left * 2)) -gt "$points" ] ||
        fail "the fill has $left needle points after the deletion inside the square, $points before"
    menu "&Edit" "&Undo"
    wait_until 5 title_stitches_are "$all" || fail "Undo gave $(title_stitches) stitches, not $all"
    [ "$(stitch_hash "$(save_copy undone)")" = "$(stitch_hash "$full")" ] ||
        fail "one Undo did not bring back the fill's needle points"
    # Insert Needle Points with a square away from the fill: no stitch crosses it.
    key Escape
    click_button 17024
    click_outline 30 40 40 40 40 30 30 30
    key Return
    key Escape
    drag_mm 28 42 42 28
    add_to_selection_at 0 -8
    expect_status '^Order: 1, '
    click_button 17327
    expect_status '^No Stitch Point Added' 5
    [ "$(title_stitches)" = "$all" ] || fail "the refused insertion changed the stitches to $(title_stitches)"
    # A line across the fill's rows: its stitches get needle points where they cross it.
    key Escape
    click_button 17024
    click_mm 3 25
    click_mm 3 -20
    key Return
    key Escape
    drag_mm 1 27 5 -22
    add_to_selection_at 0 -8
    expect_status '^Order: 1, '
    click_button 17327
    wait_until 10 title_stitches_above "$all" || fail "Insert Needle Points on a line across the fill left $(title_stitches) stitches"
}

# --- The settings sheet ----------------------------------------------------------------------------

# A control of the settings sheet: "x y w h text" of the visible control with that id.
sheet_control() {
    dialog_text "Stitch Settings" | awk -v id="$1" '$1 == id { $1 = ""; $2 = ""; sub(/^  /, ""); print; exit }'
}

# The sheet's page chosen by its tab: a click on the first tab, then Right as often as asked.
sheet_page() {
    local x y w h
    read -r x y w h _ < <(dialog_text "Stitch Settings" | awk '$2 == "SysTabControl32" { print $3, $4, $5, $6; exit }')
    [ -n "${x:-}" ] || fail "the settings sheet shows no tabs"
    click_at $((x + 15)) $((y + 10))
    local i
    for ((i = 0; i < $1; i++)); do key Right; done
    pause 0.5
}

j_settingssheet() {
    start_program
    new_design
    calibrate
    # A fill with the factory row spacing, taken back.
    fill_pentagon
    local dense
    dense=$(title_stitches)
    focus_frame
    key ctrl+z
    wait_until 5 title_stitches_are 0 || fail "Ctrl+Z left $(title_stitches) stitches"
    # From the menu: the sheet with its set box, Save and Reset beside OK; Esc closes it.
    menu "&Options" "S&titch Settings..."
    wait_dialog "Stitch Settings"
    local id
    for id in 1888 1889 1235 1798; do
        [ -n "$(sheet_control $id)" ] || fail "the settings sheet has no control $id"
    done
    [[ "$(sheet_control 1798)" == *'"12.00"' ]] || fail "the General page shows no maximum stitch length 12.00 ($(sheet_control 1798))"
    shot_dialog "Stitch Settings" settingssheet-general >/dev/null
    key Escape
    wait_until 5 dialog_gone "Stitch Settings" || fail "Esc did not close the settings sheet"

    # From the main tool box: a row spacing of 0.80 on the Fill page, and OK.
    click_button 17004
    wait_dialog "Stitch Settings"
    sheet_page 1
    [[ "$(sheet_control 1821)" == *'"0.20"' ]] || fail "the Fill page shows no row spacing 0.20 ($(sheet_control 1821))"
    shot_dialog "Stitch Settings" settingssheet-fill >/dev/null
    set_dialog_field "Stitch Settings" 1821 0.8
    click_dialog_control "Stitch Settings" 1
    wait_until 5 dialog_gone "Stitch Settings" || fail "OK did not close the settings sheet"
    local spacing
    spacing=$(J_PROBE edits 2>/dev/null | awk '$1 == 16524 { print $6; exit }')
    [ "$spacing" = '"0.80"' ] || fail "the stitch bar shows the row spacing $spacing after OK, not 0.80"
    # The next fill of the outline takes it: rows four times as far apart.
    select_at 0 20
    click_button 17182
    expect_status 'entry point' 5
    key Return
    wait_until 20 title_has_stitches || fail "no stitches after Enter with the sheet's row spacing"
    local sparse
    sparse=$(title_stitches)
    [ $((sparse * 2)) -lt "$dense" ] || fail "the fill has $sparse stitches with rows 0.80 apart, $dense with 0.20"

    # A set saved under a new name is listed when the sheet opens again. The program keeps its sets
    # in the Setting data folder (the journey's own).
    local sets=$J_DIR/program/Data/Setting
    menu "&Options" "S&titch Settings..."
    wait_dialog "Stitch Settings"
    set_dialog_field "Stitch Settings" 1888 Journey
    click_dialog_control "Stitch Settings" 1889
    pause 0.5
    click_dialog_control "Stitch Settings" 2
    wait_until 5 dialog_gone "Stitch Settings" || fail "Cancel did not close the settings sheet"
    [ -s "$sets/Journey.set" ] || fail "Save wrote no Journey.set into $sets"
    menu "&Options" "S&titch Settings..."
    wait_dialog "Stitch Settings"
    # The list, sorted: Default, Journey, On File; the entry after the current one is the new set.
    [[ "$(sheet_control 1888)" == *'"Default"' ]] || fail "the set box does not show the current set Default ($(sheet_control 1888))"
    click_dialog_control "Stitch Settings" 1888
    key Down
    pause 0.5
    [[ "$(sheet_control 1888)" == *'"Journey"' ]] || fail "the set box does not list Journey after Default ($(sheet_control 1888))"
    shot_dialog "Stitch Settings" settingssheet-sets >/dev/null
    key Escape
    wait_until 5 dialog_gone "Stitch Settings" || fail "Esc did not close the settings sheet"
}

# --- The runner -----------------------------------------------------------------------------------

usage() {
    awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"
}

run_one() {
    local name=$1
    # shellcheck source=scripts/journeylib.sh
    source "$root/scripts/journeylib.sh"
    trap 'stop_program quiet; probe_serve_stop' EXIT
    probe_serve_start
    # A check that fails inside a command substitution ends the journey through this signal.
    J_MAIN=$BASHPID
    trap 'exit 1' USR1
    if [ -n "${ZUVO_JOURNEY_TRACE:-}" ]; then
        exec 7>>"$J_DIR/trace.log"
        BASH_XTRACEFD=7
        # Each step with the time it started, to see where a journey's time goes.
        PS4='+ ${EPOCHREALTIME} '
        set -x
    fi
    "j_$name" || return
    # The last check passed: the program must still answer, end on File > Exit and leave a clean
    # log.
    stop_program
}

# --- Pattern fill from the current fill pattern ------------------------------------------------

# Gives the "Pattern" data-folder entry a path (read by the program at its start).
set_pattern_entry() {
    wine reg add 'HKLM\Software\Zaravaz\ZuvoData\Path' /v Pattern /d "Z:$(printf '%s' "$1" | tr / '\\')" /f \
        >/dev/null 2>&1 || fail "the Pattern entry cannot be set"
}

# The pentagon, given the fill group's pattern-fill type on the stitch bar, then the stitch button
# and Enter. The callers wait for what Enter brings (stitches, a refusal, the editor).
pattern_fill_pentagon() {
    draw_pentagon
    select_at 0 20
    pick_on_stitch_bar 17421 17425
    select_at 0 20
    click_button 17182
    key Return
}

j_patternfill() {
    # A pattern file of our writer (a 4 x 3 mm tile, lines 0.5 mm apart, three needles a line)
    # named by the entry: the fill takes that pattern.
    local pat=$J_DIR/tile.pat
    "$J_BUILD/Zuvo/dudtool.exe" pattern "$pat" || fail "dudtool wrote no pattern file"
    set_pattern_entry "$pat"
    start_program
    new_design
    calibrate
    pattern_fill_pentagon
    wait_until 20 title_has_stitches || fail "no pattern fill after Enter (status \"$(status_text)\")"
    local saved
    saved=$(save_copy patternfill)
    dud_dump "$saved" >"$J_DIR/patternfill.txt" || fail "the saved design does not read back"
    grep -q '^stitch 0 CStitch_Fill_PatternFill ' "$J_DIR/patternfill.txt" ||
        fail "the object made is no pattern fill: $(grep '^stitch ' "$J_DIR/patternfill.txt")"
    grep -q '^pattern 4.00 3.00 0.50 needles 3$' "$J_DIR/patternfill.txt" ||
        fail "the fill does not hold the file's pattern: $(grep '^pattern ' "$J_DIR/patternfill.txt")"
    shot_frame patternfill >/dev/null
    stop_program

    # No pattern file: the entry falls back to a folder, the pattern fill makes nothing.
    rm -f "$pat"
    start_program
    new_design
    calibrate
    pattern_fill_pentagon
    expect_status 'No pattern or Invalid pattern'
    title_stitches_are 0 || fail "a pattern fill was made without a pattern file ($(title_stitches) stitches)"
}

# --- The library dialogs --------------------------------------------------------------------------
# A library dialog's control (the placeholder ids of its template) as x y w h on the screen.
library_control() {
    dialog_text "$1" | awk -v id="$2" '$1 == id { print $3, $4, $5, $6; exit }'
}

j_libraries() {
    # The entry names a damaged pattern file, so the program starts without a current pattern; its
    # folder also holds a pattern file of our writer, which the user applies.
    mkdir -p "$J_DIR/patterns"
    printf 'not a pattern' >"$J_DIR/patterns/a.pat"
    "$J_BUILD/Zuvo/dudtool.exe" pattern "$J_DIR/patterns/tile.pat" || fail "dudtool wrote no pattern file"
    set_pattern_entry "$J_DIR/patterns/a.pat"
    start_program

    menu Options "Emblem Library..."
    wait_until 10 J_PROBE wait "Emblem Library" 1 || fail "Options > Emblem Library opened no dialog"
    pause 1
    shot_dialog "Emblem Library" emblem-library >/dev/null
    key Escape
    wait_until 5 J_PROBE gone "Emblem Library" 1 || fail "Esc does not hide the Emblem Library"

    menu Options "Pattern Library..."
    wait_dialog "Pattern Library"
    pause 1
    local x y w h
    read -r x y w h < <(library_control "Pattern Library" 1598)
    [ -n "${x:-}" ] || fail "the Pattern Library shows no thumbnail list"
    # The tiles: the parent folder and tile.pat (the damaged a.pat is dropped when drawn).
    click_at $((x + 2 + 5 + 85 + 30)) $((y + 2 + 5 + 30))
    pause 1
    shot_dialog "Pattern Library" pattern-library >/dev/null
    click_dialog_control "Pattern Library" 1499
    pause 1
    key Escape
    wait_until 5 J_PROBE gone "Pattern Library" 1 || fail "Esc does not hide the Pattern Library"

    new_design
    calibrate
    pattern_fill_pentagon
    # Without the applied pattern there would be none to sew.
    wait_until 20 title_has_stitches || fail "no pattern fill after Apply (status \"$(status_text)\")"
    local saved
    saved=$(save_copy libraries)
    dud_dump "$saved" >"$J_DIR/libraries.txt" || fail "the saved design does not read back"
    grep -q '^pattern 4.00 3.00 0.50 needles 3$' "$J_DIR/libraries.txt" ||
        fail "the fill does not hold the applied pattern: $(grep '^pattern ' "$J_DIR/libraries.txt")"

    # No current motif: the motif line opens the Motif Library.
    select_at 0 20
    pick_on_stitch_bar 17420 17454
    select_at 0 20
    click_button 17182
    pointer_to_view
    key Return
    wait_until 10 J_PROBE wait "Motif Library" 1 || fail "a motif line without a motif opened no Motif Library"
    pause 1
    shot_dialog "Motif Library" motif-library >/dev/null
    # A click in its list gives it the keyboard; Esc hides it.
    read -r x y w h < <(library_control "Motif Library" 1598)
    [ -n "${x:-}" ] || fail "the Motif Library shows no thumbnail list"
    click_at $((x + w / 2)) $((y + h - 20))
    key Escape
    wait_until 5 J_PROBE gone "Motif Library" 1 || fail "Esc does not hide the Motif Library"
    menu Options "Motif Library..."
    wait_until 10 J_PROBE wait "Motif Library" 1 || fail "Options > Motif Library opened no dialog"
    key Escape

}

# --- The Motif Library's Esc, close button and Alt+F4 act on it alone -------------------------------
# Clicks the close box of a window's caption as Wine draws it (x y w h: its screen rectangle).
click_close_box() { click_at $(($1 + $3 - 14)) $(($2 + 12)); }

library_in_front() { J_PROBE foreground 2>/dev/null | grep -q '^#32770 "Motif Library"$'; }

# The design is still open, unchanged in name, and the program asks nothing.
design_stays() {
    program_running || fail "the program ended ($1)"
    J_PROBE alive >/dev/null 2>&1 || fail "the program does not answer ($1)"
    ! J_PROBE dialog "Zuvo" >/dev/null 2>&1 || fail "the program asks \"$(dialog_text "Zuvo" | tail -n +2 | tr '\n' ' ')\" ($1)"
    [[ "$(design_title)" == Design1* ]] || fail "the design window is gone ($1): \"$(design_title)\""
}

j_libclose() {
    # Without a window manager no window has a caption: Wine draws them itself, with their close
    # boxes, as a window manager would.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1 ||
        fail "Wine's own captions cannot be set"
    start_program
    new_design
    calibrate
    # A changed design: closing the program would ask to save it.
    draw_pentagon
    # A motif line without a current motif opens the Motif Library in front, with the keyboard.
    select_at 0 20
    pick_on_stitch_bar 17420 17454
    select_at 0 20
    click_button 17182
    wait_until 10 J_PROBE wait "Motif Library" 1 || fail "a motif line without a motif opened no Motif Library"
    wait_until 5 library_in_front || fail "the Motif Library is not in front: $(J_PROBE foreground)"
    shot libclose-open >/dev/null
    key Escape
    wait_until 5 J_PROBE gone "Motif Library" 1 || fail "Esc does not hide the Motif Library"
    design_stays "after Esc on the Motif Library"

    # Its caption's close box closes it.
    menu Options "Motif Library..."
    local x y w h
    read -r x y w h _ < <(J_PROBE wait "Motif Library" 10) || fail "Options > Motif Library opened no dialog"
    wait_until 5 library_in_front || fail "the Motif Library is not in front: $(J_PROBE foreground)"
    click_close_box "$x" "$y" "$w" "$h"
    wait_until 5 J_PROBE gone "Motif Library" 1 || fail "the close box does not close the Motif Library"
    design_stays "after the Motif Library's close box"

    # Alt+F4 closes the Motif Library alone.
    focus_frame
    select_at 0 20
    click_button 17182
    wait_until 10 J_PROBE wait "Motif Library" 1 || fail "the motif line opened no Motif Library again"
    wait_until 5 library_in_front || fail "the Motif Library is not in front: $(J_PROBE foreground)"
    key alt+F4
    wait_until 5 J_PROBE gone "Motif Library" 1 || fail "Alt+F4 does not close the Motif Library"
    pause 1
    design_stays "after Alt+F4 on the Motif Library"
}

# --- The message pane tells the present state -------------------------------------------------------
j_statusstale() {
    start_program
    new_design
    calibrate
    # The selection tool's count, then an outline drawn: it is selected and counted.
    select_at 40 40
    expect_status '^0 objects selected, 0 stitches selected$' 5
    draw_pentagon
    pause 1
    expect_status '^1 objects selected, 0 stitches selected$' 5
    shot statusstale-drawn >/dev/null

    # A fill, picked with the change-settings tool and given rows 1.00 apart: the pane shows the
    # regenerated fill's stitch count, the one the design window's title shows.
    fill_pentagon_selected
    key Escape
    click_button 17318
    click_mm 0 5
    local x y w h dense
    dense=$(title_stitches)
    read -r x y w h < <(bar_edit 16524)
    [ -n "${x:-}" ] || fail "the stitch bar shows no row spacing field for the fill"
    click_at $((x + w / 2)) $((y + h / 2))
    key End shift+Home
    type_text "1.00"
    key Return
    wait_until 20 title_stitches_below "$dense" ||
        fail "the typed row spacing left the fill at $(title_stitches) stitches of $dense"
    local sparse
    sparse=$(title_stitches)
    expect_status "Stitches: $sparse, " 5

    # Play: a step forward shows the played position; leaving play takes it away.
    key Escape
    select_at 40 40
    click_button 17350
    wait_dialog "Play" || fail "the play button opened no play window"
    wait_until 10 status_matches '^Order : 1, ' || fail "play shows no played position: \"$(status_text)\""
    focus_frame
    pointer_to_view
    key Escape
    wait_until 5 dialog_gone "Play" || fail "Esc did not leave play"
    pause 1
    local text
    text=$(status_text)
    [[ "$text" != *"Order :"* ]] || fail "after play the message pane still shows \"$text\""
}

# --- The Pattern Editor ---------------------------------------------------------------------------
j_pateditor() {
    # The entry names a damaged pattern file, so the program starts without a current pattern; its
    # folder holds a pattern file of our writer (4 x 3 mm, lines 0.5 mm apart, three needles a line).
    mkdir -p "$J_DIR/patterns"
    printf 'not a pattern' >"$J_DIR/patterns/a.pat"
    "$J_BUILD/Zuvo/dudtool.exe" pattern "$J_DIR/patterns/tile.pat" || fail "dudtool wrote no pattern file"
    set_pattern_entry "$J_DIR/patterns/a.pat"
    start_program
    new_design
    calibrate
    pattern_fill_pentagon
    expect_status 'No pattern or Invalid pattern'
    wait_dialog "Pattern Editor"
    title_stitches_are 0 || fail "a pattern fill was made without a pattern ($(title_stitches) stitches)"
    # The editor shows the folder's readable pattern with its measures in the caption.
    editor_caption_has 'tile (4.00 x 3.00  0.50)' ||
        fail "the editor does not show tile.pat: $(dialog_text "Pattern Editor" | head -1)"
    pause 1
    shot_dialog "Pattern Editor" pattern-editor >/dev/null
    # The tile made 6 mm wide with the list's Size command (the right button on its tile, S), in the
    # New Pattern dialog: the caption shows the new measures.
    local x y w h
    read -r x y w h < <(library_control "Pattern Editor" 1577)
    [ -n "${x:-}" ] || fail "the Pattern Editor shows no pattern list"
    xdotool mousemove $((x + w / 2)) $((y + 30)) click 3
    pause 1
    key s
    wait_dialog "New Pattern"
    key ctrl+a
    type_text 6
    key Tab
    key Return
    wait_until 10 dialog_gone "New Pattern" || fail "the New Pattern dialog did not close"
    wait_until 5 editor_caption_has 'tile (6.00 x 3.00  0.50)' ||
        fail "the resized tile is not shown: $(dialog_text "Pattern Editor" | head -1)"
    shot_dialog "Pattern Editor" pattern-editor-resized >/dev/null
    # The design frame's lock button shows the tile as a tiled preview (a picture to look at), and
    # a second click unlocks it.
    click_dialog_control "Pattern Editor" 106
    pause 1
    shot_dialog "Pattern Editor" pattern-editor-locked >/dev/null
    click_dialog_control "Pattern Editor" 106
    pause 0.5
    click_dialog_control "Pattern Editor" 4101
    pause 1
    # Closed with Alt+F4 (it lies over the design): the resized tile is not saved.
    xdotool mousemove $((x + w / 2)) $((y + 30)) click 1
    pause 0.5
    key alt+F4
    # The list asks whether to save the changed tile: No.
    wait_dialog "Zuvo"
    dialog_text "Zuvo" | grep -q '^[0-9]* Button .*"&No"$' || fail "the question has no No button: $(dialog_text "Zuvo" | tr '\n' ';')"
    key n
    wait_until 10 dialog_gone "Pattern Editor" || fail "Alt+F4 and No did not close the Pattern Editor"
    [ -f "$J_DIR/patterns/tile.pat" ] || fail "the pattern file went away"
    # The next pattern fill sews the applied pattern.
    focus_frame
    select_at 0 20
    click_button 17182
    key Return
    wait_until 20 title_has_stitches || fail "no pattern fill after Apply (status \"$(status_text)\")"
    local saved
    saved=$(save_copy pateditor)
    dud_dump "$saved" >"$J_DIR/pateditor.txt" || fail "the saved design does not read back"
    grep -q '^pattern 6.00 3.00 0.50 needles 3$' "$J_DIR/pateditor.txt" ||
        fail "the fill does not hold the edited pattern: $(grep '^pattern ' "$J_DIR/pateditor.txt")"
}
editor_caption_has() { dialog_text "Pattern Editor" | head -1 | grep -qF "$1"; }
# --- Journey patlist: the Pattern Editor's pattern list and design frame ----------------------------
# The screen position of tile i's picture in the editor's pattern list (control 1577).
patlist_tile() {
    local i=$1 line x y w h
    line=$(dialog_text "Pattern Editor" | awk '$1 == 1577 { print; exit }')
    [ -n "$line" ] || fail "the Pattern Editor shows no pattern list"
    read -r _ _ x y w h _ <<<"$line"
    echo $((x + w / 2)) $((y + 2 + 93 * i + 8 + 30))
}

patlist_caption() { dialog_text "Pattern Editor" | head -1; }

j_patlist() {
    # The entry names a damaged file, so the editor opens from a pattern fill; the folder holds two
    # readable patterns, listed by name: brick.pat, then tile.pat.
    mkdir -p "$J_DIR/patterns"
    printf 'not a pattern' >"$J_DIR/patterns/a.pat"
    "$J_BUILD/Zuvo/dudtool.exe" pattern "$J_DIR/patterns/tile.pat" || fail "dudtool wrote no pattern file"
    cp "$J_DIR/patterns/tile.pat" "$J_DIR/patterns/brick.pat"
    set_pattern_entry "$J_DIR/patterns/a.pat"
    start_program
    new_design
    calibrate
    pattern_fill_pentagon
    wait_dialog "Pattern Editor"
    patlist_caption | grep -q 'brick (4.00 x 3.00  0.50)' || fail "the first pattern is not shown: $(patlist_caption)"
    # A click on the second tile shows it.
    local at
    at=$(patlist_tile 1)
    click_at $at
    wait_until 5 editor_caption_has 'tile (4.00' || fail "the click did not show tile.pat: $(patlist_caption)"
    # Its menu saves it under a new name; the editor shows it under that name.
    click_at $at 3
    wait_until 3 J_PROBE popup || fail "the right click opened no menu"
    xdotool key a
    file_dialog_enter "Save" "$J_DIR/patterns/copy.pat"
    wait_until 5 test -s "$J_DIR/patterns/copy.pat" || fail "Save Pattern As wrote no copy.pat"
    wait_until 5 editor_caption_has 'copy (4.00 x 3.00  0.50)' || fail "the caption does not name copy.pat: $(patlist_caption)"
    # The rulers button hides both rulers.
    [ "$(dialog_text "Pattern Editor" | grep -c RulerBarWindow32)" = 2 ] || fail "the frame shows no rulers"
    click_dialog_control "Pattern Editor" 105
    pause 0.5
    [ "$(dialog_text "Pattern Editor" | grep -c RulerBarWindow32)" = 0 ] || fail "the rulers button left the rulers"
    shot_dialog "Pattern Editor" pattern-list >/dev/null
}

# --- A new user's first hour ----------------------------------------------------------------------

# A path as the program takes it: drive Z: is the root.
win_path() { printf 'Z:%s' "$1" | tr / '\\'; }

j_fillclip() {
    start_program
    new_design
    calibrate
    draw_pentagon
    # A point on the fill's stitches, taken before the stitches move the status bar's origin.
    local inside
    inside=$(mm_point 0 5)
    fill_pentagon_selected
    local all
    all=$(title_stitches)
    key Escape
    click_at $inside
    expect_status "Tatami Fill" 3
    # Copy leaves the clipboard holding the fill: Paste is offered and puts a second one where the
    # click puts it.
    key ctrl+c
    expect_menu_enabled "&Edit" "&Paste"
    key ctrl+v
    click_mm -30 -30
    wait_until 10 title_stitches_are $((all * 2)) || fail "the pasted fill gave $(title_stitches) stitches, not $((all * 2))"
    key ctrl+z
    wait_until 10 title_stitches_are "$all" || fail "Undo left $(title_stitches) stitches, not $all"
    # Cut takes the fill away and keeps it for Paste.
    key Escape
    click_at $inside
    expect_status "Tatami Fill" 3
    menu "&Edit" "Cu&t"
    wait_until 10 title_stitches_are 0 || fail "Cut left $(title_stitches) stitches"
    expect_menu_enabled "&Edit" "&Paste"
    menu "&Edit" "&Paste"
    click_mm 30 30
    wait_until 10 title_stitches_are "$all" || fail "Paste after Cut gave $(title_stitches) stitches, not $all"
}

# The pentagon drawn already: selected by its edge and filled.
fill_pentagon_selected() {
    select_at 0 20
    click_button 17182
    key Return
    wait_until 20 title_has_stitches || fail "no stitches after Enter (title \"$(frame_title)\")"
}

j_reopen() {
    start_program
    new_design
    calibrate
    fill_pentagon
    local trial title
    trial=$(save_copy trial4)
    title=$(design_title)
    stop_program
    # After a restart the File menu's first recent file opens the design.
    start_program
    focus_frame
    xdotool key --clearmodifiers alt+f
    wait_until 3 J_PROBE popup || fail "Alt+F opened no menu"
    key 1
    wait_until 10 J_PROBE view || fail "the recent file entry opened no design window"
    expect_design_title "$title" 10
    stop_program
    # A design file named on the command line opens at start.
    start_program "$(win_path "$trial")"
    wait_until 20 J_PROBE view || fail "the design named on the command line did not open"
    expect_design_title "$title" 10
}
# Pixels of a colour (R G B) on the first swatches of the colour bar.
swatch_ink() {
    swatch_at 17521
    count_pixels "$(shot "$1")" $((SX - 12)) $((SY - 12)) 120 24 "$2" "$3" "$4" 8
}

# The colour bar shows the colour (screenshot name, r g b): it is painted a moment after the
# design's title changes, so callers wait for it.
swatch_shows() { [ "$(swatch_ink "$@")" -gt 20 ]; }

j_colorfollow() {
    start_program
    new_design
    local saved=$J_DIR/dusk.dud pad=$J_DIR/dusk.clr
    printf 'DUD COLOR PAD 100\r\nNAME:dusk\r\nDESCRIPTION:DUD Color Pad File\r\n\r\nCONTENTS: [R,G,B,Name,Number,Pantone,Price($/km),Aux1,Aux2]\r\n11, 22, 33, Dusk, 1, , , , \r\n44, 55, 66, Dawn, 2, , , , \r\n' >"$pad"
    swatch_at 17522
    click_at "$SX" "$SY" 3
    wait_until 3 J_PROBE popup || fail "a right click on the colour bar opened no menu"
    key l
    file_dialog_enter "Load Color Pad" "$pad"
    menu "&File" "Save &As..."
    file_dialog_enter "Save" "$saved"
    wait_until 5 swatch_shows dusk-loaded 44 55 66 || fail "the loaded pad's colour 2 is not on the bar"
    menu "&File" "&Close"
    wait_until 5 frame_has_exact_title "Zuvo" || fail "File > Close left \"$(frame_title)\""
    # A new design shows its own, default colours; the saved one opened shows its colours again.
    new_design
    [ "$(swatch_ink new 44 55 66)" = 0 ] || fail "a new design's bar still shows the pad's colour 2"
    menu "&File" "&Open..."
    file_dialog_enter "Open" "$saved"
    wait_until 10 design_title_starts dusk || fail "the saved design did not open (\"$(design_title)\")"
    wait_until 5 swatch_shows reopened 44 55 66 || fail "the reopened design's colour 2 is not on the bar"
    # Back to the new design, the first in the Window menu's list: the bar follows.
    focus_frame
    xdotool key --clearmodifiers alt+w
    wait_until 3 J_PROBE popup || fail "Alt+W opened no menu"
    key 1
    wait_until 5 design_title_starts Design || fail "the Window menu's first entry is \"$(design_title)\""
    [ "$(swatch_ink switched 44 55 66)" = 0 ] || fail "the bar kept the other design's colours after a switch"
    stop_program
    # After a restart the design opened from the recent files shows its colours.
    start_program
    focus_frame
    xdotool key --clearmodifiers alt+f
    wait_until 3 J_PROBE popup || fail "Alt+F opened no menu"
    key 1
    wait_until 10 design_title_starts dusk || fail "the recent file did not open (\"$(design_title)\")"
    wait_until 5 swatch_shows restarted 44 55 66 || fail "after a restart the bar does not show the design's colour 2"
}

j_savetool() {
    start_program
    new_design
    calibrate
    draw_pentagon
    local edge
    edge=$(mm_point 0 20)
    fill_pentagon_selected
    save_copy saved >/dev/null
    # The selection tool is the one in use after saving: a click on the edge selects the outline.
    [[ "$(button_state 17020)" == *pressed* ]] || fail "the selection button is $(button_state 17020) after saving"
    click_mm 40 -40
    expect_status '^0 objects selected' 3
    click_at $edge
    expect_status '^1 objects selected' 3
}

# The rectangle of a visible dialog: x y w h.
dialog_rect() { dialog_text "$1" | awk 'NR == 1 { print $2, $3, $4, $5 }'; }

# A dialog (x y w h) lies wholly on the screen.
expect_on_screen() {
    local sw sh
    read -r sw sh < <(xdotool getdisplaygeometry)
    [ "$2" -ge 0 ] && [ "$3" -ge 0 ] && [ $(($2 + $4)) -le "$sw" ] && [ $(($3 + $5)) -le "$sh" ] ||
        fail "$1 lies at $2,$3 size $4 x $5, not wholly on the $sw x $sh screen"
}

j_dialogplace() {
    start_program
    new_design
    local fx fy fw fh x y w h
    read -r fx fy fw fh _ < <(J_PROBE frame)
    menu "&File" "Design In&formation..."
    wait_dialog "Design Information"
    read -r x y w h < <(dialog_rect "Design Information")
    [ -n "$h" ] || fail "Design Information has no rectangle"
    near $((x + w / 2)) $((fx + fw / 2)) 2 && near $((y + h / 2)) $((fy + fh / 2)) 2 ||
        fail "Design Information lies at $x,$y size $w x $h, not centred on the main window at $fx,$fy size $fw x $fh"
    expect_on_screen "Design Information" "$x" "$y" "$w" "$h"
    key Escape
    wait_until 5 dialog_gone "Design Information" || fail "Esc did not close Design Information"
    # The colour card places itself near the lower right corner, on the screen.
    click_button 17506
    wait_dialog "Color Card"
    read -r x y w h < <(dialog_rect "Color Card")
    [ -n "$h" ] || fail "the colour card has no rectangle"
    expect_on_screen "the colour card" "$x" "$y" "$w" "$h"
}

j_statusfresh() {
    start_program
    new_design
    calibrate
    draw_pentagon
    local inside
    inside=$(mm_point 0 5)
    fill_pentagon_selected
    key Escape
    click_at $inside
    expect_status '^Order: 1, "Tatami Fill", Stitches: [0-9]+, Color: 1$' 3
    menu "&File" "&Close"
    wait_dialog "Zuvo" 5
    key n
    wait_until 5 frame_has_exact_title "Zuvo" || fail "File > Close left \"$(frame_title)\""
    pause 1
    local text
    text=$(status_text) || fail "the status bar's message pane cannot be read"
    [[ "$text" != *Order* ]] || fail "with no design open the message pane still shows \"$text\""
}
# --- The library's folder tree ---

j_libtree() {
    start_program
    menu "&Options" "&Pattern Library..."
    wait_dialog "Pattern Library"
    pause 1
    local tree
    tree=$(J_PROBE tree "Pattern Library") || fail "the Pattern Library shows no folder tree"
    log "$tree"
    shot_dialog "Pattern Library" libtree >/dev/null
    # Every folder shown has a name.
    ! grep -q '^[0-9]* " *"$' <<<"$tree" || fail "the folder tree shows an item without a name"
    # The folder the library opens at shows its name, not only its parents' lines.
    grep -Eq '^selected shown "[^"]+"$' <<<"$tree" || fail "the tree's chosen folder is out of sight: $(grep '^selected' <<<"$tree")"
    ! J_PROBE tips >/dev/null 2>&1 || fail "a tip shows over the library untouched: $(J_PROBE tips)"
}

# --- Dialogs that fit the screen ---

# Checks the visible dialog titled $1 through the probe's layout check: every control inside the
# client area, no two overlapping, the dialog wholly on the screen; with $2 = centred, also centred
# on its owner. Problems go to FIT_BAD; the dialog is then closed with the command $3 and its
# arguments (default Esc, or its Cancel button). FIT_PLACED, when set, is a pattern of the probe's
# "bad" lines that the program means (a control it sizes past the dialog on purpose).
fit_check() {
    local title=$1 how=${2:-centred} out x y w h ox oy ow oh bad
    shift 2 2>/dev/null || shift
    wait_until 10 J_PROBE dialog "$title" || { FIT_BAD+=("no dialog \"$title\" appeared"); return; }
    pause 0.5
    out=$(J_PROBE layout "$title")
    log "layout of \"$title\":"
    log "$out"
    grep -q '^control ' <<<"$out" || FIT_BAD+=("\"$title\": the probe listed no controls")
    bad=$(grep '^bad' <<<"$out" | { if [ -n "${FIT_PLACED:-}" ]; then grep -Ev "$FIT_PLACED"; else cat; fi; })
    [ -z "$bad" ] || FIT_BAD+=("\"$title\": $(head -4 <<<"$bad" | tr '\n' ';')")
    if [ "$how" = centred ]; then
        read -r _ x y w h _ < <(grep '^dialog ' <<<"$out")
        read -r _ ox oy ow oh _ < <(grep '^owner ' <<<"$out")
        if [ -z "${ow:-}" ] || [ "$ow" = none ]; then
            FIT_BAD+=("\"$title\" has no owner to be centred on")
        elif ! near $((x + w / 2)) $((ox + ow / 2)) 3 || ! near $((y + h / 2)) $((oy + oh / 2)) 3; then
            # A dialog larger than the room around its owner moves onto the screen instead.
            FIT_BAD+=("\"$title\" at $x,$y size $w x $h is not centred on its owner at $ox,$oy size $ow x $oh")
        fi
    fi
    if [ $# -gt 0 ]; then
        "$@"
    else
        key Escape
        wait_until 3 dialog_gone "$title" || click_dialog_control "$title" 2
    fi
    wait_until 5 dialog_gone "$title" || FIT_BAD+=("\"$title\" did not close")
    pause 0.3
}

j_firstclick() {
    start_program
    new_design
    local round entry menu_name item title id
    for round in 1 2; do
        for entry in "&Help|&About Zuvo...|About Zuvo|1" "&File|Design In&formation...|Design Information|1" \
            "&Options|&Design Options...|Options|2"; do
            IFS='|' read -r menu_name item title id <<<"$entry"
            menu "$menu_name" "$item"
            wait_dialog "$title"
            click_dialog_control "$title" "$id"
            wait_until 3 dialog_gone "$title" ||
                fail "round $round: one click on button $id of \"$title\" left the dialog open"
        done
    done
}

j_dialogfit() {
    # The print dialog needs a printer: the test printer's.
    "$J_BUILD/Zuvo/zprinter.exe" "$J_ROOT/outputtool/tests/fixtures/testprinter.ppd" "$J_DIR/printjob.ps" ||
        fail "the test printer could not be installed"
    start_program
    FIT_BAD=()
    menu "&Help" "&About Zuvo..."
    fit_check "About Zuvo"
    menu "&File" "&New"
    fit_check "New Design"
    new_design
    menu "&File" "&Open..."
    fit_check "Open"
    menu "&File" "Save &As..."
    fit_check "Save"
    menu "&File" "Design In&formation..."
    fit_check "Design Information"
    menu "&Options" "&Design Options..."
    fit_check "Options"
    menu "&Options" "S&titch Settings..."
    fit_check "Stitch Settings"
    click_button 17505
    # The colour dialog's strip (1352) is 800 pixels wide, clipped by the dialog.
    FIT_PLACED='^bad outside 1352 ' fit_check "Edit Color"
    click_button 17001
    fit_check "Layers"
    # The machine dialogs and the statistics want a design with stitches.
    calibrate
    fill_pentagon
    local item title
    for item in "&Write to File or Disk...|Write to a Machine File or Disk" "&Send to Machine...|Send to a Machine" \
        "&Receive Design...|Receive Design" "&Format Machine Disk...|Format Machine Disk" \
        "Machine &Code Sets...|Machine Code Sets"; do
        menu "&Machine" "${item%%|*}"
        fit_check "${item#*|}"
    done
    click_button 17002
    fit_check "Stitch Statistics"
    # The colour card places itself near the screen's lower right corner.
    click_button 17506
    fit_check "Color Card" placed
    # The play window opens centred the first time; the play bar's window button hides it.
    click_button 17350
    fit_check "Play" centred click_button 17101
    menu "&Options" "&Pattern Library..."
    fit_check "Pattern Library"
    menu "&Options" "&Motif Library..."
    fit_check "Motif Library"
    menu "&Options" "&Emblem Library..."
    fit_check "Emblem Library"
    # With stitches in the design, File > Print opens the print dialog.
    menu "&File" "&Print..."
    fit_check "Print"
    local problem
    for problem in "${FIT_BAD[@]}"; do log "$problem"; done
    [ "${#FIT_BAD[@]}" -eq 0 ] || fail "${#FIT_BAD[@]} dialogs do not fit: $(printf '%s | ' "${FIT_BAD[@]}")"
}

# -------------------------------------------------------------------------------------------------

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
    [ -z "${ZUVO_JOURNEY_BUILD:-}" ] ||
        { echo "journeys: ZUVO_JOURNEY_BUILD names built programs: set ZUVO_JOURNEY_NOBUILD=1 too" >&2; exit 2; }
    bash "$root/scripts/setup.sh"
    bash "$root/scripts/setup.sh" pe-deps "$root/build-pe/deps"
    [ -f "$root/build-pe/build.ninja" ] ||
        cmake -S "$root" -B "$root/build-pe" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
            -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$root/build-pe" --target journey_tools -j "$(nproc)" >/dev/null ||
        { echo "journeys: the build failed" >&2; exit 1; }
fi

export WINEDEBUG=${ZUVO_JOURNEY_WINEDEBUG:--all}
export WINEDLLOVERRIDES='mscoree,mshtml='

# Journeys run in lanes side by side, each with a screen and a Wine prefix of its own
# (journey-prefix, journey-prefix-2, ... beside the programs' folder): a journey spends most of its time waiting
# for the program, so two or three lanes finish in about half the time. One lane a processor, three
# at most (a journey takes about two thirds of one); one lane on a screen given by
# ZUVO_JOURNEY_DISPLAY.
lanes=${ZUVO_JOURNEY_LANES:-$(n=$(nproc); echo $((n < 3 ? n : 3)))}
[ -z "${ZUVO_JOURNEY_DISPLAY:-}" ] || lanes=1
[ "$lanes" -ge 1 ] 2>/dev/null || lanes=1
[ "$lanes" -le ${#wanted[@]} ] || lanes=${#wanted[@]}

work=$(mktemp -d)
xvfb_pids=()
cleanup() {
    local lane
    for lane in $(seq 1 "$lanes"); do
        WINEPREFIX=$(lane_prefix "$lane") wineserver -k >/dev/null 2>&1 || true
    done
    [ ${#xvfb_pids[@]} -eq 0 ] || kill "${xvfb_pids[@]}" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

lane_prefix() {
    if [ "$1" -eq 1 ]; then echo "$J_BUILD/journey-prefix"; else echo "$J_BUILD/journey-prefix-$1"; fi
}

# A screen for each lane: the one asked for, or a virtual one of our own, started one after the
# other so that no two lanes take the same display number. The choice is made under a lock that
# every journey run of the machine takes, so that two runs side by side never pick the same one.
lane_display=()
exec 8>/tmp/.zuvo-journey-displays.lock
flock 8
for lane in $(seq 1 "$lanes"); do
    if [ -n "${ZUVO_JOURNEY_DISPLAY:-}" ]; then
        lane_display[$lane]=$ZUVO_JOURNEY_DISPLAY
        continue
    fi
    for n in $(seq 70 199); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
    done
    Xvfb ":$n" -screen 0 1400x1000x24 -nolisten tcp >/dev/null 2>&1 8>&- &
    xvfb_pids+=($!)
    for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    # The window-manager state Wine waits for after it shows or hides a window, which no one
    # would set on a screen without a window manager (two seconds a dialog otherwise).
    /usr/bin/python3 "$root/scripts/wmstate.py" ":$n" >/dev/null 2>&1 8>&- &
    xvfb_pids+=($!)
    lane_display[$lane]=:$n
done
flock -u 8
exec 8>&-

# Every journey meets the program as a new user does: no settings, no recent files, no auto-save
# copies left from an earlier run, and empty data folders of its own (journeys/<name>/ beside the programs' folder,
# program/Data/), so that no journey touches a user's designs or another lane's files.
reset_program_state() {
    local dir=$1 data=$1/program/Data row
    # A path as a registry file writes it: a Windows path with its backslashes doubled.
    reg_path() { printf 'Z:%s' "$1" | sed 's#/#\\\\#g'; }
    mkdir -p "$data"
    {
        printf 'REGEDIT4\n\n[-HKEY_LOCAL_MACHINE\\Software\\Zaravaz]\n\n[-HKEY_CURRENT_USER\\Software\\Zaravaz]\n\n'
        # Wine's own window captions, which a journey may have asked for, go again.
        printf '[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\n"Decorated"=-\n\n'
        # A program that crashes ends with its backtrace in program.log instead of waiting behind
        # Wine's crash dialog until the journey's time is up.
        printf '[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\n"ShowCrashDialog"=dword:00000000\n\n'
        printf '[HKEY_LOCAL_MACHINE\\Software\\Zaravaz\\Dravok8]\n"path"="%s"\n\n' "$(reg_path "$dir/program/")"
        printf '[HKEY_LOCAL_MACHINE\\Software\\Zaravaz\\ZuvoData\\Path]\n'
        for row in "Design File:Design" "Image File:Image" "Color File:Color" Setting:Setting Pattern:Pattern \
            Motif:Motif Font:Font Emblem:Emblem Html:Html; do
            mkdir -p "$data/${row#*:}"
            printf '"%s"="%s"\n' "${row%%:*}" "$(reg_path "$data/${row#*:}/")"
        done
    } >"$dir/program/state.reg"
    wine regedit /S "$(reg_path "$dir/program/state.reg" | sed 's#\\\\#\\#g')" >/dev/null 2>&1
    find "$WINEPREFIX/drive_c/users" \( -name '*.~tql' -o -name '$$temp*' \) -delete 2>/dev/null
    # A drive A: that a journey linked to its diskette image and could not unlink.
    case $(readlink "$WINEPREFIX/dosdevices/a:" 2>/dev/null) in "$J_BUILD"/journeys/*) rm -f "$WINEPREFIX/dosdevices/a:" ;; esac
}

# One journey in the current lane; its result line goes to the lane's report.
run_journey() {
    local name=$1 report=$2 dir status seconds start limit
    dir=$J_BUILD/journeys/$name
    rm -rf "$dir"
    mkdir -p "$dir"
    reset_program_state "$dir"
    start=$(date +%s)
    limit=$((J_TIMEOUT * ${J_LONG[$name]:-1}))
    timeout --kill-after=10 "$limit" bash "$0" --run-one "$dir" "$name" 2>"$dir/errors"
    status=$?
    seconds=$(($(date +%s) - start))
    # Whatever the journey left running of the program in this lane's prefix ends with it.
    local pid
    for pid in $(pgrep -f "$J_BUILD/Zuvo/Zuvo.exe"); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
            kill "$pid" 2>/dev/null
    done
    {
        case $status in
        0)
            printf 'PASS  %-8s %3d s  %s\n' "$name" "$seconds" "${J_ABOUT[$name]}"
            [ -n "${ZUVO_JOURNEY_KEEP:-}" ] || rm -rf "$dir"
            ;;
        3)
            printf 'SKIP  %-8s        waits for: %s\n' "$name" "$(cat "$dir/skipped")"
            ;;
        *)
            [ "$status" -ne 124 ] || echo "    no end after $limit s" >>"$dir/errors"
            printf 'FAIL  %-8s %3d s  %s\n' "$name" "$seconds" "${J_ABOUT[$name]}"
            sed 's/^/      /' "$dir/errors"
            printf '      screenshots and log: %s\n' "$dir"
            ;;
        esac
    } >"$report.$name"
    cat "$report.$name"
}

# A lane takes the next journey nobody has claimed (mkdir is atomic), the long ones first so that
# they do not end the run alone.
run_lane() {
    local lane=$1 name
    export WINEPREFIX DISPLAY
    WINEPREFIX=$(lane_prefix "$lane")
    DISPLAY=${lane_display[$lane]}
    sh "$root/cmake/wine-prefix.sh" "$WINEPREFIX" --fonts
    wineserver -p >/dev/null 2>&1
    for name in "${claim_order[@]}"; do
        mkdir "$work/claimed.$name" 2>/dev/null || continue
        run_journey "$name" "$work/result"
    done
}

claim_order=()
for name in "${wanted[@]}"; do [ -z "${J_LONG[$name]:-}" ] || claim_order+=("$name"); done
for name in "${wanted[@]}"; do [ -n "${J_LONG[$name]:-}" ] || claim_order+=("$name"); done

lane_pids=()
for lane in $(seq 1 "$lanes"); do
    run_lane "$lane" &
    lane_pids+=($!)
done
wait "${lane_pids[@]}"

passed=0 failed=0 skipped=0 skipped_names=()
for name in "${wanted[@]}"; do
    case $(head -c 4 "$work/result.$name" 2>/dev/null) in
    PASS) passed=$((passed + 1)) ;;
    SKIP) skipped=$((skipped + 1)) skipped_names+=("$name") ;;
    *) failed=$((failed + 1)) ;;
    esac
done
printf 'journeys: %d passed, %d failed, %d skipped\n' "$passed" "$failed" "$skipped"
# A skipped journey shows nothing about its feature: named again here, and the run is not green.
[ "$skipped" -eq 0 ] || printf 'journeys skipped, not shown to work: %s\n' "${skipped_names[*]}"
[ "$failed" -eq 0 ] || exit 1
[ "$skipped" -eq 0 ] || exit 3

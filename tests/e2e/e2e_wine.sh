#!/bin/bash
# SPDX-License-Identifier: MIT
# The Windows program as a player meets it, under Wine in a private X server
# with no window manager: the same session as e2e.sh plays on Linux.
#
#   e2e_wine.sh PROGRAM WININFO PREFIX [session|scaled|all] [PLANTABLE]
#
# "session" opens, drives and closes every window at 96 dpi, and, given
# PLANTABLE (zanfiro_plantable.exe), reads each window's controls back and
# holds them against the core's plan for the font families the backend finds
# here (tests/win32/plan_conformance.py), as "scaled" does for the main
# window at 192 dpi; "scaled" sets
# the prefix to 192 dpi, spins until the banknotes show and looks at their
# edges, then sets it back. WININFO (wininfo.exe) reads what Windows knows of
# a window: X sees a Wine window's frame and client area as one. Clicks on a
# window's empty spot activate it: Wine takes no focus from X for windows it
# frames itself.
# Screenshots of a failed run stay in ./e2e-wine-<mode>/ (the working directory).
# Exits 77 (skipped) when a tool it needs is missing.

set -u -o pipefail

usage='usage: e2e_wine.sh PROGRAM WININFO PREFIX [session|scaled|all] [PLANTABLE]'
program=${1:?$usage}
wininfo_exe=${2:?$usage}
prefix=${3:?$usage}
mode=${4:-all}
plantable=${5:-}
conformance=$(dirname "$0")/../win32/plan_conformance.py
case "$mode" in session | scaled | all) ;; *) echo "e2e: unknown mode '$mode'" >&2; exit 2 ;; esac

for tool in wine Xvfb xdotool import convert od awk cksum python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "e2e: $tool is not installed; skipping (scripts/setup.sh --test installs it)"
        exit 77
    fi
done
[ -f "$program" ] || { echo "e2e: no program at $program" >&2; exit 2; }
[ -d "$prefix" ] || { echo "e2e: no Wine prefix at $prefix" >&2; exit 2; }

export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mode=wine-$mode
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"
mode=${mode#wine-}

# What Windows says of the one visible window titled $2: see wininfo.cpp.
# Console output under Wine ends its lines with CRLF.
wininfo() { wine "$wininfo_exe" "$@" 2>/dev/null | tr -d '\r'; }

# Checksum of the pixels of a crop WxH+X+Y of a screenshot.
# Screenshots here are of the whole screen; a client point is offset by the
# client area's corner (cx, cy) on the screen.
screen_shot() { import -silent -window root "$1"; }

# "WxH+X+Y" of a rectangle given in client pixels of the window at (cx, cy).
client_crop() { printf '%dx%d+%d+%d' "$3" "$4" $(($1 + cx)) $(($2 + cy)); }

# Reads the client area of the window titled $1 into cx cy cw ch.
read_client() {
    read -r cx cy cw ch <<<"$(wininfo client "$1")"
    [ -n "${ch:-}" ] || fail "no client area for '$1'"
}

# Clicks a client point of the window titled $1.
click_client() {
    read_client "$1"
    xdotool mousemove $((cx + $2)) $((cy + $3)) click 1
}

set_dpi() {
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 ||
        fail "could not set the prefix's DPI to $1"
}

start_program() {
    wine "$program" >"$tmp/app.log" 2>&1 &
    app_pid=$!
}

# Waits for the main window and checks its client size and frame.
find_main_window() {
    local want_w=$1 want_h=$2
    say "main window titled '$MAIN_TITLE', client ${want_w}x${want_h}"
    # A cold Wine start may take a while under load.
    poll 30 one_window_titled "$MAIN_TITLE" || fail "no single main window titled '$MAIN_TITLE' within 30 s"
    read_client "$MAIN_TITLE"
    [ "${cw}x${ch}" = "${want_w}x${want_h}" ] || fail "main window's client area is ${cw}x${ch}, not ${want_w}x${want_h}"
    pass "main window's client area is ${cw}x${ch}"
}

# Fixed borders, a system menu and a close box, no minimise or maximise.
check_frame() {
    local frame want="sysmenu=1 minimize=0 maximize=0 sizable=0 taskbar=$2"
    frame=$(wininfo frame "$1")
    [ "$frame" = "$want" ] || fail "'$1' has $frame, not $want"
    pass "'$1': $frame"
}

painted() {
    screen_shot "$tmp/paint.png" && [ "$(crop_colours "$tmp/paint.png" "$(client_crop 0 0 "$cw" "$ch")")" -gt 1 ]
}

count_titled() { wininfo count "$1" || true; }

# The core's plans of every window, for the families the backend finds here.
read_plans() {
    [ -n "$plantable" ] || return 0
    local families
    mapfile -t families < <(wininfo families)
    [ "${#families[@]}" -gt 0 ] || fail "wininfo found none of the font table's families"
    wine "$plantable" "${families[@]}" 2>/dev/null | tr -d '\r' >"$tmp/plans.json" || fail "plantable failed"
    pass "the plans, for $(IFS=,; echo "${families[*]}")"
}

# Reads the window titled $2 back (its controls, then the focus after each
# Tab, which goes round to where it started) and holds it against the plan of
# form $1. The rest names controls whose text or visibility the program changed.
conforms_to_plan() {
    [ -n "$plantable" ] || return 0
    local form=$1 title=$2 tabs i tabbed=()
    shift 2
    say "$form as the core plans it: places, texts, roles, names, fonts, default, focus and Tab"
    wininfo controls "$title" >"$tmp/controls-$form.json" || fail "wininfo could not read '$title'"
    tabs=$(python3 -c 'import json,sys; p=json.load(open(sys.argv[1]))[sys.argv[2]]; print(sum(p["controls"][i]["visible"] for i in p["focusOrder"]))' \
        "$tmp/plans.json" "$form")
    for ((i = 0; i < tabs; i++)); do
        xdotool key Tab
        sleep 0.2
        tabbed+=("$(wininfo focus "$title")")
    done
    python3 "$conformance" "$tmp/plans.json" "$form" "$tmp/controls-$form.json" --tabbed "${tabbed[@]}" \
        --written "$@" || fail "'$title' differs from the plan of $form"
    pass "'$title' is as planned"
}

# The banknotes' greens in the picture's box, 160..457 x 112..337 at scale s.
picture_crop() { client_crop $((160 * $1)) $((112 * $1)) $((297 * $1)) $((225 * $1)); }
# "Hai Vinto!": the inside of its box, 16..185 x 280..337 at scale s, left of the picture.
banner_crop() { client_crop $((18 * $1)) $((282 * $1)) $((140 * $1)) $((54 * $1)); }

# Box insides as screen crops (box_inside gives client ones).
boxes_screen_sum() {
    local file=$1 s=$2 sum="" left crop w h x y
    for left in $BOX_LEFTS; do
        crop=$(box_inside "$left" "$s")
        IFS='x+' read -r w h x y <<<"$crop"
        sum="$sum $(crop_sum "$file" "$(client_crop "$x" "$y" "$w" "$h")")"
    done
    printf '%s\n' "$sum"
}

# Presses Return until the picture shows (want=win) or goes (want=loss);
# given a command, runs it on each spin's screenshot.
spin_until() {
    local want=$1 s=$2 each=${3:-} spins=0 greens previous current
    screen_shot "$tmp/spin.png"
    previous=$(boxes_screen_sum "$tmp/spin.png" "$s")
    boxes_changed() {
        screen_shot "$tmp/spin.png" || return 1
        current=$(boxes_screen_sum "$tmp/spin.png" "$s")
        [ "$current" != "$previous" ]
    }
    while [ "$spins" -lt 80 ]; do
        xdotool key Return
        spins=$((spins + 1))
        # The same three digits twice running is rare; then the next press goes on.
        poll 2 boxes_changed || program_running || fail "the program ended while spinning"
        previous=$current
        [ -z "$each" ] || "$each" "$tmp/spin.png"
        greens=$(green_pixels "$tmp/spin.png" "$(picture_crop "$s")")
        if [ "$want" = win ] && [ "$greens" -gt 0 ]; then break; fi
        if [ "$want" = loss ] && [ "$greens" -eq 0 ]; then break; fi
    done
    spun=$spins
    [ "$spins" -lt 80 ] || fail "no $want after $spins spins"
}

# On a win screenshot: the weight of a "7" and the letters of "Zanfiro" as
# on Linux, within a pixel or two.
look_like_linux() {
    local shot=$1 heard stroke="" left w h x y i=0
    local names=("Prima cifra" "Seconda cifra" "Terza cifra")
    say "the digits' weight and the small capitals of 'Zanfiro' look as on Linux"
    # Which box shows the 7, as a screen reader reads it.
    heard=$(wininfo accessible "$MAIN_TITLE")
    for left in $BOX_LEFTS; do
        if grep -qx "29 ${names[$i]}=7" <<<"$heard"; then
            IFS='x+' read -r w h x y <<<"$(box_inside "$left" 1)"
            stroke=$(glyphs stroke "$shot" "$(client_crop "$x" "$y" "$w" "$h")")
            near "$stroke" "$LINUX_SEVEN_STROKE" 0.6 ||
                fail "a '7' has strokes $stroke pixels wide on average, Linux's $LINUX_SEVEN_STROKE: not bold?"
            pass "a '7' has strokes $stroke pixels wide on average (Linux $LINUX_SEVEN_STROKE)"
            break
        fi
        i=$((i + 1))
    done
    [ -n "$stroke" ] || fail "no box shows a 7 on a win; read: ${heard//$'\n'/ }"

    # "Zanfiro"'s box: 16..145 x 200..265.
    zanfiro_like_linux "$shot" "$(client_crop 16 200 129 65)"
}

# Where the Linux program inks its texts after a spin at 96 dpi, measured
# from its screenshots under Xvfb: "top bottom left right" in the control's
# box, bottom and right exclusive. The framed digit boxes keep their text half
# an "x" of its font below the frame (the plan's text inset).
readonly -A LINUX_DIGIT_INK=([0]="18 39 37 52" [1]="18 39 40 49" [2]="18 39 38 51" [3]="18 39 38 50"
    [4]="18 39 38 51" [5]="18 39 38 51" [6]="18 39 38 51" [7]="18 39 38 51" [8]="18 39 38 51" [9]="18 39 38 51")
readonly LINUX_ZANFIRO_INK="4 25 1 118" LINUX_BANNER_INK="9 32 3 145"
# The instructions' texts, whose wrapped lines FreeType spaces by its ascent
# and descent each rounded up to a whole pixel.
readonly LINUX_HEADING_INK="3 16 2 75" LINUX_RULES_INK="2 90 0 262" LINUX_DISCLAIMER_INK="2 64 0 254"

# "top bottom left right" of the ink in a control's box "X Y W H" (client
# pixels) on screenshot $1, looked for inside $6 pixels of frame.
ink_box() {
    local shot=$1 x=$2 y=$3 w=$4 h=$5 inset=$6 ix iy iw ih
    read -r ix iy iw ih <<<"$(glyphs box "$shot" \
        "$(client_crop $((x + inset)) $((y + inset)) $((w - 2 * inset)) $((h - 2 * inset)))")"
    printf '%d %d %d %d\n' $((iy + inset)) $((iy + inset + ih)) $((ix + inset)) $((ix + inset + iw))
}

# Fails unless the ink $2 lies within a pixel of Linux's $3 on every side;
# given a 4th argument, says where it lies.
ink_near_linux() {
    local what=$1 got want i
    read -ra got <<<"$2"
    read -ra want <<<"$3"
    for i in 0 1 2 3; do
        near "${got[$i]}" "${want[$i]}" 1 || fail "$what: ink at ${got[*]} (top bottom left right), Linux at ${want[*]}"
    done
    [ -z "${4:-}" ] || say "  $what: ink at ${got[*]} (top bottom left right), Linux at ${want[*]}"
}

# After a spin: each box's digit, as a screen reader reads it, inked where
# Linux inks that digit; with the banner shown, "Zanfiro" and "Hai Vinto!" too.
# Adds the digits seen to the array "seen".
inked_as_on_linux() {
    local shot=$1 heard left i=0 digit ink
    local names=("Prima cifra" "Seconda cifra" "Terza cifra")
    heard=$(wininfo accessible "$MAIN_TITLE")
    for left in $BOX_LEFTS; do
        digit=$(sed -n "s/^29 ${names[$i]}=\([0-9]\)\$/\1/p" <<<"$heard")
        [ -n "$digit" ] || fail "no digit read in '${names[$i]}'; read: ${heard//$'\n'/ }"
        ink=$(ink_box "$shot" "$left" 40 89 57 2)
        if [[ " ${seen[*]} " == *" $digit "* ]]; then
            ink_near_linux "${names[$i]} showing $digit" "$ink" "${LINUX_DIGIT_INK[$digit]}"
        else
            ink_near_linux "${names[$i]} showing $digit" "$ink" "${LINUX_DIGIT_INK[$digit]}" say
            seen+=("$digit")
        fi
        i=$((i + 1))
    done
}

session() {
    set_dpi 96
    start_program
    find_main_window 470 351
    check_frame "$MAIN_TITLE" 1
    poll 10 painted || fail "main window never painted"

    # Return presses "Gira", focused at the start: every empty box gets a digit.
    say "Return in the main window fills the three digit boxes"
    screen_shot "$shots/1-before-spin.png"
    local left before=() crop w h x y
    for left in $BOX_LEFTS; do
        IFS='x+' read -r w h x y <<<"$(box_inside "$left" 1)"
        crop=$(client_crop "$x" "$y" "$w" "$h")
        [ "$(crop_colours "$shots/1-before-spin.png" "$crop")" -eq 1 ] ||
            fail "digit box at x=$left is not empty before the first spin"
        before+=("$(crop_sum "$shots/1-before-spin.png" "$crop")")
    done
    click_client "$MAIN_TITLE" 300 20
    xdotool key Return
    all_boxes_show_digits() {
        screen_shot "$shots/2-after-spin.png" || return 1
        local i=0 l
        for l in $BOX_LEFTS; do
            IFS='x+' read -r w h x y <<<"$(box_inside "$l" 1)"
            crop=$(client_crop "$x" "$y" "$w" "$h")
            [ "$(crop_sum "$shots/2-after-spin.png" "$crop")" != "${before[$i]}" ] || return 1
            [ "$(crop_colours "$shots/2-after-spin.png" "$crop")" -gt 1 ] || return 1
            i=$((i + 1))
        done
    }
    poll 5 all_boxes_show_digits || fail "the digit boxes did not all change after Return"
    pass "boxes at x=128, 240, 352 changed and show a digit"

    # Roles in hex: 0x29 static text, 0x28 graphic.
    say "another process reads the boxes' names with their digits, and the picture's name"
    local heard name
    heard=$(wininfo accessible "$MAIN_TITLE")
    for name in "Prima cifra" "Seconda cifra" "Terza cifra"; do
        grep -qx "29 $name=[0-9]" <<<"$heard" || fail "no static text '$name' valued with a digit; read: ${heard//$'\n'/ }"
    done
    grep -qx "28 Banconote=" <<<"$heard" || fail "no graphic named 'Banconote'; read: ${heard//$'\n'/ }"
    pass "three named digit boxes and 'Banconote'"
    read_plans
    # A spin writes the digits and may show the win's banner and banknotes.
    conforms_to_plan Form1 "$MAIN_TITLE" Label1 Label2 Label3 Label5 Image1

    say "spinning until a win shows the banknotes and 'Hai Vinto!', and a loss hides them;"
    say "  on every spin each digit is inked within 1 px of where Linux inks it"
    local banner_empty seen=()
    banner_empty=$(crop_sum "$shots/1-before-spin.png" "$(banner_crop 1)")
    inked_as_on_linux "$shots/2-after-spin.png"
    spin_until win 1 inked_as_on_linux
    cp "$tmp/spin.png" "$shots/3-win.png"
    [ "$(crop_sum "$tmp/spin.png" "$(banner_crop 1)")" != "$banner_empty" ] || fail "a win without 'Hai Vinto!'"
    pass "banknotes and 'Hai Vinto!' after $spun spin(s)"
    look_like_linux "$tmp/spin.png"
    # "Zanfiro" 16..145 x 200..265, "Hai Vinto!" 16..185 x 280..337.
    ink_near_linux "'Zanfiro'" "$(ink_box "$tmp/spin.png" 16 200 129 65 0)" "$LINUX_ZANFIRO_INK" say
    ink_near_linux "'Hai Vinto!'" "$(ink_box "$tmp/spin.png" 16 280 169 57 0)" "$LINUX_BANNER_INK" say
    pass "'Zanfiro' and 'Hai Vinto!' inked within 1 px of Linux"
    spin_until loss 1 inked_as_on_linux
    [ "$(crop_sum "$tmp/spin.png" "$(banner_crop 1)")" = "$banner_empty" ] || fail "'Hai Vinto!' stayed after a loss"
    pass "both gone again after $spun more spin(s)"
    # A win needs three alike: the spins before it show several digits.
    [ "${#seen[@]}" -ge 3 ] || fail "only the digits ${seen[*]} were seen"
    pass "the digits ${seen[*]} each inked within 1 px of Linux"

    say "'Come si gioca?' clicked twice opens one instructions window"
    click_client "$MAIN_TITLE" 408 316
    poll 5 one_window_titled "$ABOUT_TITLE" || fail "no instructions window after the first click"
    click_client "$MAIN_TITLE" 300 20  # brings the main window forward
    click_client "$MAIN_TITLE" 408 316
    sleep 0.5
    [ "$(count_titled "$ABOUT_TITLE")" -eq 1 ] || fail "$(count_titled "$ABOUT_TITLE") windows titled '$ABOUT_TITLE' after two clicks"
    pass "one window titled '$ABOUT_TITLE'"
    read_client "$ABOUT_TITLE"
    [ "${cw}x${ch}" = 382x251 ] || fail "instructions window is ${cw}x${ch}, not 382x251"
    [ "$cx,$cy" = 156,129 ] || fail "instructions client area is at $cx,$cy, not 156,129"
    pass "instructions window is 382x251 at 156,129"
    check_frame "$ABOUT_TITLE" 0
    click_client "$ABOUT_TITLE" 40 120
    conforms_to_plan frmAbout "$ABOUT_TITLE"
    screen_shot "$shots/4-instructions.png"
    # "Istruzioni:" 80..281 x 16..49, the rules 80..353 x 56..161, the
    # disclaimer 17..275 x 175..246.
    ink_near_linux "'Istruzioni:'" "$(ink_box "$shots/4-instructions.png" 80 16 201 33 0)" "$LINUX_HEADING_INK" say
    ink_near_linux "the rules" "$(ink_box "$shots/4-instructions.png" 80 56 273 105 0)" "$LINUX_RULES_INK" say
    ink_near_linux "the disclaimer" "$(ink_box "$shots/4-instructions.png" 17 175 258 71 0)" "$LINUX_DISCLAIMER_INK" say
    pass "the instructions' texts inked within 1 px of Linux"

    say "Alt+S twice in the instructions opens one 'System Info'"
    click_client "$ABOUT_TITLE" 40 120
    xdotool key alt+s
    poll 5 one_window_titled "$INFO_TITLE" || fail "no 'System Info' window after Alt+S"
    click_client "$ABOUT_TITLE" 40 120
    xdotool key alt+s
    sleep 0.5
    [ "$(count_titled "$INFO_TITLE")" -eq 1 ] || fail "$(count_titled "$INFO_TITLE") 'System Info' windows after Alt+S twice"
    read_client "$INFO_TITLE"
    [ "${cw}x${ch}" = 205x86 ] || fail "'System Info' is ${cw}x${ch}, not 205x86"
    pass "one 'System Info', 205x86"
    check_frame "$INFO_TITLE" 1
    click_client "$INFO_TITLE" 100 6
    conforms_to_plan Form2 "$INFO_TITLE"
    screen_shot "$shots/5-system-info.png"

    say "Escape closes the instructions only; Return closes 'System Info'"
    click_client "$ABOUT_TITLE" 40 120
    xdotool key Escape
    poll 5 no_window_titled "$ABOUT_TITLE" || fail "Escape did not close the instructions"
    one_window_titled "$INFO_TITLE" || fail "'System Info' went away with the instructions"
    pass "instructions closed, 'System Info' still open"
    click_client "$INFO_TITLE" 100 6
    xdotool key Return
    poll 5 no_window_titled "$INFO_TITLE" || fail "Return did not close 'System Info'"
    one_window_titled "$MAIN_TITLE" || fail "the main window went away"
    pass "'System Info' closed, main window still open"

    say "'Chiudi' with both information windows open ends the program with status 0"
    click_client "$MAIN_TITLE" 408 316
    poll 5 one_window_titled "$ABOUT_TITLE" || fail "the instructions did not open again"
    # Tab follows the design's order, OK, the icon, "System Info...", not
    # the stacking, where the buttons lie on top; Return presses the focused one.
    click_client "$ABOUT_TITLE" 40 120
    xdotool key Tab Tab Return
    poll 5 one_window_titled "$INFO_TITLE" || fail "Tab, Tab, Return in the instructions did not open 'System Info'"
    one_window_titled "$ABOUT_TITLE" || fail "Tab, Tab, Return closed the instructions"
    pass "both information windows open again, through Tab, Tab, Return"
    click_client "$MAIN_TITLE" 300 20
    click_client "$MAIN_TITLE" 60 152
    expect_exit_zero
    local title
    for title in "$MAIN_TITLE" "$ABOUT_TITLE" "$INFO_TITLE"; do
        [ "$(count_titled "$title")" -eq 0 ] || fail "a window titled '$title' remains after the program ended"
    done
    pass "no window of the program remains"
}

scaled() {
    set_dpi 192
    # Whatever happens, the prefix goes back to 96 dpi for the other tests.
    trap 'set_dpi 96; cleanup' EXIT
    start_program
    find_main_window 940 702
    poll 10 painted || fail "main window never painted"

    say "spinning at 192 dpi until the banknotes show"
    click_client "$MAIN_TITLE" 600 40
    spin_until win 2
    pass "banknotes shown after $spun spin(s)"
    cp "$tmp/spin.png" "$shots/6-scaled-win.png"
    # The same plan at twice the pixels: read back in logical pixels, it holds as at 96 dpi.
    read_plans
    conforms_to_plan Form1 "$MAIN_TITLE" Label1 Label2 Label3 Label5 Image1

    say "the banknotes' outline is sharp at 192 dpi"
    local total sharp thin
    read -r total sharp thin <<<"$(edge_report "$tmp/spin.png" "$(picture_crop 2)")"
    say "  $total fill-to-outline crossings, $sharp with at most 2 blended pixels, $thin with a 1-pixel outline"
    [ "$total" -ge 200 ] || fail "only $total fill-to-outline crossings found in the picture"
    # Drawn at device resolution: GDI draws no blends, and the hairline stays one pixel.
    [ $((sharp * 100)) -ge $((total * 90)) ] || fail "blurred edges: only $sharp of $total crossings within 2 blended pixels"
    [ $((thin * 100)) -ge $((total * 40)) ] || fail "thick outline: only $thin of $total crossings are 1 pixel wide"
    pass "edges are sharp"
}

say "Xvfb on $DISPLAY"
case "$mode" in
session) session ;;
scaled) scaled ;;
all) session && scaled ;;
esac
rm -rf "$shots"
say "all checks passed"

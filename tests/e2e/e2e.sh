#!/bin/bash
# SPDX-License-Identifier: MIT
# Zanfiro as a player meets it, in a private X server with no window manager:
# the windows' titles, sizes and places, the keys and clicks that drive them,
# and the banknotes drawn sharp at twice the scale.
#
#   e2e.sh PROGRAM [session|reseed|scaled|wm|all] [DESKTOP_FILE]
#
# "session" opens, drives and closes every window, and checks that the
# windows' WM_CLASS is the StartupWMClass of DESKTOP_FILE when one is given;
# "reseed" starts the program twice and checks that the two runs spin
# different digits, as a generator seeded afresh at each start does;
# "scaled" spins at QT_SCALE_FACTOR=2 until the banknotes show and looks at
# their edges; "wm" opens the instructions under the openbox window manager,
# which keeps a window off the taskbar only when the window asks.
# Screenshots of a failed run stay in ./e2e-<mode>/ (the working directory).
# Exits 77 (skipped) when a tool it needs is missing.
#
# The program gets the session bus of the environment, or none. With
# ZANFIRO_E2E_SESSION_BUS=private it runs on a bus of this test's own instead,
# which a sanitized build needs (see CMakeLists.txt here).

set -u -o pipefail

program=${1:?usage: e2e.sh PROGRAM [session|reseed|scaled|wm|all] [DESKTOP_FILE]}
mode=${2:-all}
desktop_file=${3:-}
case "$mode" in session | reseed | scaled | wm | all) ;; *) echo "e2e: unknown mode '$mode'" >&2; exit 2 ;; esac

for tool in Xvfb xdotool xwininfo xprop import convert od awk cksum; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "e2e: $tool is not installed; skipping (scripts/setup.sh --test installs it)"
        exit 77
    fi
done
if [ "$mode" = wm ] && ! command -v openbox >/dev/null 2>&1; then
    echo "e2e: openbox is not installed; skipping (scripts/setup.sh --test installs it)"
    exit 77
fi
private_bus=false
case "${ZANFIRO_E2E_SESSION_BUS:-}" in
"") ;;
private) private_bus=true ;;
*) echo "e2e: ZANFIRO_E2E_SESSION_BUS is '$ZANFIRO_E2E_SESSION_BUS', not 'private'" >&2; exit 2 ;;
esac
if "$private_bus" && ! command -v dbus-daemon >/dev/null 2>&1; then
    echo "e2e: dbus-daemon is not installed; skipping (scripts/setup.sh --test installs it)"
    exit 77
fi
[ -x "$program" ] || { echo "e2e: no program at $program" >&2; exit 2; }
if [ -n "$desktop_file" ]; then
    startup_wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop_file") ||
        { echo "e2e: cannot read $desktop_file" >&2; exit 2; }
    [ -n "$startup_wm_class" ] || { echo "e2e: $desktop_file has no StartupWMClass" >&2; exit 2; }
fi

# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

# "X Y W H" of a window's client area on the screen (no frames here).
geometry() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X:/ { x = $NF }
        /Absolute upper-left Y:/ { y = $NF }
        /^ *Width:/ { w = $NF }
        /^ *Height:/ { h = $NF }
        END { print x, y, w, h }'
}

# True when window A is stacked above window B (xwininfo lists the top first).
stacked_above() {
    xwininfo -root -children | awk -v a="$(printf '0x%x' "$1")" -v b="$(printf '0x%x' "$2")" '
        $1 == a && !seen { found = 1; exit }
        $1 == b { seen = 1 }
        END { exit !found }'
}

# The class part of a window's WM_CLASS, the second of its two strings.
wm_class() {
    xprop -id "$1" WM_CLASS | awk -F'"' '/^WM_CLASS\(STRING\) = / && NF >= 5 { print $4 }'
}

# Docks group a window under the launcher whose StartupWMClass is its class.
check_wm_class() {
    [ -n "$desktop_file" ] || return 0
    local class
    class=$(wm_class "$1")
    [ "$class" = "$startup_wm_class" ] ||
        fail "the $2's WM_CLASS class is '$class', the desktop file's StartupWMClass '$startup_wm_class'"
    pass "the $2's WM_CLASS class is the desktop file's StartupWMClass, '$class'"
}

# The instructions window asks to stay off the taskbar and remains a utility
# window; the main window stays on it.
check_skip_taskbar() {
    local about=$1 main=$2
    xprop -id "$about" _NET_WM_STATE | grep -q '_NET_WM_STATE_SKIP_TASKBAR' ||
        fail "the instructions window does not ask to skip the taskbar: $(xprop -id "$about" _NET_WM_STATE)"
    xprop -id "$about" _NET_WM_WINDOW_TYPE | grep -q '= _NET_WM_WINDOW_TYPE_UTILITY' ||
        fail "the instructions window is no longer a utility window: $(xprop -id "$about" _NET_WM_WINDOW_TYPE)"
    if xprop -id "$main" _NET_WM_STATE | grep -q '_NET_WM_STATE_SKIP_TASKBAR'; then
        fail "the main window asks to skip the taskbar"
    fi
    pass "the instructions window (a utility window) asks to skip the taskbar; the main window does not"
}

# Without a window manager only an explicit focus request moves the keyboard.
focus() { timeout 5 xdotool windowfocus --sync "$1" || fail "could not focus window $1"; }

# Clicks at a point given in the window's own (device) pixels. One xdotool
# call keeps the move before the click; --sync would wait out its 15 s
# timeout when the pointer is already there.
click_at() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

# A session bus for this test alone, its address exported for the program.
start_session_bus() {
    local address=$tmp/bus-address
    : >"$address"
    dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$address" >"$tmp/bus.log" 2>&1 &
    bus_pid=$!
    local tries=200
    until grep -q '^unix:' "$address"; do
        kill -0 "$bus_pid" 2>/dev/null || { cat "$tmp/bus.log" >&2; fail "the session bus did not start"; }
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || fail "the session bus gave no address in 10 s"
        sleep 0.05
    done
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$address")
    export DBUS_SESSION_BUS_ADDRESS
    say "session bus at $DBUS_SESSION_BUS_ADDRESS"
}

# Starts the program with a clean Qt environment plus the given variables.
start_program() {
    mkdir -p "$tmp/runtime"
    chmod 700 "$tmp/runtime"
    env -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_ENABLE_HIGHDPI_SCALING -u QT_FONT_DPI \
        -u WAYLAND_DISPLAY -u QT_STYLE_OVERRIDE \
        QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$tmp/runtime" LC_ALL=C.UTF-8 "$@" \
        "$program" >"$tmp/app.log" 2>&1 &
    app_pid=$!
}

# Waits for the main window, checks its size, and returns its id in $main.
find_main_window() {
    local want_w=$1 want_h=$2
    say "main window titled '$MAIN_TITLE', client ${want_w}x${want_h}"
    # Generous: a sanitized build on a loaded machine takes a few seconds.
    poll 30 one_window_titled "$MAIN_TITLE" || fail "no single main window titled '$MAIN_TITLE' within 30 s"
    main=$(windows_titled "$MAIN_TITLE")
    local x y w h
    read -r x y w h <<<"$(geometry "$main")"
    if [ "$w" -ne "$want_w" ] || [ "$h" -ne "$want_h" ]; then
        fail "main window is ${w}x${h}, not ${want_w}x${want_h}"
    fi
    pass "main window $main is ${w}x${h}"
}

# The window is painted once its pixels are no longer all one colour.
painted() {
    shot "$1" "$tmp/paint.png" 2>/dev/null && [ "$(crop_colours "$tmp/paint.png" "$2")" -gt 1 ]
}

session() {
    start_program
    find_main_window 470 351
    check_wm_class "$main" "main window"
    poll 10 painted "$main" 470x351+0+0 || fail "main window never painted"

    # Return presses "Gira", the focused default: every empty box gets a digit.
    say "Return in the main window fills the three digit boxes"
    shot "$main" "$shots/1-before-spin.png"
    # The figures the Windows build is held to.
    zanfiro_like_linux "$shots/1-before-spin.png" 129x65+16+200
    local left before=()
    for left in $BOX_LEFTS; do
        [ "$(crop_colours "$shots/1-before-spin.png" "$(box_inside "$left" 1)")" -eq 1 ] ||
            fail "digit box at x=$left is not empty before the first spin"
        before+=("$(crop_sum "$shots/1-before-spin.png" "$(box_inside "$left" 1)")")
    done
    focus "$main"
    xdotool key Return
    all_boxes_show_digits() {
        shot "$main" "$shots/2-after-spin.png" || return 1
        local i=0 l
        for l in $BOX_LEFTS; do
            [ "$(crop_sum "$shots/2-after-spin.png" "$(box_inside "$l" 1)")" != "${before[$i]}" ] || return 1
            [ "$(crop_colours "$shots/2-after-spin.png" "$(box_inside "$l" 1)")" -gt 1 ] || return 1
            i=$((i + 1))
        done
    }
    poll 5 all_boxes_show_digits || fail "the digit boxes did not all change after Return"
    pass "boxes at x=128, 240, 352 changed and show a digit"

    # The second click must reach the button, so the main window goes back on top first.
    say "'Come si gioca?' clicked twice opens one instructions window"
    click_at "$main" 408 316
    poll 5 one_window_titled "$ABOUT_TITLE" || fail "no instructions window after the first click"
    local about
    about=$(windows_titled "$ABOUT_TITLE")
    xdotool windowraise "$main"
    poll 5 stacked_above "$main" "$about" || fail "could not raise the main window"
    click_at "$main" 408 316
    instructions_over_main() {
        local w
        for w in $(windows_titled "$ABOUT_TITLE"); do
            stacked_above "$w" "$main" && return 0
        done
        return 1
    }
    poll 5 instructions_over_main || fail "no instructions window came to the front on the second click"
    local n
    n=$(any_windows_titled "$ABOUT_TITLE" | count_lines)
    [ "$n" -eq 1 ] || fail "$n windows titled '$ABOUT_TITLE' after two clicks"
    [ "$(windows_titled "$ABOUT_TITLE")" = "$about" ] || fail "the second click replaced the instructions window"
    pass "one window titled '$ABOUT_TITLE', the same one brought to the front again"
    local x y w h
    read -r x y w h <<<"$(geometry "$about")"
    [ "${w}x${h}" = 382x251 ] || fail "instructions window is ${w}x${h}, not 382x251"
    [ "$x,$y" = 156,129 ] || fail "instructions client area is at $x,$y, not 156,129"
    pass "instructions window is 382x251 at 156,129"
    check_wm_class "$about" "instructions window"
    check_skip_taskbar "$about" "$main"

    say "Alt+S in the instructions opens one 'System Info'"
    focus "$about"
    xdotool key alt+s
    poll 5 one_window_titled "$INFO_TITLE" || fail "no 'System Info' window after Alt+S"
    local info
    info=$(windows_titled "$INFO_TITLE")
    read -r x y w h <<<"$(geometry "$info")"
    [ "${w}x${h}" = 205x86 ] || fail "'System Info' is ${w}x${h}, not 205x86"
    pass "one 'System Info', 205x86"

    say "Escape closes the instructions only; Return closes 'System Info'"
    focus "$about"
    xdotool key Escape
    poll 5 no_window_titled "$ABOUT_TITLE" || fail "Escape did not close the instructions"
    one_window_titled "$INFO_TITLE" || fail "'System Info' went away with the instructions"
    pass "instructions closed, 'System Info' still open"
    focus "$info"
    xdotool key Return
    poll 5 no_window_titled "$INFO_TITLE" || fail "Return did not close 'System Info'"
    one_window_titled "$MAIN_TITLE" || fail "the main window went away"
    pass "'System Info' closed, main window still open"

    say "'Chiudi' with both information windows open ends the program with status 0"
    click_at "$main" 408 316
    poll 5 one_window_titled "$ABOUT_TITLE" || fail "the instructions did not open again"
    about=$(windows_titled "$ABOUT_TITLE")
    focus "$about"
    xdotool key alt+s
    poll 5 one_window_titled "$INFO_TITLE" || fail "'System Info' did not open again"
    pass "both information windows open again"
    xdotool windowraise "$main"
    click_at "$main" 60 152
    expect_exit_zero
    if xwininfo -root -children | grep -E '"(Zanfiro|System Info|Informazioni)'; then
        fail "windows of the program remain after it ended"
    fi
    pass "no window of the program remains"
}

# For each digit box at scale 1, "COLOURS SIGNATURE": how many colours its
# inside has (1 while empty) and a hash of its pixels, the same for the same digit.
boxes_report() {
    local crops=() left
    for left in $BOX_LEFTS; do
        crops+=('(' mpr:shot -crop "$(box_inside "$left" 1)" +repage ')')
    done
    convert "$1" -write mpr:shot +delete "${crops[@]}" -format '%k %#\n' info:
}

readonly RESEED_SPINS=4

# Starts the program, spins it with Return, and leaves in $record what the
# three boxes showed after each spin; then ends it with "Chiudi".
record_spins() {
    start_program
    find_main_window 470 351
    poll 10 painted "$main" 470x351+0+0 || fail "main window never painted"
    focus "$main"
    local shown previous="" spin
    # Each box drawn, none still empty; the three together, as on screen now.
    read_boxes() {
        shot "$main" "$tmp/boxes.png" || return 1
        local report colours signature
        report=$(boxes_report "$tmp/boxes.png") || return 1
        [ "$(count_lines <<<"$report")" -eq 3 ] || return 1
        shown=""
        while read -r colours signature; do
            [ "$colours" -gt 1 ] || return 1
            shown="$shown${signature:0:12},"
        done <<<"$report"
    }
    boxes_changed() { read_boxes && [ "$shown" != "$previous" ]; }
    # A repaint may reach the screen a rectangle at a time: two equal reads in a row.
    boxes_settled() {
        local last=$shown
        sleep 0.1
        read_boxes && [ "$shown" = "$last" ]
    }
    record=""
    for ((spin = 1; spin <= RESEED_SPINS; spin++)); do
        xdotool key Return
        if [ "$spin" -eq 1 ]; then
            poll 5 boxes_changed || fail "the first spin did not fill the three boxes"
        else
            # The same three digits twice running (1 in 1000): the boxes stay as they were.
            poll 2 boxes_changed || program_running || fail "the program ended while spinning"
        fi
        poll 3 boxes_settled || fail "the digit boxes kept changing"
        record="$record ${shown%,}"
        previous=$shown
    done
    click_at "$main" 60 152
    expect_exit_zero
}

# Two runs give the same four spins only by a chance of 1 in 10^12 when the
# generator is seeded at each start; unseeded, they replay the same sequence.
reseed() {
    say "two starts of the program spin $RESEED_SPINS times each"
    record_spins
    local first=$record
    record_spins
    # The boxes' pictures as letters, one per distinct digit, for the log.
    local letters
    letters=$(printf '%s\n%s\n' "$first" "$record" | awk '{
        line = ""
        for (i = 1; i <= NF; i++) {
            n = split($i, box, ",")
            spin = ""
            for (j = 1; j <= n; j++) {
                if (!(box[j] in name)) name[box[j]] = sprintf("%c", 97 + count++)
                spin = spin name[box[j]]
            }
            line = line " " spin
        }
        print line
    }' | paste -sd '|')
    say "  the digits of each spin, one letter per digit drawn:$letters"
    [ "$first" != "$record" ] ||
        fail "both starts spun the same $RESEED_SPINS times over: the generator is not seeded at start"
    pass "the two starts spun different digits"
}

scaled() {
    start_program QT_SCALE_FACTOR=2
    find_main_window 940 702
    poll 10 painted "$main" 940x702+0+0 || fail "main window never painted"

    local picture=594x450+320+224   # client 160..457 x 112..337, doubled
    say "spinning at scale 2 until the banknotes show (at most 60 presses)"
    focus "$main"
    shot "$main" "$tmp/spin.png"
    local previous current spins=0 greens=0
    previous=$(boxes_sum "$tmp/spin.png" 2)
    boxes_changed() {
        shot "$main" "$tmp/spin.png" || return 1
        current=$(boxes_sum "$tmp/spin.png" 2)
        [ "$current" != "$previous" ]
    }
    while [ "$spins" -lt 60 ]; do
        xdotool key Return
        spins=$((spins + 1))
        # The same three digits twice running is rare; then the next press goes on.
        poll 2 boxes_changed || program_running || fail "the program ended while spinning"
        previous=$current
        greens=$(green_pixels "$tmp/spin.png" "$picture")
        [ "$greens" -gt 0 ] && break
    done
    cp "$tmp/spin.png" "$shots/3-scaled-spin.png"
    [ "$greens" -gt 0 ] || fail "no banknotes after $spins spins"
    pass "banknotes shown after $spins spin(s) ($greens green pixels)"
    # A repaint may reach the screen a rectangle at a time: judge a settled picture.
    local last
    last=$(crop_sum "$tmp/spin.png" "$picture")
    picture_settled() {
        shot "$main" "$tmp/spin.png" || return 1
        local now
        now=$(crop_sum "$tmp/spin.png" "$picture")
        [ "$now" = "$last" ] && return 0
        last=$now
        return 1
    }
    poll 3 picture_settled || fail "the picture kept changing"
    cp "$tmp/spin.png" "$shots/3-scaled-spin.png"

    say "the banknotes' outline is sharp at scale 2"
    local total sharp thin
    read -r total sharp thin <<<"$(edge_report "$tmp/spin.png" "$picture")"
    say "  $total fill-to-outline crossings, $sharp with at most 2 blended pixels, $thin with a 1-pixel outline"
    [ "$total" -ge 200 ] || fail "only $total fill-to-outline crossings found in the picture"
    # Drawn sharp: about 90% and 60%; a smooth 2x upscale gives about 60% and 25%,
    # a blocky one about 80% and none.
    [ $((sharp * 100)) -ge $((total * 75)) ] || fail "blurred edges: only $sharp of $total crossings within 2 blended pixels"
    [ $((thin * 100)) -ge $((total * 40)) ] || fail "thick outline: only $thin of $total crossings are 1 pixel wide"
    pass "edges are sharp"
}

# openbox lists a utility window on its taskbar unless the window asks not to be.
under_wm() {
    openbox >"$tmp/wm.log" 2>&1 &
    wm_pid=$!
    wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    poll 10 wm_running || fail "openbox did not start: $(cat "$tmp/wm.log")"
    say "openbox manages the display"
    start_program
    find_main_window 470 351
    poll 10 painted "$main" 470x351+0+0 || fail "main window never painted"
    click_at "$main" 408 316
    poll 5 one_window_titled "$ABOUT_TITLE" || fail "no instructions window after 'Come si gioca?'"
    local about x y w h
    about=$(windows_titled "$ABOUT_TITLE")
    # The window manager sets its view of the state while it takes the window.
    skip_taskbar_set() { xprop -id "$about" _NET_WM_STATE | grep -q '_NET_WM_STATE_SKIP_TASKBAR'; }
    poll 5 skip_taskbar_set || true
    check_skip_taskbar "$about" "$main"
    read -r x y w h <<<"$(geometry "$about")"
    [ "$x,$y ${w}x${h}" = "156,129 382x251" ] || fail "under openbox the instructions are ${w}x${h} at $x,$y"
    pass "under openbox the instructions window is still 382x251 at 156,129"
}

say "Xvfb on $DISPLAY"
"$private_bus" && start_session_bus
case "$mode" in
session) session ;;
reseed) reseed ;;
scaled) scaled ;;
wm) under_wm ;;
all) session && reseed && scaled ;;
esac
rm -rf "$shots"
say "all checks passed"

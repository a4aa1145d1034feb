#!/bin/bash
# SPDX-License-Identifier: MIT
# What both end-to-end tests share, the Linux one (e2e.sh) and the Windows one
# under Wine (e2e_wine.sh): a private Xvfb, polling, window search by title,
# and judging screenshots. Sourced after "mode" is set, with the script's own
# arguments: it runs the script again under scripts/with_xvfb.sh unless that
# already runs it, then sets up the screenshot directory e2e-$mode and a
# temporary directory, cleaned on exit.

# A display of the test's own, never the one it was started from; at 96 dpi,
# where the measures of the Linux rendering below were taken.
if [ "${ZANFIRO_XVFB_FOR_PID:-}" != "$$" ]; then
    exec "$(dirname "${BASH_SOURCE[0]}")/../../scripts/with_xvfb.sh" --dpi 96 bash "$0" "$@"
fi

readonly MAIN_TITLE='Zanfiro by Dunvaro (r)'
readonly ABOUT_TITLE='Informazioni su Zanfiro           (c)'
readonly INFO_TITLE='System Info'

shots=$PWD/e2e-$mode
rm -rf "$shots"
mkdir -p "$shots"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/zanfiro-e2e.XXXXXX")
app_pid=""
wm_pid=""  # a window manager, where a test starts one
bus_pid=""  # a session bus, where a test starts one

cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null && wait "$bus_pid" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

say() { printf 'e2e: %s\n' "$*"; }

fail() {
    printf 'e2e: FAIL: %s\n' "$*" >&2
    if [ -n "$app_pid" ] && ! kill -0 "$app_pid" 2>/dev/null; then
        local status=0
        wait "$app_pid" || status=$?
        app_pid=""
        echo "e2e: the program had ended, status $status; its output:" >&2
        sed 's/^/    /' "$tmp/app.log" >&2
    fi
    import -silent -window root "$shots/failure-screen.png" 2>/dev/null
    [ -s "$tmp/app.log" ] && cp "$tmp/app.log" "$shots/program-output.txt"
    echo "e2e: screenshots in $shots" >&2
    exit 1
}

pass() { printf 'e2e:   ok: %s\n' "$*"; }

now_us() { printf '%s' "${EPOCHREALTIME//[!0-9]/}"; }

# Runs a command every 50 ms until it succeeds, the seconds run out or the
# program ends.
poll() {
    local deadline=$(($(now_us) + $1 * 1000000))
    shift
    until "$@"; do
        program_running || return 1
        [ "$(now_us)" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# The program ends within 5 s, with status 0.
expect_exit_zero() {
    exited() { ! kill -0 "$app_pid" 2>/dev/null; }
    local tries=100
    until exited; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || fail "the program still runs 5 s after 'Chiudi'"
        sleep 0.05
    done
    local status=0
    wait "$app_pid" || status=$?
    app_pid=""
    [ "$status" -eq 0 ] || fail "the program exited with status $status"
    pass "program exited with status 0"
}

program_running() {
    [ -z "$app_pid" ] || kill -0 "$app_pid" 2>/dev/null
}

# xdotool matches titles as extended regular expressions, case-blind.
title_regex() {
    # shellcheck disable=SC2016  # the sed expression is meant literally
    printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\.*^$(){}?+|]/\\&/g')"
}

# Ids of the mapped windows with exactly this title.
windows_titled() {
    xdotool search --onlyvisible --name "$(title_regex "$1")" 2>/dev/null
}

# Ids of every window with this title, mapped or not.
any_windows_titled() {
    xdotool search --name "$(title_regex "$1")" 2>/dev/null
}

count_lines() { grep -c . || true; }

one_window_titled() { [ "$(windows_titled "$1" | count_lines)" -eq 1 ]; }
no_window_titled() { [ "$(windows_titled "$1" | count_lines)" -eq 0 ]; }

shot() { import -silent -window "$1" "$2"; }

# Checksum of the pixels of a crop WxH+X+Y of a screenshot.
crop_sum() { convert "$1" -crop "$2" +repage -depth 8 rgb:- | cksum; }

# Number of distinct colours in a crop: 1 for an empty box.
crop_colours() { convert "$1" -crop "$2" +repage -format '%k' info:; }

# Pixels of the banknotes' own greens, (0,128,0) and (0,255,0), in a crop.
green_pixels() {
    convert "$1" -crop "$2" +repage -depth 8 rgb:- | od -An -tx1 -v -w3 | grep -c -x ' 00 \(80\|ff\) 00' || true
}

# A box's inside, clear of its sunken border, at scale s.
box_inside() {
    local left=$1 s=$2
    printf '%dx%d+%d+%d' $((80 * s)) $((48 * s)) $(((left + 4) * s)) $((44 * s))
}

readonly BOX_LEFTS="128 240 352"

# The Linux program's rendering at 96 dpi (Qt 6.4, Comic Neue, DejaVu Serif),
# read with glyphs.py: a bold "7" of the digit font, and "Zanfiro" in small
# capitals, its capital and small capitals' heights and where the word lies in
# its box (left, top, width). e2e.sh checks that Linux still draws so;
# e2e_wine.sh, that Windows draws alike.
readonly LINUX_SEVEN_STROKE=4.24
readonly LINUX_ZANFIRO_HEIGHTS="21 14"
readonly LINUX_ZANFIRO_BOX="1 4 117"

glyphs() { python3 "$(dirname "${BASH_SOURCE[0]}")/glyphs.py" "$@"; }

# Within $3 of each other, numbers with decimals.
near() { awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { d = a - b; exit !(d <= t && -d <= t) }'; }

# "Zanfiro" in the crop $2 (its label's box) of screenshot $1: its capital,
# the tallest of the rest (touching letters count as one) and the word's place
# and width, within a pixel or two of the Linux rendering.
zanfiro_like_linux() {
    local shot=$1 crop=$2 heights capital small x y w h want_capital want_small want_x want_y want_w
    heights=$(glyphs heights "$shot" "$crop")
    capital=${heights%% *}
    small=$(tr ' ' '\n' <<<"${heights#* }" | sort -n | tail -n1)
    read -r want_capital want_small <<<"$LINUX_ZANFIRO_HEIGHTS"
    near "$capital" "$want_capital" 2 && near "$small" "$want_small" 2 ||
        fail "'Zanfiro' has letters $heights pixels high; Linux: $want_capital, then small capitals of $want_small"
    read -r x y w h <<<"$(glyphs box "$shot" "$crop")"
    read -r want_x want_y want_w <<<"$LINUX_ZANFIRO_BOX"
    near "$x" "$want_x" 2 && near "$y" "$want_y" 2 && near "$w" "$want_w" 5 ||
        fail "'Zanfiro' lies at $x,$y and is $w wide in its box; Linux: $want_x,$want_y and $want_w"
    pass "'Zanfiro': capital $capital, small capitals $small pixels high, at $x,$y, $w wide (Linux $want_capital, $want_small, $want_x,$want_y, $want_w)"
}

boxes_sum() {
    local file=$1 s=$2 sum="" left
    for left in $BOX_LEFTS; do
        sum="$sum $(crop_sum "$file" "$(box_inside "$left" "$s")")"
    done
    printf '%s\n' "$sum"
}

# Judges the outline's edges in a screenshot of the picture: drawn at device
# resolution, the black hairline is one pixel wide and meets the dark-green fill
# with at most a couple of blended pixels; a 2x upscale of a 1x drawing has
# two-pixel lines (nearest) or wide blends (smooth).
edge_report() {
    local file=$1 geom=$2 width=${2%%x*}
    convert "$file" -crop "$geom" +repage -depth 8 rgb:- | od -An -tu1 -v -w$((width * 3)) | awk '
        function kind(r, g, b) {
            if (r <= 24 && b <= 24 && g >= 116 && g <= 140) return "F"  # the dark-green fill
            if (r <= 64 && g <= 64 && b <= 64) return "K"                # the black outline
            if (r <= 24 && b <= 24 && g > 64 && g < 116) return "I"      # a blend of the two
            return "O"
        }
        # Every fill, blends, outline run in one direction of a row.
        function crossings(s,    m, blends) {
            while (match(s, /FI*K+/)) {
                m = substr(s, RSTART, RLENGTH)
                blends = gsub(/I/, "I", m)
                total++
                if (blends <= 2) sharp++
                if (RLENGTH - 1 - blends == 1) thin++
                s = substr(s, RSTART + RLENGTH - 1)
            }
        }
        {
            row = ""; back = ""
            for (i = 1; i <= NF; i += 3) { c = kind($i, $(i + 1), $(i + 2)); row = row c; back = c back }
            crossings(row); crossings(back)
        }
        END { print total + 0, sharp + 0, thin + 0 }'
}

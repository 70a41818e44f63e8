#!/usr/bin/env bash
# Resizing by the window manager: the registered controls take their new bounds from the
# window's size change (half the width change for the right regions, edits and lists, fifths
# of the height change down the perfume details), maximising fills the screen and restoring
# brings the designed bounds back. Writes pictures of both pages, maximised on a 1920 x 1080
# screen, into QEL_E2E_SCREENSHOTS.
source "$(dirname "$0")/lib/e2e.sh"
source "$(dirname "$0")/lib/qel.sh"

e2e_start_x 1920x1080
prog="$E2E_OUT/prog"
probe="$E2E_OUT/probe.log"
shots="${QEL_E2E_SCREENSHOTS:-$E2E_OUT}"
mkdir -p "$shots"
qel_make_program_dir "$prog"
qel_make_catalogue "$prog/cat" --perfumes 400
qel_write_configuration "$prog" "$prog/cat"
qel_start "$prog" QEL_TEST_PROBE="$probe"
main=$(qel_main_window "$(qel_timeout 30)") || e2e_abort "no main window"
e2e_activate "$main"

# expect_layout WHAT: the probe's last layout against the table, for the size it reports.
# Each row: control, designed left top width height, and the factors of width, height and top
# (the left factor is 0 for every control). Changes here are never negative, so shell integer
# division truncates as the program does.
expect_layout() {
    local what=$1 layout size_w size_h dw dh
    layout=$(qel_probe_layout "$probe")
    read -r _ size_w size_h <<<"$(head -1 <<<"$layout")"
    dw=$((size_w - 590))
    dh=$((size_h - 451))
    share() { # change factor
        case $2 in
        0.5) echo $(($1 / 2)) ;;
        0.2) echo $(($1 / 5)) ;;
        0.4) echo $((2 * $1 / 5)) ;;
        *) echo 0 ;;
        esac
    }
    local name l t w h fw fh ft expected actual mismatches=""
    while read -r name l t w h fw fh ft; do
        expected="$name $l $((t + $(share "$dh" "$ft"))) $((w + $(share "$dw" "$fw"))) $((h + $(share "$dh" "$fh")))"
        actual=$(grep "^$name " <<<"$layout")
        [ "$expected" == "$actual" ] || mismatches+="[$actual, not $expected] "
    done <<'TABLE'
SearchField 79 7 146 22 0.5 0 0
EditSupplierName 80 7 145 22 0.5 0 0
DBMatType 163 0 166 22 0.5 0 0
DbMatOdour 80 50 249 47 0.5 0.2 0
DbMatCreator 80 102 166 22 0.5 0 0.2
DbMatGlassware 80 154 166 22 0.5 0 0.2
DBMatComposition 80 179 249 47 0.5 0.2 0.2
LabelLiterature 4 233 72 14 0 0 0.4
DBMatLiterature 80 230 249 83 0.5 0.2 0.4
gbxBrand 0 8 329 153 0.5 0 0
DBEditName 72 23 245 22 0.5 0 0
DBMaterialOdour 70 69 242 22 0.5 0 0
dbgPerfume 0 32 233 321 0.5 0 0
TABLE
    e2e_check "$what: the registered controls at their bounds for ${size_w}x${size_h}" "" "$mismatches"
    # The right regions: half the width change, flush with their page's right edge.
    e2e_check "$what: the perfume page's right region" "$((340 + dw / 2))" "$(grep '^PanelDetail ' <<<"$layout" | cut -d' ' -f4)"
    e2e_check "$what: the supplier page's right region" "$((340 + dw / 2))" \
        "$(grep '^SuppliersDetailTabNotebook ' <<<"$layout" | cut -d' ' -f4)"
    LAST_SIZE="$size_w $size_h"
}

wait_size() { # WIDTH HEIGHT: until the probe reports the window at that outer size
    e2e_wait_for "$(qel_timeout 10)" _has_size "$1 $2" || e2e_fail "the window never reached $1x$2"
}
_has_size() { [ "$(grep '^size ' "$probe" | tail -1)" == "size $1" ] && [ "$(tail -1 "$probe")" == end ]; }
size_lines() { grep -c '^size ' "$probe" || true; }
wait_new_size() {
    e2e_wait_for "$(qel_timeout 10)" _new_size "$1" || e2e_fail "the window did not change size"
}
_new_size() { [ "$(size_lines)" -gt "$1" ] && [ "$(tail -1 "$probe")" == end ]; }

# The window manager resizes the window: 1180 x 902 outside, the client area 1172 wide.
read -r _ _ cw ch <<<"$(e2e_geometry "$main")"
menu=$((ch - 405)) # client height 405 below the menu bar at the designed size
before=$(size_lines)
xdotool windowsize "$main" 1172 $((902 - 27 + menu))
wait_new_size "$before"
expect_layout "resized by the window manager"
e2e_check "the new outer width" 1180 "${LAST_SIZE% *}"

# Maximised by a double click on the title bar, the window manager's own gesture.
read -r x y _ _ <<<"$(e2e_geometry "$main")"
before=$(size_lines)
xdotool mousemove $((x + 300)) $((y - 8)) click --repeat 2 --delay 100 1
wait_new_size "$before"
expect_layout "maximised"
read -r mw mh <<<"$LAST_SIZE"
e2e_check_true "maximised fills the screen's width (${mw} wide)" test "$mw" -ge 1900
sleep 0.5
e2e_screenshot "$main" "$shots/main-maximised-perfumes.png"
e2e_key alt+u
sleep 0.5
e2e_screenshot "$main" "$shots/main-maximised-suppliers.png"
e2e_check_true "the maximised pictures are painted" qel_painted "$shots/main-maximised-suppliers.png"
e2e_key alt+p

# Restored by the same gesture, then dragged back to the designed size.
read -r x y _ _ <<<"$(e2e_geometry "$main")"
before=$(size_lines)
xdotool mousemove $((x + 300)) $((y - 8)) click --repeat 2 --delay 100 1
wait_new_size "$before"
xdotool windowsize "$main" 582 $((405 + menu))
wait_size 590 451
expect_layout "back at the designed size"

e2e_key alt+f x
e2e_wait_exit "$(qel_timeout 20)" && e2e_check "exit status" 0 "$E2E_EXIT_STATUS"
e2e_finish

#!/usr/bin/env bash
# The index rebuild under a real X server. A catalogue without its index files: the rebuild
# window stands 10 pixels below the splash, centred under it, painted while the work goes on,
# its labels following the steps; afterwards the main window shows and material.xg1 exists.
# A catalogue without synon.db: the rebuild's own error box, then the start-up's "Database not
# found or corrupted", each answered with Enter in turn; the main window never shows and the
# program ends with status 0. An empty catalogue folder: "Database not found or corrupted"
# answered, no rebuild, status 0.
source "$(dirname "$0")/lib/e2e.sh"
source "$(dirname "$0")/lib/qel.sh"

e2e_start_x
prog="$E2E_OUT/prog"
probe="$E2E_OUT/probe.log"
qel_make_program_dir "$prog"
qel_make_catalogue "$prog/cat" --perfumes 150000 --no-indexes
qel_write_configuration "$prog" "$prog/cat"
qel_start "$prog" QEL_TEST_PROBE="$probe"

# --- a rebuild that succeeds ---
index=$(e2e_wait_window "Indexing" "$(qel_timeout 60)") || e2e_abort "the rebuild window did not show"
splash=$(qel_windows_titled QEL | head -1)
read -r ix iy iw ih <<<"$(e2e_geometry "$index")"
read -r sx sy sw sh <<<"$(e2e_geometry "$splash")"
painted=0
shots=0
# Pictures of the window while it shows: each one is taken while the rebuild works.
while [ "$(e2e_map_state "$index")" == IsViewable ] && [ "$shots" -lt 400 ]; do
    shots=$((shots + 1))
    shot="$E2E_OUT/index-$shots.png"
    if e2e_screenshot "$index" "$shot" && [ "$(e2e_map_state "$index")" == IsViewable ] && qel_painted "$shot"; then
        painted=$((painted + 1))
        # The progress panel: its labels only.
        e2e_crop "$shot" 16 28 345 25 "$E2E_OUT/panel-$shots.png"
        md5sum <"$E2E_OUT/panel-$shots.png" | cut -c1-32 >>"$E2E_OUT/panels.txt"
    fi
done
main=$(qel_main_window "$(qel_timeout 240)")
[ -n "$main" ] || e2e_abort "the main window did not show after the rebuild"
e2e_check_true "the rebuild window showed" test -n "$index"
e2e_check_true "the rebuild window was seen painted while the rebuild ran ($painted of $shots screenshots)" \
    test "$painted" -gt 0
distinct=$(sort -u "$E2E_OUT/panels.txt" 2>/dev/null | wc -l)
e2e_check_true "the rebuild window's labels changed as the steps went by ($distinct pictures)" test "$distinct" -ge 2
e2e_check "the rebuild window's top: 10 pixels below the splash" "$((sy + sh + 10))" "${iy:-}"
e2e_check "the rebuild window's left: centred under the splash, the quotient truncated" \
    "$((sx + (sw - iw) / 2))" "${ix:-}"
e2e_check "the rebuild window is hidden once the main window shows" "" "$(e2e_find_window Indexing)"
e2e_check_true "material.xg1 exists after the rebuild" test -n "$(find "$prog/cat" -maxdepth 1 -iname material.xg1)"
e2e_check "no message box during a successful rebuild" "" "$(grep '^box ' "$probe")"
e2e_activate "$main"
e2e_key alt+f x
e2e_wait_exit "$(qel_timeout 20)" && e2e_check "exit status after the rebuild run" 0 "$E2E_EXIT_STATUS"

# --- a rebuild that fails: synon.db is missing ---
rm -rf "$prog/cat"
qel_make_catalogue "$prog/cat" --no-indexes
find "$prog/cat" -maxdepth 1 -iname 'synon.*' -delete
: >"$probe"
qel_start "$prog" QEL_TEST_PROBE="$probe"
answer_box() {
    local what=$1 box
    box=$(e2e_wait_window "Error" "$(qel_timeout 30)") || return 1
    e2e_activate "$box"
    e2e_screenshot "$box" "$E2E_OUT/box-$2.png"
    e2e_check_true "$what: its box is painted" qel_painted "$E2E_OUT/box-$2.png"
    e2e_key Return
    e2e_wait_for "$(qel_timeout 10)" _box_gone "$box" || e2e_fail "$what: the box stayed after Enter"
}
_box_gone() { [ "$(e2e_map_state "$1")" != IsViewable ]; }
answer_box "the rebuild's failure" 1
answer_box "the catalogue that does not open" 2
e2e_wait_exit "$(qel_timeout 20)" && e2e_check "exit status after the failed start-up" 0 "$E2E_EXIT_STATUS"
e2e_check "the boxes, in turn" \
    "box Error | Cannot reindex file:synon.db
box Error | Database not found or corrupted" "$(grep '^box ' "$probe")"
e2e_check "the main window never showed" "" "$(grep -c '^size ' "$probe" | grep -v '^0$')"

# --- no catalogue at all: the configured folder is empty ---
rm -rf "$prog/cat"
mkdir -p "$prog/cat"
: >"$probe"
qel_start "$prog" QEL_TEST_PROBE="$probe"
answer_box "the missing catalogue" 3
e2e_wait_exit "$(qel_timeout 20)" && e2e_check "exit status after the missing catalogue" 0 "$E2E_EXIT_STATUS"
e2e_check "the one box" "box Error | Database not found or corrupted" "$(grep '^box ' "$probe")"
e2e_finish

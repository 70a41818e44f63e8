#!/usr/bin/env bash
# The main window under real keys: the quick filter narrows the perfume list as the user types
# and widens it again as the text is erased; Tab goes round every stop of the window in the
# designed order and Shift+Tab the other way round, on the perfume page and on the supplier
# page, never trapped in one region.
source "$(dirname "$0")/lib/e2e.sh"
source "$(dirname "$0")/lib/qel.sh"

e2e_start_x
prog="$E2E_OUT/prog"
probe="$E2E_OUT/probe.log"
qel_make_program_dir "$prog"
qel_make_catalogue "$prog/cat" --perfumes 400
qel_write_configuration "$prog" "$prog/cat"
qel_start "$prog" QEL_TEST_PROBE="$probe"
main=$(qel_main_window "$(qel_timeout 30)") || e2e_abort "no main window"
e2e_activate "$main" || e2e_fail "the main window did not take the focus"

# --- the quick filter ---
# Rows 3 and below of the perfume list, well inside the grid at the designed size.
rows() { e2e_screenshot "$main" "$E2E_OUT/$1.png" && e2e_crop "$E2E_OUT/$1.png" 24 165 180 150 "$E2E_OUT/$1-rows.png"; }
rows before
e2e_check_true "the list shows many perfumes at first" test "$(e2e_colour_count "$E2E_OUT/before-rows.png")" -gt 8
e2e_key alt+e # "S&earch name:" focuses the quick-filter edit
e2e_check "alt+E focuses the quick filter" SearchField "$(sleep 0.3; qel_probe_focus "$probe")"
e2e_type "Zq"
sleep 0.5
rows narrowed
e2e_check_true "typing a prefix no perfume has empties the list" \
    test "$(e2e_colour_count "$E2E_OUT/narrowed-rows.png")" -le 4
e2e_key BackSpace BackSpace
sleep 0.5
rows widened
e2e_check_true "erasing the text shows every perfume again" e2e_same_picture "$E2E_OUT/before-rows.png" "$E2E_OUT/widened-rows.png"

# --- Tab round the window ---
round() {
    local key=$1 count=$2 i seen=()
    for i in $(seq 1 "$count"); do
        seen+=("$(qel_press_and_wait_focus "$probe" "$key")")
    done
    echo "${seen[*]}"
}
to_first_button() {
    local i
    for i in $(seq 1 30); do
        [ "$(qel_probe_focus "$probe")" == FirstButton ] && return 0
        qel_press_and_wait_focus "$probe" Tab >/dev/null
    done
    return 1
}
perfume_ring="PriorButton NextButton LastButton SearchButton PrintButton MainTabNotebook SearchField DetailTabNotebook DBMatID DBMatType DbMatName DBMatComposition DBMatLiterature DbMatOdour DbMatCreator DbMatDesigner DbMatGlassware dbgPerfume FirstButton"
perfume_back="dbgPerfume DbMatGlassware DbMatDesigner DbMatCreator DbMatOdour DBMatLiterature DBMatComposition DbMatName DBMatType DBMatID DetailTabNotebook SearchField MainTabNotebook PrintButton SearchButton LastButton NextButton PriorButton FirstButton"
to_first_button || e2e_fail "Tab never reached the first button"
e2e_check "Tab round the perfume page" "$perfume_ring $perfume_ring" "$(round Tab 38)"
e2e_check "Shift+Tab round the perfume page" "$perfume_back" "$(round shift+Tab 19)"

# The supplier page (its tab's accelerator), where the Select button is disabled.
e2e_key alt+u
supplier_ring="PriorButton NextButton LastButton PrintButton MainTabNotebook EditSupplierName DBGrid1 SuppliersDetailTabNotebook DBEditName DBEditAddress DBEditCity DbEditCountry DBEditPhone FirstButton"
to_first_button || e2e_fail "Tab never reached the first button on the supplier page"
e2e_check "Tab round the supplier page" "$supplier_ring $supplier_ring" "$(round Tab 28)"

e2e_key alt+f x
e2e_wait_exit "$(qel_timeout 20)" && e2e_check "exit status" 0 "$E2E_EXIT_STATUS"
e2e_finish

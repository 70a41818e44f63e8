#!/usr/bin/env bash
# print_preview_test.sh: the perfume sheet's preview under a real X server with real input.
# The Report menu (Alt+R, then P) opens "Print Preview" for the perfume showing, a sheet of
# several pages; the preview is not modal (the main window takes the focus and changes its page
# by key while the preview stays open); paging (Ctrl+End, Ctrl+Home) and zoom (Ctrl+=, Ctrl+-)
# change what the preview shows and come back to the same picture; the laid-out report is saved
# through the save dialog (Ctrl+S) into a file of our format and opened again (Ctrl+O), showing
# the same first page; Escape closes the preview and the program goes on.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib/e2e.sh
source "$here/lib/e2e.sh"
# shellcheck source=lib/qel.sh
source "$here/lib/qel.sh"

e2e_start_x 1600x1200
prog="$E2E_OUT/prog"
qel_make_program_dir "$prog"

# A sample source of our own: the first perfume by name has a literature of several pages.
src="$E2E_OUT/src"
mkdir -p "$src"
literature=$(qel_long_literature 260)
{
    printf 'ID\tName\tType\tOdour\tCreat1\tDesin1\tGlasw1\tComposition\tliterature\tMaterialID\n'
    printf '1\tAmbre Long\tExtrait\tamber and smoke\tInes Varo\tOdile Marr\tVerrerie Sud\tlabdanum, benzoin\t%s\tQP-00001\n' "$literature"
    printf '2\tZeste\tCologne\tcitrus\tPaul Serre\t\t\tbergamot\tNotes\tQP-00002\n'
} >"$src/material.tsv"
printf 'ID\tName\tAddress\tCity\tCountry\tPhone\n11\tMaison Velbrune\t14 rue Haute\tGrasse\tFrance\t0493\n' >"$src/supplier.tsv"
printf 'MaterialID\tSupplierID\tSupplierType\n1\t11\tB\n2\t11\tS\n' >"$src/matsupp.tsv"
printf 'MaterialID\tPos\tName\tSF\n' >"$src/synon.tsv"
qel_make_catalogue "$prog/cat" --sample "$src"
qel_write_configuration "$prog" "$prog/cat"
qel_start "$prog"

# Windows carry their forms' own captions.
titled() { printf '%s' "$1"; }
main=$(qel_main_window "$(qel_timeout 30)") || e2e_abort "no main window"
preview=$(qel_open_perfume_preview "$main" "$(qel_timeout 20)") || e2e_abort "no preview window"
e2e_activate "$preview"
sleep 0.5
shot() { # shot NAME: a picture of the preview after the last command has been painted
    sleep 0.6
    e2e_screenshot "$preview" "$E2E_OUT/$1.png"
}
shot first
e2e_key ctrl+End
shot last
e2e_check_true "the last page differs from the first" bash -c "! compare -metric AE '$E2E_OUT/first.png' '$E2E_OUT/last.png' null: 2>/dev/null"
e2e_key ctrl+Home
shot first-again
e2e_check_true "the first page again" e2e_same_picture "$E2E_OUT/first.png" "$E2E_OUT/first-again.png"
e2e_key ctrl+equal
shot zoomed
e2e_check_true "zoom in changes the picture" bash -c "! compare -metric AE '$E2E_OUT/first.png' '$E2E_OUT/zoomed.png' null: 2>/dev/null"
e2e_key ctrl+minus
shot unzoomed

# Not modal: the main window takes the focus and switches to the supplier page by its
# accelerator, while the preview stays open.
e2e_screenshot "$main" "$E2E_OUT/main-before.png"
e2e_activate "$main"
e2e_key alt+u
sleep 0.6
e2e_screenshot "$main" "$E2E_OUT/main-after.png"
e2e_check_true "the main window works while the preview is open" bash -c "! compare -metric AE '$E2E_OUT/main-before.png' '$E2E_OUT/main-after.png' null: 2>/dev/null"
e2e_check "the preview is still open" "1" "$(e2e_find_window "$(titled "Print Preview")" | wc -l)"

# Save the laid-out report and open it again.
e2e_activate "$preview"
saved="$E2E_OUT/perfume.qrp"
e2e_key ctrl+s
dialog=$(e2e_wait_window "$(titled "Save report")" "$(qel_timeout 10)") || e2e_abort "no save dialog"
sleep 0.4
e2e_type "$saved"
e2e_key Return
e2e_wait_for "$(qel_timeout 10)" test -s "$saved" || e2e_fail "the report was not saved"
e2e_check "the saved file is a Qel report" "QELREPT" "$(head -c 7 "$saved")"
e2e_wait_window_gone "$(titled "Save report")" "$(qel_timeout 10)"
e2e_key ctrl+End
shot before-open
e2e_key ctrl+o
dialog=$(e2e_wait_window "$(titled "Open report")" "$(qel_timeout 10)") || e2e_abort "no open dialog"
sleep 0.4
e2e_type "$saved"
e2e_key Return
e2e_wait_window_gone "$(titled "Open report")" "$(qel_timeout 10)"
shot reopened
e2e_check_true "the reopened report shows its first page" e2e_same_picture "$E2E_OUT/unzoomed.png" "$E2E_OUT/reopened.png"

e2e_key Escape
e2e_wait_window_gone "$(titled "Print Preview")" "$(qel_timeout 10)"
e2e_check_true "the program goes on after the preview" e2e_program_running
e2e_finish

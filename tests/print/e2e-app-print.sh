#!/usr/bin/env bash
# e2e-app-print.sh SESSION_ENV: printing from the program end to end, under a real X server with
# real input (tests/e2e/lib), on the private scheduler (cups-session.sh, assignments in
# SESSION_ENV). The Report menu opens the perfume sheet's preview; its print command (Ctrl+P),
# given three times, runs three jobs on the default printer, each under its own "Printing
# progress" window; a real click on the second window's Cancel button stops that job. The
# printer gets exactly the first and the third job, each the whole sheet with the perfume's
# name, and the program goes on. Exit status 77 (skipped) when no scheduler could start.
env_file=$1
source "$(dirname "$0")/cups-session.sh"
cups_session_load "$env_file" || exit 77
here=$(cd "$(dirname "$0")/../e2e" && pwd)
source "$here/lib/e2e.sh"
source "$here/lib/qel.sh"

# A perfume whose literature fills many pages, so that a job lasts long enough to be cancelled.
lines=4000
src="$E2E_OUT/src"
mkdir -p "$src"
literature=$(qel_long_literature $lines)
{
    printf 'ID\tName\tType\tOdour\tCreat1\tDesin1\tGlasw1\tComposition\tliterature\tMaterialID\n'
    printf '1\tAmbre Imprime\tExtrait\tamber\tInes Varo\t\t\tlabdanum\t%s\tQP-00001\n' "$literature"
} >"$src/material.tsv"
printf 'ID\tName\tAddress\tCity\tCountry\tPhone\n11\tMaison Velbrune\t14 rue Haute\tGrasse\tFrance\t0493\n' >"$src/supplier.tsv"
printf 'MaterialID\tSupplierID\tSupplierType\n1\t11\tB\n' >"$src/matsupp.tsv"
printf 'MaterialID\tPos\tName\tSF\n' >"$src/synon.tsv"
prog="$E2E_OUT/prog"
qel_make_program_dir "$prog"
qel_make_catalogue "$prog/cat" --sample "$src"
qel_write_configuration "$prog" "$prog/cat"

e2e_start_x 1600x1200
before=$(cups_session_job_ids | tail -1)
before=${before:-0}

qel_start "$prog"
main=$(qel_main_window "$(qel_timeout 30)") || e2e_abort "no main window"
preview=$(qel_open_perfume_preview "$main" "$(qel_timeout 60)") || e2e_abort "no preview window"

# print_once CANCEL: Ctrl+P in the preview; waits for the job's progress window and, when
# CANCEL is 1, clicks its Cancel button; then waits for the window to go.
print_once() {
    # A busy machine may take a while to hand the focus over; a key sent before it is lost.
    e2e_wait_for "$(qel_timeout 60)" e2e_activate "$preview" || e2e_abort "the preview does not take the focus"
    e2e_key ctrl+p
    local progress
    progress=$(e2e_wait_window "Printing progress" "$(qel_timeout 60)") || e2e_abort "no progress window"
    if [ "$1" = 1 ]; then
        local geometry
        read -r -a geometry <<<"$(e2e_geometry "$progress")"
        # The Cancel button sits centred at the foot of the window.
        e2e_click_at "$progress" $((geometry[2] / 2)) $((geometry[3] - 23))
    fi
    e2e_wait_window_gone "Printing progress" "$(qel_timeout 120)"
}
print_once 0
print_once 1
print_once 0

mapfile -t jobs < <(cups_session_job_ids | awk -v b="$before" '$1 > b')
e2e_check "jobs that reached the printer" 2 "${#jobs[@]}"
for id in "${jobs[@]}"; do
    document=$(cups_session_document "$id")
    pdftotext "$document" "$E2E_OUT/job-$id.txt" 2>/dev/null
    e2e_check_true "job $id holds the perfume's name" grep -q "Ambre Imprime" "$E2E_OUT/job-$id.txt"
    e2e_check_true "job $id holds the literature's last line" grep -q "Review $lines of" "$E2E_OUT/job-$id.txt"
done
e2e_check "the jobs are the same sheet" 1 "$(for id in "${jobs[@]}"; do md5sum <"$E2E_OUT/job-$id.txt"; done | sort -u | wc -l)"
e2e_check_true "the program goes on" e2e_program_running
e2e_finish

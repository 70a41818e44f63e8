#!/usr/bin/env bash
# e2e-cancel.sh DRIVER SESSION_ENV: end-to-end test of cancelling a print job with the mouse.
# Under a real X server with a window manager (tests/e2e/lib/e2e.sh), print_job_driver prints
# three one-copy jobs on the default printer of the private scheduler (cups-session.sh, its
# assignments in SESSION_ENV); the second job's pages are slow, and a real click (XTEST through
# xdotool) on its progress window's Cancel button stops it. Checks: the window is on screen
# titled "Printing progress", the driver reports sent / cancelled / sent, and the printer got
# exactly the first and the third job. Exit status 77 (skipped) when no scheduler could start.
driver=$1
env_file=$2

source "$(dirname "$0")/cups-session.sh"
cups_session_load "$env_file" || exit 77

source "$(dirname "$0")/../e2e/lib/e2e.sh"
e2e_start_x 1280x800

before=$(cups_session_job_ids | tail -1)
before=${before:-0}

e2e_start_program "$driver" 3 40 2 250
driver_out="$E2E_OUT/program.log"
announced() { grep -q '^cancel at ' "$driver_out"; }
e2e_wait_for 30 announced || e2e_abort "the slow job's progress window did not come up: $(cat "$driver_out")"
window=$(e2e_wait_window "Printing progress" 10) || e2e_abort "no progress window"
read -r x y < <(sed -nE 's/^cancel at ([0-9]+) ([0-9]+)$/\1 \2/p' "$driver_out")
e2e_screenshot "$window" "$E2E_OUT/progress.png"
e2e_click_at "$window" "$x" "$y"
e2e_wait_exit 60
e2e_check "driver exit status" 0 "$E2E_EXIT_STATUS"
e2e_check "what each copy did" "copy 1 sent|copy 2 cancelled|copy 3 sent" \
    "$(grep -E '^copy [0-9] (sent|cancelled|error)' "$driver_out" | paste -sd'|')"

mapfile -t jobs < <(cups_session_job_ids | awk -v b="$before" '$1 > b')
e2e_check "jobs that reached the printer" 2 "${#jobs[@]}"
texts=""
for id in "${jobs[@]}"; do
    document=$(cups_session_document "$id")
    texts+=$(pdftotext "$document" - 2>/dev/null | grep -oE 'Driver copy [0-9]' | sort -u | paste -sd,)";"
done
e2e_check "the copies the printer got" "Driver copy 1;Driver copy 3;" "$texts"
e2e_finish

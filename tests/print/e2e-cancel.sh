#!/usr/bin/env bash
# e2e-cancel.sh DRIVER SESSION_ENV: end-to-end test of cancelling a print job with the mouse.
# Under a real X server (Xvfb) with a window manager (openbox), print_job_driver prints three
# one-copy jobs on the default printer of the private scheduler (cups-session.sh, its
# assignments in SESSION_ENV); the second job's pages are slow, and a real click (XTEST through
# xdotool) on its progress window's Cancel button stops it. Checks: the window is on screen
# titled "Printing progress", the driver reports sent / cancelled / sent, and the printer got
# exactly the first and the third job. Exit status 77 (skipped) without a scheduler or an X
# server to run.
set -uo pipefail
driver=$1
env_file=$2

skip() {
    echo "e2e-cancel: skipped: $*"
    exit 77
}
failures=0
check() { # check WHAT EXPECTED ACTUAL
    if [ "$2" = "$3" ]; then
        echo "ok: $1"
    else
        echo "FAIL: $1: expected '$2', got '$3'"
        failures=$((failures + 1))
    fi
}

[ -f "$env_file" ] || skip "no scheduler session file $env_file"
CUPS_SESSION_UNAVAILABLE=""
# shellcheck disable=SC1090
source "$env_file"
[ -z "$CUPS_SESSION_UNAVAILABLE" ] || skip "no CUPS scheduler: $CUPS_SESSION_UNAVAILABLE"
export CUPS_SERVER
for tool in Xvfb openbox xdotool xprop pdftotext lpstat; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/qel-e2e-print.XXXXXX")
pids=()
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[$i]}" 2>/dev/null
        wait "${pids[$i]}" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT

# wait_for SECONDS DESCRIPTION COMMAND...: polls COMMAND until it succeeds.
wait_for() {
    local seconds=$1 what=$2
    shift 2
    local tries=$((seconds * 10))
    until "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        if [ $tries -le 0 ]; then
            echo "FAIL: timed out waiting for $what"
            exit 1
        fi
        sleep 0.1
    done
}

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for 20 "Xvfb" test -s "$work/display"
export DISPLAY=":$(head -1 "$work/display")"
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
wait_for 20 "the window manager" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

job_ids() { lpstat -W all -o 2>/dev/null | sed -nE 's/^[^ ]+-([0-9]+) .*/\1/p' | sort -n; }
before=$(job_ids | tail -1)
before=${before:-0}

unset QT_QPA_PLATFORM
"$driver" 3 40 2 250 >"$work/driver.out" 2>"$work/driver.err" &
driver_pid=$!
pids+=($driver_pid)
wait_for 30 "the slow job's progress window" grep -q '^cancel at ' "$work/driver.out"
window=$(xdotool search --onlyvisible --name '^Printing progress$' | head -1)
check "a visible window titled \"Printing progress\"" yes "$([ -n "$window" ] && echo yes || echo no)"
read -r x y < <(sed -nE 's/^cancel at ([0-9]+) ([0-9]+)$/\1 \2/p' "$work/driver.out")
xdotool mousemove --sync "$x" "$y" click 1
wait_for 60 "the driver to finish" sh -c "! kill -0 $driver_pid"
wait "$driver_pid"
check "driver exit status" 0 $?
check "what each copy did" "copy 1 sent|copy 2 cancelled|copy 3 sent" \
    "$(grep -E '^copy [0-9] (sent|cancelled|error)' "$work/driver.out" | paste -sd'|')"

mapfile -t jobs < <(job_ids | awk -v b="$before" '$1 > b')
check "jobs that reached the printer" 2 "${#jobs[@]}"
texts=""
for id in "${jobs[@]}"; do
    document=$(printf '%s/spool/d%05d-001' "$CUPS_SESSION_DIR" "$id")
    texts+=$(pdftotext "$document" - 2>/dev/null | grep -oE 'Driver copy [0-9]' | sort -u | paste -sd,)";"
done
check "the copies the printer got" "Driver copy 1;Driver copy 3;" "$texts"

if [ $failures -ne 0 ]; then
    echo "driver output:"
    cat "$work/driver.out" "$work/driver.err"
    exit 1
fi
echo "e2e-cancel: all checks passed"

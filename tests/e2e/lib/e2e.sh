# e2e.sh: a small library for end-to-end tests of the real programs under a real X server.
#
# Each test script sources this file, starts its own X server (Xvfb on a free display, found
# with -displayfd) with a window manager (openbox), starts the program under test, drives it
# with real input events (XTEST through xdotool: keys and clicks go to whatever window has the
# input focus, exactly as a user's would), reads window states with the X tools (xdotool
# search, xwininfo, xprop) and pixels from screenshots (import -window), and stops everything
# it started when it exits, whatever the way out (a trap).
#
#   source "$(dirname "$0")/lib/e2e.sh"
#   e2e_start_x                           # Xvfb 1920x1080 + openbox; exports DISPLAY
#   e2e_start_program out/qeldemo         # in the background; pid in E2E_PROGRAM_PID
#   win=$(e2e_wait_window "QEL" 20)       # a mapped window titled exactly "QEL", or fail
#   e2e_key Tab Tab shift+Tab             # real key events
#   e2e_type "Am"                         # real typing
#   e2e_click_at "$win" 40 60             # a real left click at window coordinates
#   e2e_screenshot "$win" "$E2E_OUT/main.png"
#   e2e_wait_exit 20; e2e_check "exit status" 0 "$E2E_EXIT_STATUS"
#   e2e_finish                            # prints the summary; non-zero exit when a check failed
#
# Every wait has a timeout in seconds and fails the test (with a message naming what it waited
# for) when it runs out. Checks print "ok"/"FAIL" lines; e2e_finish exits 1 after any failure.
# Screenshots and logs go to E2E_OUT (default: a fresh folder under E2E_OUT_ROOT, else under
# ${TMPDIR:-/tmp}), kept and named after a failure, removed after a pass unless E2E_KEEP=1.
#
# Needs: Xvfb, openbox, xdotool, xwininfo and xprop (x11-utils), import and convert
# (imagemagick). Never sends synthetic events to a window (xdotool --window): those reach Qt
# by another road than a user's input.

set -uo pipefail

E2E_FAILURES=0
E2E_CHECKS=0
E2E_XVFB_PID=""
E2E_WM_PID=""
E2E_PROGRAM_PID=""
E2E_EXIT_STATUS=""
E2E_EXTRA_PIDS=()
E2E_OUT_ROOT="${E2E_OUT_ROOT:-${TMPDIR:-/tmp}}"
mkdir -p "$E2E_OUT_ROOT"
E2E_OUT="${E2E_OUT:-$(mktemp -d "$E2E_OUT_ROOT/$(basename "$0" .sh).XXXXXX")}"
mkdir -p "$E2E_OUT"

# --- reporting ---

e2e_log() { printf '%s\n' "$*" >&2; }

e2e_fail() {
    E2E_FAILURES=$((E2E_FAILURES + 1))
    e2e_log "FAIL: $*"
}

e2e_pass() { e2e_log "ok: $*"; }

# e2e_check WHAT EXPECTED ACTUAL: equality check of two strings.
e2e_check() {
    E2E_CHECKS=$((E2E_CHECKS + 1))
    if [ "$2" == "$3" ]; then
        e2e_pass "$1"
    else
        e2e_fail "$1: expected [$2], got [$3]"
    fi
}

# e2e_check_true WHAT COMMAND...: passes when the command succeeds.
e2e_check_true() {
    local what=$1
    shift
    E2E_CHECKS=$((E2E_CHECKS + 1))
    if "$@"; then
        e2e_pass "$what"
    else
        e2e_fail "$what"
    fi
}

# e2e_abort MESSAGE: a failure after which the test cannot go on.
e2e_abort() {
    e2e_fail "$*"
    e2e_finish
}

# e2e_finish: stops everything and exits 0 when every check passed, 1 otherwise.
e2e_finish() {
    e2e_stop_all
    if [ "$E2E_CHECKS" -eq 0 ] && [ "$E2E_FAILURES" -eq 0 ]; then
        e2e_fail "no check ran"
    fi
    if [ "$E2E_FAILURES" -gt 0 ]; then
        e2e_log "e2e: $E2E_FAILURES failure(s) of $E2E_CHECKS check(s); screenshots and logs in $E2E_OUT"
        trap - EXIT
        exit 1
    fi
    e2e_log "e2e: all $E2E_CHECKS check(s) passed"
    if [ "${E2E_KEEP:-0}" != 1 ]; then
        rm -rf "$E2E_OUT"
    fi
    trap - EXIT
    exit 0
}

# --- processes ---

e2e_kill_pid() {
    local pid=$1
    [ -n "$pid" ] || return 0
    if kill -0 "$pid" 2>/dev/null; then
        kill -TERM "$pid" 2>/dev/null
        for _ in $(seq 1 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null
    fi
    wait "$pid" 2>/dev/null
    return 0
}

# Stops the program, helpers, the window manager and the X server, in that order.
e2e_stop_all() {
    e2e_kill_pid "$E2E_PROGRAM_PID"
    E2E_PROGRAM_PID=""
    local pid
    for pid in "${E2E_EXTRA_PIDS[@]}"; do
        e2e_kill_pid "$pid"
    done
    E2E_EXTRA_PIDS=()
    e2e_kill_pid "$E2E_WM_PID"
    E2E_WM_PID=""
    e2e_kill_pid "$E2E_XVFB_PID"
    E2E_XVFB_PID=""
}

_e2e_on_exit() {
    local status=$?
    e2e_stop_all
    exit "$status"
}
trap _e2e_on_exit EXIT
trap 'exit 130' INT TERM

# --- the X server and the window manager ---

# e2e_start_x [WIDTHxHEIGHT]: Xvfb on a free display and openbox on it; exports DISPLAY.
e2e_start_x() {
    local size=${1:-1920x1080} tool
    for tool in Xvfb openbox xdotool xwininfo xprop import convert compare; do
        command -v "$tool" >/dev/null || e2e_abort "$tool is not installed (scripts/install-deps.sh)"
    done
    local fifo="$E2E_OUT/displayfd"
    rm -f "$fifo"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$fifo" \
        >"$E2E_OUT/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    local display=""
    read -r -t 20 display <"$fifo" || true
    rm -f "$fifo"
    if [ -z "$display" ]; then
        e2e_abort "Xvfb did not report a display"
    fi
    export DISPLAY=":$display"
    # Qt must talk to the X server, whatever the test environment chose.
    export QT_QPA_PLATFORM=xcb
    unset WAYLAND_DISPLAY
    openbox --sm-disable >"$E2E_OUT/openbox.log" 2>&1 &
    E2E_WM_PID=$!
    # The window manager is up once it names itself on the root window.
    if ! e2e_wait_for 20 _e2e_wm_ready; then
        e2e_abort "openbox did not start on $DISPLAY"
    fi
    e2e_log "e2e: X server $DISPLAY ($size) with openbox"
}

_e2e_wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# e2e_start_program PROGRAM [ARGS...]: starts it in the background (stdout and stderr into
# E2E_OUT/program.log); its pid in E2E_PROGRAM_PID.
e2e_start_program() {
    "$@" >"$E2E_OUT/program.log" 2>&1 &
    E2E_PROGRAM_PID=$!
    E2E_EXIT_STATUS=""
}

# e2e_program_running: true while the program started last has not ended.
e2e_program_running() { [ -n "$E2E_PROGRAM_PID" ] && kill -0 "$E2E_PROGRAM_PID" 2>/dev/null; }

# e2e_wait_exit TIMEOUT: waits for the program to end; its status in E2E_EXIT_STATUS.
e2e_wait_exit() {
    local timeout=$1
    if ! e2e_wait_for "$timeout" _e2e_program_ended; then
        e2e_fail "the program did not end within ${timeout}s"
        return 1
    fi
    wait "$E2E_PROGRAM_PID"
    E2E_EXIT_STATUS=$?
    E2E_PROGRAM_PID=""
    return 0
}

_e2e_program_ended() { ! kill -0 "$E2E_PROGRAM_PID" 2>/dev/null; }

# --- waiting ---

# e2e_wait_for TIMEOUT COMMAND...: runs the command every 50 ms until it succeeds; false when
# the timeout (seconds, may be fractional) runs out first.
e2e_wait_for() {
    local timeout=$1
    shift
    local deadline
    deadline=$(($(date +%s%N) + ${timeout%.*} * 1000000000))
    while true; do
        if "$@"; then
            return 0
        fi
        if [ "$(date +%s%N)" -ge "$deadline" ]; then
            return 1
        fi
        sleep 0.05
    done
}

# e2e_client_windows: the ids (decimal) of the windows the window manager manages and shows,
# oldest first (_NET_CLIENT_LIST; a hidden window leaves that list).
e2e_client_windows() {
    local id
    for id in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | sed -n 's/.*# //p' | tr -d ','); do
        if [ "$(e2e_map_state "$id")" == IsViewable ]; then
            printf '%d\n' "$id"
        fi
    done
}

# e2e_find_window TITLE: the ids of the shown windows titled exactly TITLE (one per line). The
# title is the one the window manager shows (_NET_WM_NAME, else WM_NAME).
e2e_find_window() {
    local id
    for id in $(e2e_client_windows); do
        if [ "$(xdotool getwindowname "$id" 2>/dev/null)" == "$1" ]; then
            printf '%s\n' "$id"
        fi
    done
}

# e2e_wait_window TITLE TIMEOUT: prints the id of a mapped window titled exactly TITLE; fails
# the test and prints nothing when none appears in time.
e2e_wait_window() {
    local title=$1 timeout=${2:-20} id=""
    local deadline=$(($(date +%s) + timeout))
    while [ "$(date +%s)" -le "$deadline" ]; do
        id=$(e2e_find_window "$title" | head -1)
        if [ -n "$id" ]; then
            printf '%s\n' "$id"
            return 0
        fi
        sleep 0.05
    done
    e2e_fail "no window titled '$title' within ${timeout}s (windows: $(e2e_window_titles | tr '\n' ';'))"
    return 1
}

# e2e_wait_window_gone TITLE TIMEOUT: waits until no mapped window has that title.
e2e_wait_window_gone() {
    local title=$1 timeout=${2:-20}
    if ! e2e_wait_for "$timeout" _e2e_no_window "$title"; then
        e2e_fail "window '$title' still shown after ${timeout}s"
        return 1
    fi
}

_e2e_no_window() { [ -z "$(e2e_find_window "$1")" ]; }

# e2e_window_titles: the titles of the shown windows, one per line.
e2e_window_titles() {
    local id
    for id in $(e2e_client_windows); do
        xdotool getwindowname "$id" 2>/dev/null
    done
}

# e2e_window_title ID: the window's title as the X server holds it (_NET_WM_NAME).
e2e_window_title() { xdotool getwindowname "$1" 2>/dev/null; }

# e2e_geometry ID: "X Y WIDTH HEIGHT" of the window's client area, in root coordinates.
e2e_geometry() {
    xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X/ { x = $NF }
        /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/ { w = $NF }
        /^ *Height:/ { h = $NF }
        END { print x, y, w, h }'
}

# e2e_map_state ID: IsViewable, IsUnMapped or IsUnviewable.
e2e_map_state() { xwininfo -id "$1" 2>/dev/null | awk '/Map State/ { print $NF }'; }

# e2e_active_window: the id of the window that has the input focus, in decimal.
e2e_active_window() { xdotool getactivewindow 2>/dev/null; }

# --- input: real events through XTEST ---

# e2e_key KEY...: presses and releases each key (xdotool names: Tab, shift+Tab, Return, Down,
# alt+e, ...) with a short pause between them.
e2e_key() { xdotool key --delay 60 "$@"; }

# e2e_type TEXT: types the text as key presses.
e2e_type() { xdotool type --delay 80 "$1"; }

# e2e_click_at ID X Y: a left click at (X, Y) of the window's client area.
e2e_click_at() {
    local geometry
    read -r -a geometry <<<"$(e2e_geometry "$1")"
    xdotool mousemove $((geometry[0] + $2)) $((geometry[1] + $3)) sleep 0.1 click 1
}

# e2e_activate ID: asks the window manager to give the window the focus, and waits for it.
e2e_activate() {
    # No --sync: xdotool would wait for ever for a window that never becomes active.
    xdotool windowactivate "$1" >/dev/null 2>&1 || true
    e2e_wait_for 10 _e2e_is_active "$1"
}

_e2e_is_active() { [ "$(e2e_active_window)" == "$1" ]; }

# --- pictures ---

# e2e_screenshot ID FILE: a picture of the window as the X server shows it.
# A window that closes meanwhile would leave import waiting for a click to choose one.
e2e_screenshot() { timeout 10 import -window "$1" "$2" 2>/dev/null; }

# e2e_root_screenshot FILE: a picture of the whole screen.
e2e_root_screenshot() { timeout 10 import -window root "$1" 2>/dev/null; }

# e2e_pixel FILE X Y: the pixel's colour as "R,G,B" (0-255).
e2e_pixel() {
    convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info: 2>/dev/null
}

# e2e_colour_count FILE: how many distinct colours the picture holds (1 for a blank window).
e2e_colour_count() { convert "$1" -format '%k' info: 2>/dev/null; }

# e2e_fraction_of FILE R,G,B: the share (0-100, whole percent) of pixels of exactly that colour.
e2e_fraction_of() {
    convert "$1" -fill white +opaque "rgb($2)" -fill black -opaque "rgb($2)" -negate \
        -format '%[fx:int(100*mean)]' info: 2>/dev/null
}

# e2e_crop FILE X Y W H OUT: cuts a region out of a picture.
e2e_crop() { convert "$1" -crop "${4}x${5}+${2}+${3}" +repage "$6" 2>/dev/null; }

# e2e_same_picture A B: true when two pictures hold the same pixels.
e2e_same_picture() {
    local diff
    diff=$(compare -metric AE "$1" "$2" null: 2>&1)
    [ "$diff" == "0" ]
}

# qel.sh: helpers for end-to-end tests of qeldemo, on top of e2e.sh.
#
#   source "$(dirname "$0")/lib/e2e.sh"
#   source "$(dirname "$0")/lib/qel.sh"
#   qel_make_program_dir "$E2E_OUT/prog"               # the program file copied there
#   qel_make_catalogue "$E2E_OUT/prog/cat" --perfumes 500   # make-sample-catalogue's options
#   qel_write_configuration "$E2E_OUT/prog" "$E2E_OUT/prog/cat"
#   qel_start "$E2E_OUT/prog"                          # the program, with the table password
#
# The program reads its configuration file from beside its own file (qeldemo.INI), so each
# test runs its own copy of the program in a folder of its own. The programs come from the
# environment that ctest gives: QEL_E2E_PROGRAM (qeldemo) and QEL_E2E_MAKE_CATALOGUE
# (make-sample-catalogue). The table password of the catalogues the tests write is
# QEL_E2E_PASSWORD (default amber5).

QEL_E2E_PASSWORD="${QEL_E2E_PASSWORD:-amber5}"
# Programs built with AddressSanitizer run slower: waits scale by QEL_E2E_SLOWDOWN.
QEL_E2E_SLOWDOWN="${QEL_E2E_SLOWDOWN:-1}"

: "${QEL_E2E_PROGRAM:?QEL_E2E_PROGRAM names the qeldemo program file}"
: "${QEL_E2E_MAKE_CATALOGUE:?QEL_E2E_MAKE_CATALOGUE names the make-sample-catalogue tool}"

# qel_timeout SECONDS: the timeout scaled for the build under test.
qel_timeout() { echo $(($1 * QEL_E2E_SLOWDOWN)); }

# qel_make_program_dir DIR: a folder holding a copy of the program file.
qel_make_program_dir() {
    mkdir -p "$1"
    cp "$QEL_E2E_PROGRAM" "$1/qeldemo"
}

# qel_make_catalogue DIR [OPTIONS...]: writes a catalogue with make-sample-catalogue.
qel_make_catalogue() {
    local dir=$1
    shift
    mkdir -p "$dir"
    if ! QEL_TABLE_PASSWORD="$QEL_E2E_PASSWORD" "$QEL_E2E_MAKE_CATALOGUE" "$dir" "$@" >"$E2E_OUT/catalogue.log" 2>&1; then
        e2e_abort "make-sample-catalogue $dir $* failed: $(cat "$E2E_OUT/catalogue.log")"
    fi
}

# qel_long_literature LINES: a literature text of LINES lines ("Review N of the house
# archive, ..."), escaped as a sample source's cell, for a sheet of many pages.
qel_long_literature() {
    local i text=""
    for i in $(seq 1 "$1"); do
        text+="Review $i of the house archive, Paris $((1900 + i % 100)), p. $i.\\n"
    done
    printf '%s' "$text"
}

# qel_open_perfume_preview MAIN TIMEOUT: in the main window MAIN, Report > "Print perfume" (Alt+R,
# then P); prints the id of the "Print Preview" window once it shows, or fails the test.
qel_open_perfume_preview() {
    e2e_activate "$1"
    e2e_key alt+r
    sleep 0.4
    e2e_key p
    e2e_wait_window "Print Preview" "$2"
}

# qel_write_configuration PROGRAM_DIR CATALOGUE_DIR: the configuration file beside the program.
qel_write_configuration() {
    printf '[Database]\r\nPath=%s/\r\n' "$2" >"$1/qeldemo.INI"
}

# qel_start PROGRAM_DIR [ENV=VALUE...]: starts that copy of the program with the password set.
qel_start() {
    local dir=$1
    shift
    e2e_start_program env QEL_TABLE_PASSWORD="$QEL_E2E_PASSWORD" "$@" "$dir/qeldemo"
}

# qel_is_main_window ID: true for the main window: captioned like the splash, but sizeable, so
# it carries a minimum size hint (the splash carries none).
qel_is_main_window() { xprop -id "$1" WM_NORMAL_HINTS 2>/dev/null | grep -q 'minimum size'; }

# qel_main_window TIMEOUT: prints the id of the main window once it shows; fails the test when
# it does not show in time.
qel_main_window() {
    local timeout=$1 id
    local deadline=$(($(date +%s) + timeout))
    while [ "$(date +%s)" -le "$deadline" ]; do
        for id in $(e2e_client_windows); do
            if qel_is_main_window "$id"; then
                printf '%s\n' "$id"
                return 0
            fi
        done
        sleep 0.05
    done
    e2e_fail "the main window did not show within ${timeout}s (windows: $(e2e_window_titles | tr '\n' ';'))"
    return 1
}

# qel_windows_titled TITLE: the shown windows titled TITLE other than the main window.
qel_windows_titled() {
    local id
    for id in $(e2e_find_window "$1"); do
        qel_is_main_window "$id" || printf '%s\n' "$id"
    done
}

# qel_painted FILE: true when a screenshot holds a painted window: more than a handful of
# colours (a window mapped but never painted shows one).
qel_painted() { [ "$(e2e_colour_count "$1")" -gt 8 ]; }

# qel_probe_focus PROBE_FILE: the control that has the focus, as the probe last wrote it.
qel_probe_focus() { grep '^focus ' "$1" 2>/dev/null | tail -1 | cut -d' ' -f2; }

# qel_probe_focus_count PROBE_FILE: how many focus lines the probe has written.
qel_probe_focus_count() { grep -c '^focus ' "$1" 2>/dev/null || true; }

# qel_press_and_wait_focus PROBE_FILE KEY: presses KEY and prints the control that has the focus
# afterwards, once the probe has written the move (empty when the focus did not move in time).
qel_press_and_wait_focus() {
    local probe=$1 key=$2 before
    before=$(qel_probe_focus_count "$probe")
    e2e_key "$key"
    if e2e_wait_for "$(qel_timeout 5)" _qel_focus_moved "$probe" "$before"; then
        qel_probe_focus "$probe"
    fi
}
_qel_focus_moved() { [ "$(qel_probe_focus_count "$1")" -gt "$2" ]; }

# qel_probe_layout PROBE_FILE: the last layout the probe wrote: "size W H" then "NAME L T W H".
qel_probe_layout() {
    awk '/^size / { n = 0; delete lines; size = $2 " " $3; next }
         /^bounds / { lines[n++] = $2 " " $3 " " $4 " " $5 " " $6 }
         /^end/ { last = "size " size; for (i = 0; i < n; i++) last = last "\n" lines[i] }
         END { print last }' "$1"
}

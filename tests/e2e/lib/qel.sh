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

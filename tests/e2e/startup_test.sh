#!/usr/bin/env bash
# Start-up under a real X server: the splash is the first window, on the screen and painted
# while start-up works, and hidden when the main window shows; the captions are the forms' own
# ("QEL", "About", "Search"), with nothing appended; File > Exit ends the program with status 0.
source "$(dirname "$0")/lib/e2e.sh"
source "$(dirname "$0")/lib/qel.sh"

e2e_start_x
prog="$E2E_OUT/prog"
qel_make_program_dir "$prog"
# Enough perfumes for start-up to take a while after the splash shows. The program builds the
# indexes itself on a first run, which is not the one under test.
qel_make_catalogue "$prog/cat" --perfumes 50000 --no-indexes
qel_write_configuration "$prog" "$prog/cat"
qel_start "$prog"
first=$(qel_main_window "$(qel_timeout 240)") || e2e_abort "the first run (with the index rebuild) did not start"
e2e_activate "$first"
e2e_key alt+f x
e2e_wait_exit "$(qel_timeout 30)" || e2e_abort "the first run did not end"
[ -n "$(find "$prog/cat" -maxdepth 1 -iname material.xg1)" ] || e2e_abort "the first run left no material.xg1"
qel_start "$prog"

# Watch the screen until the main window shows.
splash=""
splash_painted=0
shots=0
main=""
deadline=$(($(date +%s) + $(qel_timeout 60)))
while [ -z "$main" ] && [ "$(date +%s)" -le "$deadline" ] && e2e_program_running; do
    for id in $(e2e_client_windows); do
        if qel_is_main_window "$id"; then
            main=$id
        elif [ -z "$splash" ]; then
            splash=$id
        fi
    done
    if [ -z "$main" ] && [ -n "$splash" ]; then
        shots=$((shots + 1))
        if e2e_screenshot "$splash" "$E2E_OUT/splash-$shots.png" && qel_painted "$E2E_OUT/splash-$shots.png"; then
            splash_painted=1
            cp "$E2E_OUT/splash-$shots.png" "$E2E_OUT/splash-painted.png"
        fi
    fi
    sleep 0.03
done
[ -n "$main" ] || e2e_abort "the main window did not show"
e2e_check_true "the splash showed before the main window" test -n "$splash"
e2e_check "the splash's caption" "QEL" "$(e2e_window_title "$splash")"
e2e_check "the splash was seen painted before the main window showed ($shots screenshots)" 1 "$splash_painted"
e2e_check "the splash is hidden once the main window shows" "" "$(qel_windows_titled QEL)"
e2e_check "the main window's caption" "QEL" "$(e2e_window_title "$main")"
e2e_check "the main window's WM_NAME" 'WM_NAME(STRING) = "QEL"' "$(xprop -id "$main" WM_NAME)"

e2e_activate "$main" || e2e_fail "the main window did not take the focus"
# Help > About QEL...
e2e_key alt+h a
about=$(e2e_wait_window "About" "$(qel_timeout 10)")
e2e_check_true "the about box shows, captioned About" test -n "$about"
e2e_key Return
e2e_wait_window_gone "About" "$(qel_timeout 10)"
# The Select button opens the search dialog.
e2e_key alt+s
search=$(e2e_wait_window "Search" "$(qel_timeout 10)")
e2e_check_true "the search dialog shows, captioned Search" test -n "$search"
e2e_key Escape
e2e_wait_window_gone "Search" "$(qel_timeout 10)"
e2e_check "no window carries the program's name in its caption" "" "$(e2e_window_titles | grep -i qeldemo)"

# File > Exit.
e2e_activate "$main"
e2e_key alt+f x
e2e_wait_exit "$(qel_timeout 20)" && e2e_check "exit status after File > Exit" 0 "$E2E_EXIT_STATUS"
e2e_finish

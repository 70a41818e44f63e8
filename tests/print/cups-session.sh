#!/usr/bin/env bash
# cups-session.sh: a private CUPS scheduler with two PDF printers, for the printing tests.
#
# It changes nothing that a user of the machine relies on: its own cupsd runs with its own
# server root, spool, cache, state and log folders under one temporary folder and listens only
# on a unix socket in that folder; the machine's scheduler (if any) and its queues are not
# touched. Clients reach it through CUPS_SERVER=<folder>/cups.sock (libcups and Qt honour it).
#
# Printers: QelPdfA and QelPdfB, both cups-pdf queues; QelPdfB is the scheduler's default.
# The scheduler keeps every job's spooled document (PreserveJobFiles), so a test reads what a
# job carried from <folder>/spool/d<job id, 5 digits>-001.
#
# As root the queues print through the cups-pdf backend with a cups-pdf instance of the
# session's own (/etc/cups/cups-pdf-<instance>.conf, removed again by stop), writing PDF files
# named by job under <folder>/out. Without root the cups-pdf backend cannot run, so the queues
# use the same driver with a file device under <folder>/out instead.
#
# Command use:
#   cups-session.sh start ENV_FILE   starts the scheduler; writes shell assignments to ENV_FILE:
#                                    CUPS_SESSION_DIR, CUPS_SERVER, CUPS_SESSION_PRINTERS,
#                                    CUPS_SESSION_DEFAULT; or only CUPS_SESSION_UNAVAILABLE=<why>
#                                    when no scheduler can be started here (exit status 0 then;
#                                    the reason also goes to ENV_FILE.unavailable, kept by stop).
#   cups-session.sh stop ENV_FILE    stops it and removes every file it made.
# Library use (from another bash script):
#   source tests/print/cups-session.sh
#   cups_session_start ENV_FILE && trap 'cups_session_stop ENV_FILE' EXIT
#   cups_session_load ENV_FILE || exit 77   # a started session's variables, CUPS_SERVER exported
#   cups_session_job_ids; cups_session_document ID
# A watchdog stops a session left running for more than CUPS_SESSION_LIFETIME seconds (1800).

cups_session_printers=(QelPdfA QelPdfB)
cups_session_default=QelPdfB

# _cups_session_write ENV_FILE NAME=VALUE...: writes the assignments, quoted for sourcing.
_cups_session_write() {
    local file=$1
    shift
    : >"$file"
    local pair
    for pair in "$@"; do
        printf '%s=%q\n' "${pair%%=*}" "${pair#*=}" >>"$file"
    done
}

_cups_session_unavailable() {
    local file=$1 why=$2
    echo "cups-session: printing tests skipped: $why" >&2
    _cups_session_write "$file" "CUPS_SESSION_UNAVAILABLE=$why"
    # Kept after the session's stop, for the test script's summary.
    echo "$why" >"$file.unavailable"
}

# _cups_session_config DIR AS_ROOT: writes cupsd.conf and cups-files.conf into DIR.
_cups_session_config() {
    local dir=$1 as_root=$2
    cat >"$dir/cups-files.conf" <<EOF
ServerRoot $dir/root
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
Printcap $dir/printcap
SystemGroup root
EOF
    if [ "$as_root" = 1 ]; then
        # cupsd refuses to run filters as root; lp is the scheduler's usual user.
        printf 'User lp\nGroup lp\nFileDevice No\n' >>"$dir/cups-files.conf"
    else
        printf 'FileDevice Yes\n' >>"$dir/cups-files.conf"
    fi
    cat >"$dir/cupsd.conf" <<EOF
Listen $dir/cups.sock
Browsing No
BrowseLocalProtocols none
DefaultShared No
WebInterface No
LogLevel info
MaxLogSize 0
PreserveJobFiles Yes
PreserveJobHistory Yes
MaxJobs 0
ErrorPolicy abort-job
# Only this session's own socket reaches the scheduler, so every request is allowed.
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess default
  JobPrivateValues default
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues default
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
}

cups_session_start() {
    local env_file=$1
    if [ -z "$env_file" ]; then
        echo "usage: cups_session_start ENV_FILE" >&2
        return 2
    fi
    rm -f "$env_file.unavailable"
    local tool
    for tool in cupsd lpadmin lpstat; do
        if ! command -v "$tool" >/dev/null 2>&1 && [ ! -x "/usr/sbin/$tool" ]; then
            _cups_session_unavailable "$env_file" "$tool is not installed"
            return 0
        fi
    done
    local ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
    if [ ! -r "$ppd" ] || [ ! -e /usr/lib/cups/backend/cups-pdf ]; then
        _cups_session_unavailable "$env_file" "printer-driver-cups-pdf is not installed"
        return 0
    fi
    local as_root=0
    if [ "$(id -u)" -eq 0 ]; then as_root=1; fi

    # The folder must be traversable by the scheduler's filter user (lp); its name is random
    # and it cannot be listed by others.
    local base=${TMPDIR:-/tmp} dir
    # A unix socket's path holds at most 107 bytes.
    if [ ${#base} -gt 60 ]; then base=/tmp; fi
    dir=$(mktemp -d "$base/qel-cups.XXXXXX")
    chmod 0711 "$dir"
    mkdir -p "$dir/root" "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log" "$dir/out"
    chmod 0777 "$dir/out"
    if [ ${#dir} -gt 90 ]; then
        rm -rf "$dir"
        _cups_session_unavailable "$env_file" "temporary folder path too long for a unix socket: $dir"
        return 0
    fi
    _cups_session_config "$dir" "$as_root"

    local cupsd
    cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
    # Detached from the caller's pipes so that a caller waiting for its output (ctest) returns.
    setsid "$cupsd" -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" \
        </dev/null >"$dir/log/cupsd.out" 2>&1 &
    echo $! >"$dir/cupsd.pid"

    export CUPS_SERVER="$dir/cups.sock"
    local tries=0
    until lpstat -r 2>/dev/null | grep -q "is running"; do
        tries=$((tries + 1))
        if [ $tries -gt 100 ] || ! kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null; then
            local why
            why="cupsd did not start: $(tail -3 "$dir/log/cupsd.out" "$dir/log/error_log" 2>/dev/null | tr '\n' ' ')"
            kill "$(cat "$dir/cupsd.pid")" 2>/dev/null || true
            rm -rf "$dir"
            _cups_session_unavailable "$env_file" "$why"
            return 0
        fi
        sleep 0.1
    done

    local instance="" device
    if [ "$as_root" = 1 ]; then
        instance="qel-test-$(basename "$dir" | cut -d. -f2)"
        echo "$instance" >"$dir/cups-pdf-instance"
        # Label 2: every file is named after its job, so equal titles never overwrite each other.
        cat >"/etc/cups/cups-pdf-$instance.conf" <<EOF
Out $dir/out
AnonDirName $dir/out
Label 2
Log $dir/log
LogType 1
EOF
    fi
    local printer
    for printer in "${cups_session_printers[@]}"; do
        if [ "$as_root" = 1 ]; then
            device="cups-pdf:/$instance"
        else
            device="file://$dir/out/$printer.out"
        fi
        if ! lpadmin -p "$printer" -E -v "$device" -P "$ppd" >>"$dir/log/lpadmin.out" 2>&1; then
            local why
            why="lpadmin failed: $(tail -2 "$dir/log/lpadmin.out" | tr '\n' ' ')"
            _cups_session_stop_dir "$dir"
            _cups_session_unavailable "$env_file" "$why"
            return 0
        fi
    done
    lpadmin -d "$cups_session_default" >>"$dir/log/lpadmin.out" 2>&1

    # Watchdog: a session whose caller never stopped it ends after its lifetime. It runs in a
    # session of its own, like the scheduler, so that ending the caller's process group does
    # not leave the scheduler without it.
    setsid bash -c 'sleep "$3" & echo $! >"$2/watchdog-sleep.pid"; wait $! && exec bash "$1" expire "$2"' \
        watchdog "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")" "$dir" "${CUPS_SESSION_LIFETIME:-1800}" </dev/null >/dev/null 2>&1 &
    echo $! >"$dir/watchdog.pid"

    _cups_session_write "$env_file" "CUPS_SESSION_DIR=$dir" "CUPS_SERVER=$dir/cups.sock" \
        "CUPS_SESSION_PRINTERS=${cups_session_printers[*]}" "CUPS_SESSION_DEFAULT=$cups_session_default"
    echo "cups-session: scheduler running on $dir/cups.sock" >&2
}

# _cups_session_stop_dir DIR: stops the scheduler of DIR and removes what the session made.
_cups_session_stop_dir() {
    local dir=$1
    [ -d "$dir" ] || return 0
    local pid
    if [ -f "$dir/cupsd.pid" ]; then
        pid=$(cat "$dir/cupsd.pid")
        if kill "$pid" 2>/dev/null; then
            local tries=0
            while kill -0 "$pid" 2>/dev/null && [ $tries -lt 50 ]; do
                sleep 0.1
                tries=$((tries + 1))
            done
            kill -KILL "$pid" 2>/dev/null || true
        fi
    fi
    if [ -f "$dir/cups-pdf-instance" ]; then
        rm -f "/etc/cups/cups-pdf-$(cat "$dir/cups-pdf-instance").conf"
    fi
    rm -rf "$dir"
}

cups_session_stop() {
    local env_file=$1
    [ -f "$env_file" ] || return 0
    local dir
    dir=$(CUPS_SESSION_DIR="" && source "$env_file" && echo "$CUPS_SESSION_DIR")
    local file
    for file in watchdog.pid watchdog-sleep.pid; do
        if [ -n "$dir" ] && [ -f "$dir/$file" ]; then
            kill "$(cat "$dir/$file")" 2>/dev/null || true
        fi
    done
    if [ -n "$dir" ]; then _cups_session_stop_dir "$dir"; fi
    rm -f "$env_file"
}

# cups_session_load ENV_FILE: sets the session's variables and exports CUPS_SERVER; false, with
# the reason on standard output, when the session has no scheduler.
cups_session_load() {
    local env_file=$1
    CUPS_SESSION_UNAVAILABLE="no scheduler session file $env_file"
    if [ -f "$env_file" ]; then
        CUPS_SESSION_UNAVAILABLE=""
        # shellcheck disable=SC1090
        source "$env_file"
    fi
    if [ -n "$CUPS_SESSION_UNAVAILABLE" ]; then
        echo "skipped: no CUPS scheduler: $CUPS_SESSION_UNAVAILABLE"
        return 1
    fi
    export CUPS_SERVER
}

# cups_session_job_ids: the ids of every job the loaded session's scheduler knows, ascending.
cups_session_job_ids() { lpstat -W all -o 2>/dev/null | sed -nE 's/^[^ ]+-([0-9]+) .*/\1/p' | sort -n; }

# cups_session_document ID: the path of the document that job ID carried, as spooled.
cups_session_document() { printf '%s/spool/d%05d-001' "$CUPS_SESSION_DIR" "$1"; }

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    case "${1:-}" in
    start) cups_session_start "${2:?ENV_FILE}" ;;
    stop) cups_session_stop "${2:?ENV_FILE}" ;;
    expire) # the watchdog's own command: DIR must be a session folder
        if [ -f "${2:?DIR}/cupsd.conf" ] && [ -f "$2/cupsd.pid" ]; then _cups_session_stop_dir "$2"; fi ;;
    *)
        echo "usage: $0 start|stop ENV_FILE" >&2
        exit 2
        ;;
    esac
fi

#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the sample run need.
# Idempotent: packages already present are skipped; apt-get runs only when one is missing.
# Usage: bash scripts/install-deps.sh   (as root, or through sudo)
set -euo pipefail

packages=(
    cmake g++ make pkg-config git
    clang libclang-rt-14-dev          # libFuzzer target
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
    libsqlite3-dev sqlite3            # local SQL, and the peer the benchmarks compare against
    libgtest-dev
    pxlib-dev                         # second implementation of the format, tests only
    fonts-liberation                  # Arial-compatible metrics for the forms
    xvfb openbox xdotool x11-utils    # end-to-end tests: X server, window manager, XTEST input, xwininfo/xprop
    libx11-dev                        # startup_bench watches the program's windows through Xlib
    imagemagick                       # end-to-end tests: screenshots (import) and their pixels
    libcups2-dev                      # printing: jobs are handed to CUPS through libcups
    cups cups-client                  # printing tests: a private scheduler, lpadmin, lpstat
    printer-driver-cups-pdf ghostscript cups-filters  # printing tests: the PDF printers
    poppler-utils                     # printing and sheet tests: pdftotext, pdftoppm and pdfinfo
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: all packages present"
    exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

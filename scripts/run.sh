#!/usr/bin/env bash
# Installs what is needed, builds, writes the sample catalogue and the configuration file
# beside the program file, and starts the program on it with the sample password set.
# Usage: bash scripts/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"

# The sample catalogue's password; a real catalogue's comes from the user's own setting.
export QEL_TABLE_PASSWORD="${QEL_SAMPLE_PASSWORD:-amber5}"
catalogue="$PWD/build/bin/catalogue"
rm -rf "$catalogue"
build/bin/make-sample-catalogue "$catalogue"
printf '[Database]\r\nPath=%s/\r\n[Help]\r\nFile Name=%s\r\n' "$catalogue" "$PWD/sample/help/qel-help.html" \
    > build/bin/qeldemo.INI
echo "run: sample catalogue in $catalogue, configuration in build/bin/qeldemo.INI"

if [ -x build/bin/qeldemo ]; then
    exec build/bin/qeldemo
else
    echo "run: the program is not built yet; the sample catalogue and configuration file are written"
fi

#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time: the Paradox reader
# two thirds of SECONDS, the saved-report reader the rest.
# The corpus is seeded at run time from a few real tables in ../shared/paradox-samples (a .DB,
# or a .DB, the separator line "--MB--" and its .MB), in a temporary directory: nothing is
# written into the repository.
# Usage: bash scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
samples="$(pwd)/../shared/paradox-samples"
build=${QEL_FUZZ_BUILD_DIR:-build-fuzz}
cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQEL_FUZZ=ON -DQEL_BUILD_TESTS=OFF -DQEL_BUILD_GUI=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_paradox_reader fuzz_report_file make_report_seed
report_seconds=$((seconds / 3))
paradox_seconds=$((seconds - report_seconds))

corpus=$(mktemp -d)
report_corpus=$(mktemp -d)
trap 'rm -rf "$corpus" "$report_corpus"' EXIT
seed() { # seed NAME DB [MB]
    if [ -f "$samples/$2" ]; then
        if [ $# -ge 3 ] && [ -f "$samples/$3" ]; then
            { cat "$samples/$2"; printf '\n--MB--\n'; cat "$samples/$3"; } >"$corpus/$1"
        else
            cat "$samples/$2" >"$corpus/$1"
        fi
    fi
}
seed memo fields/memo.db fields/memo.mb
seed fmemo fields/fmemo.db fields/fmemo.mb
seed graphic240 fields/graphic240.db fields/graphic240.mb
seed hercules db/HERCULES.DB db/HERCULES.MB
seed bcd fields/bcd.db
seed dates35 fields/date35.db
seed timestamp fields/timestamp.db
seed encrypted encrypt/encrypted.db
seed encrypted35 encrypt/encrypted35.db
seed states areas/STATES.DB
seed areacode db/AREACODE.DB
seed roman8 db/ROMAN8.db
seed fk4 joins/fk4.db
seed xg0 joins/fk4.XG0
seed px db/CUSTOMER.PX
"$build"/bin/fuzz_paradox_reader -max_total_time="$paradox_seconds" -max_len=65536 -rss_limit_mb=2048 \
    -timeout=10 "$corpus"
"$build"/bin/make_report_seed "$report_corpus/seed.qrp"
"$build"/bin/fuzz_report_file -max_total_time="$report_seconds" -max_len=16384 -rss_limit_mb=2048 \
    -timeout=10 "$report_corpus"
echo "fuzz: no crash in ${seconds}s"

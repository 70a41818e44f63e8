#!/usr/bin/env bash
# Sets up the machine, builds, and runs every test:
#   1. the regular build and its ctest suite,
#   2. the same tests under AddressSanitizer and UndefinedBehaviorSanitizer,
#   3. the Paradox reader's fuzzer for a bounded time.
# Ends with one summary line "tests: N passed, N failed".
# Usage: bash scripts/test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# run_suite NAME BUILD_DIR CMAKE_ARGS...: configure, build and run ctest; keeps ctest's summary.
run_suite() {
    local name=$1 dir=$2
    shift 2
    echo "== $name"
    cmake -S . -B "$dir" "$@" >/dev/null
    cmake --build "$dir" -j"$jobs"
    ctest --test-dir "$dir" --output-on-failure -j"$jobs" 2>&1 | tee "$logs/$name.log"
    local status=${PIPESTATUS[0]}
    local unavailable="$dir/tests/print/cups-session.env.unavailable"
    if [ -f "$unavailable" ]; then
        echo "$name: printing tests skipped: $(cat "$unavailable")"
    fi
    return "$status"
}

status=0
run_suite regular build -DCMAKE_BUILD_TYPE=RelWithDebInfo || status=1
export ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1
run_suite sanitizers build-asan -DCMAKE_BUILD_TYPE=Debug -DQEL_SANITIZE=ON || status=1

echo "== fuzzing the Paradox reader"
fuzz_failed=0
if ! bash scripts/fuzz.sh "${QEL_FUZZ_SECONDS:-60}" >"$logs/fuzz.log" 2>&1; then
    tail -60 "$logs/fuzz.log"
    fuzz_failed=1
    status=1
else
    tail -2 "$logs/fuzz.log"
fi

passed=0
failed=$fuzz_failed
for log in "$logs"/regular.log "$logs"/sanitizers.log; do
    line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1 || true)
    if [ -z "$line" ]; then
        failed=$((failed + 1))
        continue
    fi
    total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
    bad=$(sed -E 's/.*tests passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
done
passed=$((passed + 1 - fuzz_failed))
echo "tests: $passed passed, $failed failed"
exit "$status"

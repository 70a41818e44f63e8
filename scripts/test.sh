#!/usr/bin/env bash
# Sets up the machine, builds, and runs every test:
#   1. the regular build and its ctest suite,
#   2. the same tests under AddressSanitizer and UndefinedBehaviorSanitizer,
#   3. the Paradox reader's fuzzer for a bounded time.
# Usage: bash scripts/test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== regular build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== sanitizer build (ASan + UBSan)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQEL_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j"$jobs"

echo "== fuzzing the Paradox reader"
bash scripts/fuzz.sh "${QEL_FUZZ_SECONDS:-60}"

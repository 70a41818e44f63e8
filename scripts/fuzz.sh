#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
# Usage: bash scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQEL_FUZZ=ON -DQEL_BUILD_TESTS=OFF -DQEL_BUILD_GUI=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_paradox_reader
corpus=$(mktemp -d)
cp tests/fuzz/corpus/* "$corpus"/ 2>/dev/null || true
build-fuzz/bin/fuzz_paradox_reader -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
    -timeout=10 "$corpus" tests/fuzz/corpus
echo "fuzz: no crash in ${seconds}s"

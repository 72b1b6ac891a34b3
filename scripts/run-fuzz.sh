#!/usr/bin/env bash
# Builds the chunk fuzzer and the tool's preset-file fuzzer with clang
# (libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer) in build-fuzz
# and runs each for a bounded time, 60 seconds unless given:
# scripts/run-fuzz.sh [SECONDS] [libFuzzer options...]
# Starts from real chunks written by borvane_chunk_seeds and from the inputs
# that once failed (tests/fuzz/regressions); the corpus it
# grows stays in build-fuzz/corpus for the next run. Fails on any crash,
# leak, timeout or broken check; the input that did it lands in
# build-fuzz/artifacts.
set -euo pipefail
. "$(dirname "$0")/common.sh"

seconds=${1:-60}
[ $# -gt 0 ] && shift
dir="$root/build-fuzz"

CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBORVANE_FUZZ=ON -DBORVANE_SANITIZE=address,undefined -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  -DBORVANE_WINDOWS=OFF -DBORVANE_BENCH=OFF -DBORVANE_TOOLS=ON
cmake --build "$dir" -j "$jobs" --target borvane_chunk_fuzzer borvane_chunk_seeds borvane_preset_fuzzer

mkdir -p "$dir/corpus" "$dir/seeds" "$dir/artifacts"
"$dir/tests/fuzz/borvane_chunk_seeds" "$dir/seeds"

options=("$@")
run_fuzzer() { # fuzzer, corpus folders (the first one grows)
  local fuzzer=$1; shift
  ASAN_OPTIONS=detect_leaks=1 "$fuzzer" \
    -max_total_time="$seconds" -timeout=10 -max_len=16384 -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/" "${options[@]}" "$@"
}

run_fuzzer "$dir/tests/fuzz/borvane_chunk_fuzzer" "$dir/corpus" "$dir/seeds" "$root/tests/fuzz/regressions"

# The same real chunks seed the tool's preset loader, which also reads
# .fxp/.fxb files; its corpus stays apart.
mkdir -p "$dir/preset-corpus"
run_fuzzer "$dir/tests/tools/borvane_preset_fuzzer" "$dir/preset-corpus" "$dir/seeds"

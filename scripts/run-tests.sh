#!/usr/bin/env bash
# Builds every target and runs every test: the plain build (Linux library,
# both Windows DLLs under Wine, the 64-bit ARM library under qemu-user, the
# tool, the benchmarks' smoke runs), the packages in a build of their own,
# then the suite under AddressSanitizer with leak checking and
# UndefinedBehaviorSanitizer, the threaded tests under ThreadSanitizer, and
# the chunk fuzzer for a bounded time.
set -euo pipefail
. "$(dirname "$0")/common.sh"
install_if_root
start_display

echo "== build and test"
configure_and_build "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBORVANE_REALTIME_CHECKS=ON
setup_wine "$root/build"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

# The packages come from a build without the test-only real-time checks, as
# scripts/package.sh makes them; the Wine prefix above serves it too.
echo "== packages"
configure_and_build "$root/build-package" -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir "$root/build-package" --output-on-failure -j "$jobs" -L packages

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
configure_and_build "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug \
  -DBORVANE_SANITIZE=address,undefined -DBORVANE_WINDOWS=OFF -DBORVANE_AARCH64=OFF -DBORVANE_BENCH=OFF \
  -DBORVANE_REALTIME_CHECKS=ON
# Thread-local storage is not scanned for pointers: after many loads and
# unloads of plug-in libraries with thread-local variables, GCC 12's leak
# checker read a stale dynamic TLS range near address 0 and crashed in its
# own tracer at exit (ScanRangeForPointers). Without those roots a leak can
# only show more readily, not less.
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=use_tls=0 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" -LE 'wine|nosan'

echo "== ThreadSanitizer"
configure_and_build "$root/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBORVANE_SANITIZE=thread -DBORVANE_WINDOWS=OFF -DBORVANE_AARCH64=OFF -DBORVANE_BENCH=OFF -DBORVANE_TOOLS=OFF
ctest --test-dir "$root/build-tsan" --output-on-failure -j "$jobs" -L threads

echo "== Fuzzers (${BORVANE_FUZZ_SECONDS:-60} s each)"
"$root/scripts/run-fuzz.sh" "${BORVANE_FUZZ_SECONDS:-60}"
